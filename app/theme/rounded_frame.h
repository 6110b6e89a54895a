#pragma once

#include <QColor>
#include <QSize>

#include <functional>

class QImage;
class QPainter;
class QRectF;

// Draws `picture` over `target` (logical coordinates); along a side where the target is longer
// than the picture, the picture's ends as they are and its middle row or column of pixels
// stretched between them. `part` is asked first for each part, with its target and whether it
// is the stretched middle of both sides, and draws it itself or leaves it out when it says false.
void drawStretched(QPainter &p, const QRectF &target, const QImage &picture,
                   const std::function<bool(const QRectF &part, bool middle)> &part = {});

// A rounded box filled and outlined with a pen of `border` (none at 0) inside a rectangle of
// `size` at the painter's origin, as QPainter draws it. Stroking a curve costs several times
// filling it, and lists show many of these: where the painter's transform is a whole pixel
// translation on a device of a whole pixel ratio, the box of at most a few radii a side is drawn
// once and kept, and a larger box is that picture with its straight middle stretched, which is
// what drawing the larger box gives; elsewhere it is drawn directly.
void drawRoundedFrame(QPainter &p, const QSize &size, qreal radius, qreal border,
                      const QColor &fill, const QColor &line);
