#pragma once

#include "ui/kit/bidi_text.h"

#include <QString>

// Gives a label made by `label` (ui/kit/label.h) another text in place; an eliding one keeps the
// whole text (its tooltip and accessible name) and cuts it again. The same text changes nothing.
void setLabelText(BidiText *label, const QString &text);

// Outside text (a name) for a view that paints it itself on one line, or cut to two: made once,
// no longer than a line of any screen shows and with its line breaks as spaces, so that cutting
// it to a width costs little however long it came.
QString paintedLine(const QString &text);
