#pragma once

#include <QColor>
#include <QSize>

class QPainter;

// A rounded box filled and outlined with a pen of `border` (none at 0) inside a rectangle of
// `size` at the painter's origin, as QPainter draws it, for a painter whose transform is a whole
// pixel translation on a device of a whole pixel ratio (the caller checks, see
// canDrawRoundedFrame). Stroking a curve costs several times filling it, and lists show many of
// these: the box of at most a few radii a side is drawn once and kept, a larger box is that
// picture with its straight middle stretched, which is what drawing the larger box gives.
void drawRoundedFrame(QPainter &p, const QSize &size, qreal radius, qreal border,
                      const QColor &fill, const QColor &line);

// Whether drawRoundedFrame draws what the painter would.
bool canDrawRoundedFrame(const QPainter &p);

// The same drawn directly.
void paintRoundedFrame(QPainter &p, const QRectF &rect, qreal radius, qreal border,
                       const QColor &fill, const QColor &line);
