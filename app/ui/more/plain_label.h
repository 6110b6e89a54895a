#pragma once

#include "theme/qm_type_scale.h"

#include <QString>

class QLabel;
class QWidget;

// A word-wrapped plain-text label in one style of the type scale (`weight` 0: the style's own).
QLabel *plainLabel(const QString &text, QWidget *parent, QmTextStyle style, int weight = 0);
