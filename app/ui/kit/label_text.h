#pragma once

#include "ui/kit/bidi_text.h"

#include <QString>

// Gives a label made by `label` (ui/kit/label.h) another text in place; an eliding one keeps the
// whole text (its tooltip and accessible name) and cuts it again. The same text changes nothing.
void setLabelText(BidiText *label, const QString &text);
