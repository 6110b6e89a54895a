#pragma once

#include "theme/qm_colors.h"
#include "theme/qm_type_scale.h"

#include <QString>

class QIcon;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The front-desk pages' frame: `scroll` fills `page` and scrolls one column padded 16 at the
// sides, 24 at the top and 110 at the bottom (room for the home screen's floating bar). Returns
// the column.
QVBoxLayout *pageColumn(QWidget *page, QScrollArea *scroll);

// Takes a part of a page that is being rebuilt out of the page and deletes it once control is
// back in the event loop: it may hold the control whose signal led to the rebuild, and nothing
// must find its stale controls meanwhile.
void retire(QWidget *old);

// Makes a button "outlined" or "text" (the theme's variants) at least `minHeight` high. The
// theme's variant rules would also colour a disabled button as an enabled one: here it looks
// disabled.
void setButtonVariant(QPushButton *button, const char *variant, const QmColors &qm,
                      int minHeight = 44);

// Small icons drawn in one colour: a plus, a circle crossed by a bar (blocked), a magnifier.
enum class LineIcon { plus, blocked, search };
QIcon lineIcon(LineIcon kind, const QColor &colour);
