#pragma once

#include "theme/qm_type_scale.h"
#include "ui/kit/bidi_text.h"

#include <QString>

class QWidget;

enum class Wrap { no, yes };

// The one label: plain text (outside data never renders as markup), on the start edge of the
// interface whatever the direction of its own text, in one style of the type scale (`weight` 0:
// the style's own). Colours come from the palette: QmThemeContext::setColorRole.
BidiText *label(const QString &text, QmTextStyle style = QmTextStyle::bodyMedium, int weight = 0,
                Wrap wrap = Wrap::no, QWidget *parent = nullptr);
// The same label in the font of the place it sits in (no style of its own).
BidiText *label(const QString &text, Wrap wrap, QWidget *parent = nullptr);
