#include "theme/rounded_frame.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace {

// What a frame's picture depends on.
struct FrameKey
{
    QSize size;
    int dpr;
    qreal radius;
    qreal border;
    QRgb fill;
    QRgb line;

    bool operator==(const FrameKey &other) const
    {
        return size == other.size && dpr == other.dpr && radius == other.radius &&
               border == other.border && fill == other.fill && line == other.line;
    }
};

size_t qHash(const FrameKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.size.width(), key.size.height(), key.dpr, key.radius, key.border,
                      key.fill, key.line);
}

struct Span
{
    int from, to, pictureFrom, pictureTo; // the picture's in its own pixels
};

// Along one side: the picture as it is, or its two ends as they are and its middle pixel
// stretched between them.
std::pair<std::array<Span, 3>, int> spans(int length, int picture, int reach, int dpr)
{
    std::array<Span, 3> out{};
    if (length == picture) {
        out[0] = {0, length, 0, picture * dpr};
        return {out, 1};
    }
    out[0] = {0, reach, 0, reach * dpr};
    out[1] = {reach, length - reach, reach * dpr, (reach + 1) * dpr};
    out[2] = {length - reach, length, (picture - reach) * dpr, picture * dpr};
    return {out, 3};
}

} // namespace

void paintRoundedFrame(QPainter &p, const QRectF &rect, qreal radius, qreal border,
                       const QColor &fill, const QColor &line)
{
    const qreal inset = border / 2;
    QPainterPath shape;
    shape.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    p.fillPath(shape, fill);
    if (border > 0) {
        p.setPen(QPen(line, border));
        p.drawPath(shape);
    }
}

bool canDrawRoundedFrame(const QPainter &p)
{
    const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 0;
    const QTransform &t = p.worldTransform();
    return dpr >= 1 && dpr == std::round(dpr) && t.type() <= QTransform::TxTranslate &&
           t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy());
}

void drawRoundedFrame(QPainter &p, const QSize &size, qreal radius, qreal border,
                      const QColor &fill, const QColor &line)
{
    const int dpr = int(p.device()->devicePixelRatio());
    // Past this from each side the box's outline is straight.
    const int reach = int(std::ceil(radius + border)) + 2;
    const int most = 2 * reach + 1;
    const QSize picture(std::min(size.width(), most), std::min(size.height(), most));
    const FrameKey key{picture, dpr, radius, border, fill.rgba(), border > 0 ? line.rgba() : 0};
    static QCache<FrameKey, QImage> frames(1024 * 1024);
    QImage *frame = frames.object(key);
    if (!frame) {
        frame = new QImage(picture * dpr, QImage::Format_ARGB32_Premultiplied);
        frame->setDevicePixelRatio(dpr);
        frame->fill(Qt::transparent);
        {
            QPainter q(frame);
            q.setRenderHint(QPainter::Antialiasing);
            paintRoundedFrame(q, QRectF(QPointF(0, 0), picture), radius, border, fill, line);
        }
        if (!frames.insert(key, frame, frame->sizeInBytes())) {
            paintRoundedFrame(p, QRectF(QPointF(0, 0), size), radius, border, fill, line);
            return;
        }
    }
    const auto [xs, columns] = spans(size.width(), picture.width(), reach, dpr);
    const auto [ys, rows] = spans(size.height(), picture.height(), reach, dpr);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const Span &x = xs[i];
            const Span &y = ys[j];
            const QRect target(QPoint(x.from, y.from), QPoint(x.to - 1, y.to - 1));
            // The middle of a large box is its fill alone.
            if (i == 1 && j == 1 && fill.alpha() == 255) {
                p.fillRect(target, fill);
                continue;
            }
            p.drawImage(target, *frame,
                        QRect(QPoint(x.pictureFrom, y.pictureFrom),
                              QPoint(x.pictureTo - 1, y.pictureTo - 1)));
        }
    }
}
