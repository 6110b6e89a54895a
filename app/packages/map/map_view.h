#pragma once

#include "packages/map/tile_math.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QWidget>

class QNetworkAccessManager;

struct MapViewOptions
{
    QString tileUrlTemplate; // {z}, {x}, {y}
    QString appId;           // names the application in every tile request
    bool tilesEnabled = true;
    QString cacheDir;       // tiles kept on disk between runs; empty: memory only
    qreal cornerRadius = 0; // the map is drawn inside a rounded rectangle
};

// A Web Mercator map of one raster tile layer: drag to pan, wheel to zoom around the pointer,
// click to tap a point. Tiles are fetched without any token, kept in memory and on disk; a tile
// that cannot be had shows the placeholder.
class MapView : public QWidget
{
    Q_OBJECT
public:
    explicit MapView(MapViewOptions options, QWidget *parent = nullptr);

    tile_math::LatLng center() const { return m_center; }
    double zoom() const { return m_zoom; }
    // Moves the camera; not a user gesture.
    void moveTo(tile_math::LatLng center, double zoom);

    // Tiles asked of the network since the view opened.
    int networkFetches() const { return m_fetches; }
    // Whether the tile is shown from memory now (tests).
    bool hasTile(int z, int x, int y) const;
    // The point under a widget position.
    tile_math::LatLng pointAt(QPointF position) const;

Q_SIGNALS:
    // The camera moved; `byUser` for drags, wheel zooms and other gestures.
    void cameraChanged(bool byUser);
    void tapped(tile_math::LatLng point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void setCamera(tile_math::LatLng center, double zoom, bool byUser);
    // The tile's image when known; starts loading it otherwise.
    const QImage *tile(int z, int x, int y);
    void fetch(const QString &url);
    QString diskPath(const QString &url) const;
    const QImage *keep(const QString &url, QImage image);

    MapViewOptions m_options;
    QNetworkAccessManager *m_network;
    tile_math::LatLng m_center;
    double m_zoom = 13;
    QCache<QString, QImage> m_memory;     // decoded, cost in kilobytes
    QHash<QString, QByteArray> m_fetched; // every tile had this session, as sent (a few kB each)
    QSet<QString> m_pending;
    QSet<QString> m_failed;
    int m_fetches = 0;
    QPointF m_pressAt;
    QPointF m_lastDrag;
    bool m_pressed = false;
    bool m_dragging = false;
};
