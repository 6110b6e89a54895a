#pragma once

#include "theme/qm_type_scale.h"

#include <QString>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The front-desk pages' frame: `scroll` fills `page` and scrolls one column padded 16 at the
// sides, 24 at the top and 110 at the bottom (room for the home screen's floating bar). Returns
// the column.
QVBoxLayout *pageColumn(QWidget *page, QScrollArea *scroll);

// A plain-text label in one style of the type scale.
QLabel *textLabel(const QString &text, QmTextStyle style, int weight = 0);
