#pragma once

#include "theme/qm_type_scale.h"
#include "ui/kit/bidi_text.h"

#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

// The labels that are not the one label of ui/kit/label.h, each for what that one cannot be.

// A plain text centred in its room (a month over its days, a glyph in its square), one line,
// centred in either direction; in a style of the type scale or in the font of the place.
BidiText *centredLabel(const QString &text, QmTextStyle style, int weight = 0,
                       QWidget *parent = nullptr);
BidiText *centredLabel(const QString &text, QWidget *parent = nullptr);

// A picture and no text (an icon beside a text, a map's pin).
QLabel *imageLabel(const QPixmap &pixmap = {}, QWidget *parent = nullptr);

// Markup of our own (bold, underline) around texts escaped with toHtmlEscaped(): the one label
// that renders markup, so nothing from outside may go in unescaped.
QLabel *markupLabel(QWidget *parent = nullptr);
