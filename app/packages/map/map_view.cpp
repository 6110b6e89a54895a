/*
 * Draws a map from raster tiles and turns mouse input into camera moves. For each visible tile,
 * painting calls `tile`, which looks first in the decoded cache, then in the bytes kept this
 * session, then on disk, and otherwise starts `fetch`. The reply fills those stores and repaints.
 * Drags and wheel zooms reach `setCamera` with `byUser` true, while `moveTo` passes false, so
 * `cameraChanged` listeners can tell gestures from programmatic moves. A press that never leaves
 * the tap slop ends as `tapped`.
 */
#include "packages/map/map_view.h"

#include "config/env.h"
#include "theme/qm_colors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QWheelEvent>

#include <cmath>

using tile_math::LatLng;

namespace {
// The budget for decoded images, in kilobytes: 65536, which is 64 MB. `keep` charges each image
// its size in kB.
constexpr int kMemoryKb = 64 * 1024;
constexpr double kTapSlop = 4; // pixels a press may move and still be a tap
const QColor kBackground(0xE0, 0xE0, 0xE0);
} // namespace

MapView::MapView(MapViewOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_network(new QNetworkAccessManager(this)),
      m_memory(kMemoryKb)
{
    setObjectName(QStringLiteral("map-view"));
    setMouseTracking(false);
    setCursor(Qt::OpenHandCursor);
    setMinimumSize(120, 120);
}

void MapView::moveTo(LatLng center, double zoom)
{
    setCamera(center, zoom, false);
}

void MapView::setCamera(LatLng center, double zoom, bool byUser)
{
    m_center = tile_math::normalized(center);
    m_zoom = tile_math::clampZoom(zoom);
    update();
    emit cameraChanged(byUser);
}

LatLng MapView::pointAt(QPointF position) const
{
    const QPointF middle = tile_math::toWorldPixel(m_center, m_zoom);
    // The offset from the widget's middle, in pixels at the current zoom; a point at the exact
    // middle returns `m_center`.
    const QPointF offset = position - QPointF(width() / 2.0, height() / 2.0);
    return tile_math::fromWorldPixel(middle + offset, m_zoom);
}

bool MapView::hasTile(int z, int x, int y) const
{
    return m_memory.contains(tile_math::tileAddress(m_options.tileUrlTemplate, z, x, y));
}

QString MapView::diskPath(const QString &url) const
{
    if (m_options.cacheDir.isEmpty())
        return {};
    // The file name is the SHA-1 of the full URL in hex, so each tile address maps to a flat
    // 44-character name: 40 hex digits plus ".png".
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1);
    return m_options.cacheDir + QLatin1Char('/') + QString::fromLatin1(hash.toHex()) +
           QLatin1String(".png");
}

const QImage *MapView::keep(const QString &url, QImage image)
{
    // The cost is at least 1. A 256×256 image at 4 bytes per pixel costs 256, so about 256 such
    // tiles fit before QCache evicts the least recently used.
    const qsizetype kb = qMax<qsizetype>(1, image.sizeInBytes() / 1024);
    m_memory.insert(url, new QImage(std::move(image)), kb);
    return m_memory.object(url);
}

const QImage *MapView::tile(int z, int x, int y)
{
    const QString url = tile_math::tileAddress(m_options.tileUrlTemplate, z, x, y);
    if (const QImage *image = m_memory.object(url))
        return image;
    // A tile in flight, or one that already failed, is not requested again; paint events come
    // often and would otherwise start duplicate requests.
    if (m_pending.contains(url) || m_failed.contains(url))
        return nullptr;
    // Decoded tiles leave memory when it fills; their bytes stay, so they are never fetched twice.
    QByteArray data = m_fetched.value(url);
    const QString path = diskPath(url);
    if (data.isEmpty() && !path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
    }
    if (!data.isEmpty()) {
        QImage image = QImage::fromData(data, "PNG");
        if (!image.isNull()) {
            m_fetched.insert(url, data);
            return keep(url, std::move(image));
        }
    }
    fetch(url);
    return nullptr;
}

void MapView::fetch(const QString &url)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      m_options.appId + QLatin1Char('/') + QString::fromLatin1(Env::kVersion));
    // After 15 s without data the reply aborts with an error, and the tile then lands in
    // `m_failed`.
    request.setTransferTimeout(15000);
    m_pending.insert(url);
    ++m_fetches;
    QNetworkReply *reply = m_network->get(request);
    // `reply` is deleted later, not here, because its finished handler is still running.
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        m_pending.remove(url);
        const QByteArray data = reply->readAll();
        QImage image;
        if (reply->error() == QNetworkReply::NoError)
            image.loadFromData(data, "PNG");
        if (image.isNull()) {
            m_failed.insert(url); // shows the placeholder for as long as the view is open
            return;
        }
        const QString path = diskPath(url);
        if (!path.isEmpty()) {
            QDir().mkpath(m_options.cacheDir);
            // QSaveFile writes to a temporary file and renames it on `commit`, so a half-written
            // tile never appears under the cache name.
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(data);
                file.commit();
            }
        }
        m_fetched.insert(url, data);
        keep(url, std::move(image));
        update();
    });
}

void MapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_options.cornerRadius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath round;
        round.addRoundedRect(QRectF(rect()), m_options.cornerRadius, m_options.cornerRadius);
        painter.setClipPath(round);
    }
    painter.fillRect(rect(), kBackground);
    if (!m_options.tilesEnabled || m_options.tileUrlTemplate.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Tiles of the nearest whole zoom, scaled for the fractional part.
    const int z = int(std::lround(m_zoom));
    // Example: zoom 13.4 draws zoom-13 tiles at 2^0.4 ≈ 1.32 times their size; zoom 13.6 rounds to
    // 14 and draws those tiles at about 0.76 times.
    const double scale = std::exp2(m_zoom - z);
    const double size = tile_math::kTileSize * scale;
    const QPointF middle = tile_math::toWorldPixel(m_center, m_zoom);
    const QPointF topLeft = middle - QPointF(width() / 2.0, height() / 2.0);
    const int firstX = int(std::floor(topLeft.x() / size));
    const int firstY = int(std::floor(topLeft.y() / size));
    const int lastX = int(std::floor((topLeft.x() + width()) / size));
    const int lastY = int(std::floor((topLeft.y() + height()) / size));
    const int count = 1 << z;
    // Rows are clamped to 0..2^z−1, the rows that exist at zoom z.
    for (int ty = std::max(0, firstY); ty <= std::min(count - 1, lastY); ++ty) {
        for (int tx = firstX; tx <= lastX; ++tx) {
            const QRectF target(tx * size - topLeft.x(), ty * size - topLeft.y(), size, size);
            if (const QImage *image = tile(z, tx, ty)) {
                painter.drawImage(target, *image);
                continue;
            }
            // Placeholder: a faint grid where the tile is still loading or cannot be had.
            painter.fillRect(target, QmColors::light().tileFill);
            painter.setPen(QmColors::light().tileLine);
            painter.drawRect(target);
        }
    }
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_dragging = false;
    m_pressAt = event->position();
    m_lastDrag = m_pressAt;
    setCursor(Qt::ClosedHandCursor);
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF at = event->position();
    // Until the pointer leaves the 4-pixel slop, the press can still be a tap. Once dragging has
    // begun, every move pans, even back inside the slop.
    if (!m_dragging && QLineF(at, m_pressAt).length() <= kTapSlop)
        return;
    m_dragging = true;
    // Subtracting the pointer's movement from the center's world pixel makes the map follow the
    // hand: dragging 10 px right moves the center 10 px left.
    const QPointF middle = tile_math::toWorldPixel(m_center, m_zoom) - (at - m_lastDrag);
    m_lastDrag = at;
    setCamera(tile_math::fromWorldPixel(middle, m_zoom), m_zoom, true);
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    setCursor(Qt::OpenHandCursor);
    if (!m_dragging)
        emit tapped(pointAt(event->position()));
    m_dragging = false;
}

void MapView::wheelEvent(QWheelEvent *event)
{
    // One wheel notch reports 120, so each notch is one step, and each step is half a zoom level;
    // a delta of 240 zooms in by 1.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0)
        return;
    // Zoom around the pointer: the point under it stays under it.
    const QPointF at = event->position();
    const LatLng anchor = pointAt(at);
    const double zoom = tile_math::clampZoom(m_zoom + steps / 2);
    const QPointF offset = at - QPointF(width() / 2.0, height() / 2.0);
    // The new center is placed so that the anchor's world pixel at the new zoom sits at the
    // pointer's offset from the middle.
    const QPointF middle = tile_math::toWorldPixel(anchor, zoom) - offset;
    setCamera(tile_math::fromWorldPixel(middle, zoom), zoom, true);
    event->accept();
}
