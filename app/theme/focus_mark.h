#pragma once

#include <QColor>

class QPainter;
class QRectF;
class QWidget;

// The one focus mark of the application, while `widget` has the keyboard: a 2 px ring in the
// palette's focus colour just inside `box`. Where that colour is too close to what it is drawn
// over (`under`: the control's fill; invalid: what the control stands on), a second 2 px line
// inside it, in the palette's surface or ink, whichever stands out more, carries the mark.
void paintFocusMark(QPainter &p, const QWidget *widget, const QRectF &box, qreal radius,
                    const QColor &under = {});

// The colour a control without a fill of its own shows through: the nearest card, window or
// styled background behind it.
QColor focusBackdrop(const QWidget *widget);
