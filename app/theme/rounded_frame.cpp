/*
 * Draws rounded, optionally outlined boxes by rendering a small box once into a cached image and
 * stretching its straight middle to the full size. drawRoundedFrame checks that the painter maps
 * logical pixels onto whole device pixels, then fetches or builds the picture under a key of
 * everything that shapes it. It hands the picture to drawStretched, which cuts each axis into one
 * or three spans with spans(). With a fractional transform or ratio, or when the cache refuses the
 * image, the box is painted directly.
 */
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
    // Colours are stored as QRgb so that equality and hashing compare exact ARGB values.
    QRgb fill;
    QRgb line;

    bool operator==(const FrameKey &) const = default;
};

// This sits in the key's namespace, so QCache finds it by argument-dependent lookup. It hashes
// every field operator== compares, so equal keys hash equal.
size_t qHash(const FrameKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.size.width(), key.size.height(), key.dpr, key.radius, key.border,
                      key.fill, key.line);
}

struct Span
{
    qreal from, to;               // in the target
    qreal pictureFrom, pictureTo; // in the picture's own pixels
};

// Along one side: the picture as it is, or its two ends as they are and its middle pixel
// stretched between them.
std::pair<std::array<Span, 3>, int> spans(qreal start, qreal length, int pixels, qreal dpr)
{
    std::array<Span, 3> out{};
    // A target no longer than the picture's logical length maps the whole picture in one span.
    // Since the picture side is min(size, most), this is the case whenever the box is small.
    if (length <= pixels / dpr) {
        out[0] = {start, start + length, 0, qreal(pixels)};
        return {out, 1};
    }
    // With pixels 11 at ratio 1, half is 5, head 5 and tail 5, and picture pixel 5 stretches over
    // the remaining length-10. With pixels 22 at ratio 2, half is 11, head 5.5 and tail 5.
    const qreal half = std::floor(pixels / 2.0);
    const qreal head = half / dpr;
    const qreal tail = (pixels - half - 1) / dpr;
    out[0] = {start, start + head, 0, half};
    out[1] = {start + head, start + length - tail, half, half + 1};
    out[2] = {start + length - tail, start + length, half + 1, qreal(pixels)};
    return {out, 3};
}

void paintRoundedFrame(QPainter &p, const QRectF &rect, qreal radius, qreal border,
                       const QColor &fill, const QColor &line)
{
    // The pen is centred on the path, so insetting by half the border keeps the stroke inside
    // rect.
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
    // A painter without a device gives a ratio of 0, which fails the first test.
    const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 0;
    const QTransform &t = p.worldTransform();
    return dpr >= 1 && dpr == std::round(dpr) && t.type() <= QTransform::TxTranslate &&
           t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy());
}

} // namespace

void drawRoundedFrame(QPainter &p, const QSize &size, qreal radius, qreal border,
                      const QColor &fill, const QColor &line)
{
    if (!canDrawRoundedFrame(p)) {
        paintRoundedFrame(p, QRectF(QPointF(0, 0), size), radius, border, fill, line);
        return;
    }
    const int dpr = int(p.device()->devicePixelRatio());
    // Past this from each side the box's outline is straight.
    const int reach = int(std::ceil(radius + border)) + 2;
    const int most = 2 * reach + 1;
    const QSize picture(std::min(size.width(), most), std::min(size.height(), most));
    // line counts as 0 without a border, so boxes that differ only in an unused line colour share
    // one picture.
    const FrameKey key{picture, dpr, radius, border, fill.rgba(), border > 0 ? line.rgba() : 0};
    // The cost of each entry is the image's byte size, so the cache holds about 1 MiB of pictures
    // and evicts the least recently used ones.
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
        // QCache deletes an object it fails to insert, so frame must not be used after a failure;
        // the box is drawn directly instead.
        if (!frames.insert(key, frame, frame->sizeInBytes())) {
            paintRoundedFrame(p, QRectF(QPointF(0, 0), size), radius, border, fill, line);
            return;
        }
    }
    // The middle of a large box is its fill alone.
    drawStretched(p, QRectF(QPointF(0, 0), size), *frame, [&](const QRectF &part, bool middle) {
        // An opaque middle is filled as a plain rectangle instead of scaling one pixel. A
        // translucent middle is drawn from the picture.
        if (!middle || fill.alpha() != 255)
            return true;
        p.fillRect(part, fill);
        return false;
    });
}

void drawStretched(QPainter &p, const QRectF &target, const QImage &picture,
                   const std::function<bool(const QRectF &part, bool middle)> &part)
{
    // The picture's ratio turns its pixel counts into logical lengths for spans().
    const qreal dpr = picture.devicePixelRatio();
    const auto [xs, columns] = spans(target.x(), target.width(), picture.width(), dpr);
    const auto [ys, rows] = spans(target.y(), target.height(), picture.height(), dpr);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const Span &x = xs[i];
            const Span &y = ys[j];
            const QRectF to(QPointF(x.from, y.from), QPointF(x.to, y.to));
            // middle holds only for the centre part, when both axes have three spans. A false
            // answer skips drawing that part.
            if (part && !part(to, i == 1 && j == 1))
                continue;
            p.drawImage(
                to, picture,
                QRectF(QPointF(x.pictureFrom, y.pictureFrom), QPointF(x.pictureTo, y.pictureTo)));
        }
    }
}
