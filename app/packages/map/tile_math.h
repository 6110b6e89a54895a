#pragma once

#include <QMetaType>
#include <QPointF>
#include <QString>

// Web Mercator arithmetic for the map view: 256-pixel tiles, zoom z has 2^z tiles a side.
namespace tile_math {

inline constexpr int kTileSize = 256;
inline constexpr int kMinZoom = 5;
inline constexpr int kMaxZoom = 18;
// Beyond this latitude the projection runs to infinity; the map stops here.
inline constexpr double kMaxLatitude = 85.0511287798066;

struct LatLng
{
    double lat = 0;
    double lng = 0;
    bool operator==(const LatLng &) const = default;
};

// Pixel position of a point in the whole world's image at `zoom` (which may be fractional).
QPointF toWorldPixel(LatLng point, double zoom);
// The point at a world pixel; x wraps around the globe, y is held inside the map.
LatLng fromWorldPixel(QPointF pixel, double zoom);
// Size of the world's image a side, in pixels, at `zoom`.
double worldSize(double zoom);

double clampZoom(double zoom);
// Latitude held to the projection's limits, longitude brought into -180 .. 180.
LatLng normalized(LatLng point);

// The template with {z}, {x}, {y} filled; x wraps, so a tile east of 180 reuses the western one.
QString tileAddress(const QString &urlTemplate, int z, int x, int y);
// Tile number x brought into 0 .. 2^z - 1.
int wrapTileX(int x, int z);

} // namespace tile_math

Q_DECLARE_METATYPE(tile_math::LatLng)
