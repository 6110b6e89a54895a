#pragma once

#include "theme/qm_type_scale.h"

#include <QFont>
#include <QStaticText>
#include <QString>

struct QmColors;

// Pieces shared by the painted charts (the calendar's and the timeline's): fonts of the type
// scale, static texts prepared once, names cut to two lines, and scroll bars in the palette.

// `base` at the size of `style` in `language`; `weight` 0 keeps the style's weight.
QFont chartFont(const QFont &base, QmTextStyle style, const QString &language, int weight);
// Plain text laid out once for `font` (the painter must draw it with that font).
QStaticText chartText(const QString &text, const QFont &font);
// Lines of text (joined by "\n", as chartTwoLines gives them) laid out once in a block `width`
// wide, each line against the block's start side in `direction`.
QStaticText chartLines(const QString &lines, const QFont &font, int width,
                       Qt::LayoutDirection direction);
// At most two lines, each no wider than `width` (a word longer than the width is broken); the
// second ends in an ellipsis at the end of its own direction when the text goes on.
QString chartTwoLines(const QString &text, const QFont &font, int width);
// A thin scroll bar of the palette (a light bar would glare in the dark theme).
QString chartScrollBarStyle(const QmColors &qm, Qt::Orientation orientation);
