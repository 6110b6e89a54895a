#pragma once

#include "theme/qm_type_scale.h"
#include "ui/kit/bidi_text.h"

#include <QString>

class QFontMetrics;
class QWidget;

// no: one line as long as its text; yes: word wrap; elide: one line that ends in an ellipsis when
// its column is narrower than the text (for names from outside, which may be of any length).
enum class Wrap { no, yes, elide };

// The one label: plain text (outside data never renders as markup), on the start edge of the
// interface whatever the direction of its own text, in one style of the type scale (`weight` 0:
// the style's own). Colours come from the palette: QmThemeContext::setColorRole.
BidiText *label(const QString &text, QmTextStyle style = QmTextStyle::bodyMedium, int weight = 0,
                Wrap wrap = Wrap::no, QWidget *parent = nullptr);
// The same label in the font of the place it sits in (no style of its own).
BidiText *label(const QString &text, Wrap wrap, QWidget *parent = nullptr);

// What to give setToolTip() (or QToolTip) for a tooltip that shows `text` as it stands: a tooltip
// renders anything that looks like markup, so outside text (names, server dates) goes through
// this and its "<b>", links and images are shown as typed.
QString plainToolTip(const QString &text);

// `text` cut to `width` with an ellipsis at its end in its own direction: on the left of an Arabic
// name, whatever the direction around it. A text that fits comes back as it is.
QString elideAtEnd(const QString &text, const QFontMetrics &metrics, int width);
