#pragma once

#include "ui/kit/bidi_text.h"

#include <QString>

// `text` cut to what a label can show (a few screens' worth of characters) with an ellipsis at
// its end: laying out a text costs with its length, and outside text may be of any length.
QString cutToSeen(const QString &text);

// Gives a label made by `label` (ui/kit/label.h) another text in place; an eliding one keeps the
// whole text (its tooltip and accessible name) and cuts it again. The same text changes nothing.
void setLabelText(BidiText *label, const QString &text);
