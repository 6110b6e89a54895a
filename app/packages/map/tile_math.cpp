/*
 * Converts between latitude/longitude and pixel positions in the Web Mercator world image at a
 * given zoom, and fills tile URL templates. toWorldPixel and fromWorldPixel both pass through
 * normalized, so latitudes stay inside the projection's limits and longitudes inside -180 .. 180,
 * and both scale by worldSize. tileAddress relies on wrapTileX to map tile columns beyond the
 * world's edge back onto it.
 */
#include "packages/map/tile_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tile_math {

double worldSize(double zoom)
{
    // exp2 keeps fractional zooms continuous: zoom 5 gives 256 * 32 = 8192 pixels a side, zoom 5.5
    // about 11585.
    return kTileSize * std::exp2(zoom);
}

double clampZoom(double zoom)
{
    return std::clamp(zoom, double(kMinZoom), double(kMaxZoom));
}

LatLng normalized(LatLng point)
{
    const double lat = std::clamp(point.lat, -kMaxLatitude, kMaxLatitude);
    if (point.lng >= -180.0 && point.lng <= 180.0)
        return {lat, point.lng}; // untouched, so a point reads back exactly
    // fmod keeps the sign of its first argument, so a far-west longitude gives a negative
    // remainder that the next step lifts: -190 gives fmod(-10, 360) = -10, plus 360 is 350, minus
    // 180 is 170.
    double lng = std::fmod(point.lng + 180.0, 360.0);
    if (lng < 0)
        lng += 360.0;
    return {lat, lng - 180.0};
}

QPointF toWorldPixel(LatLng point, double zoom)
{
    const LatLng p = normalized(point);
    const double size = worldSize(zoom);
    const double x = (p.lng + 180.0) / 360.0 * size;
    const double sinLat = std::sin(p.lat * std::numbers::pi / 180.0);
    // Latitude 0 gives sinLat 0 and log 1 = 0, so y is half the size; at kMaxLatitude the log term
    // reaches 2π, which puts y at 0, the image's top edge.
    const double y = (0.5 - std::log((1 + sinLat) / (1 - sinLat)) / (4 * std::numbers::pi)) * size;
    return {x, y};
}

LatLng fromWorldPixel(QPointF pixel, double zoom)
{
    const double size = worldSize(zoom);
    // Only y is held inside the image; x is left free, and normalized wraps the longitude it
    // gives.
    const double y = std::clamp(pixel.y(), 0.0, size);
    const double lng = pixel.x() / size * 360.0 - 180.0;
    const double n = std::numbers::pi * (1 - 2 * y / size);
    const double lat = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return normalized({lat, lng});
}

int wrapTileX(int x, int z)
{
    const int n = 1 << z;
    // C++ % keeps the dividend's sign, so n is added and % taken again: at z = 2, n = 4, x = -1
    // gives ((-1 % 4) + 4) % 4 = 3.
    return ((x % n) + n) % n;
}

QString tileAddress(const QString &urlTemplate, int z, int x, int y)
{
    QString url = urlTemplate;
    // Every occurrence of each placeholder is replaced; x is wrapped, while z and y go in as
    // given.
    url.replace(QLatin1String("{z}"), QString::number(z));
    url.replace(QLatin1String("{x}"), QString::number(wrapTileX(x, z)));
    url.replace(QLatin1String("{y}"), QString::number(y));
    return url;
}

} // namespace tile_math
