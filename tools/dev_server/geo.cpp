/*
 * Serves made-up geocoding answers and map tiles from a fixed table of places. search matches the
 * place texts against a trimmed query. reverse picks the table entry nearest a point inside
 * Algeria's bounds but answers with the caller's own coordinates. tile draws a plain chequered PNG
 * for any z/x/y that exists at that zoom. Nothing is kept between calls: each answer is built
 * fresh from kPlaces or drawn anew.
 */
#include "dev_server/geo.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <cmath>
#include <limits>

namespace devserver::geo {

namespace {
struct Place
{
    double lat;
    double lng;
    const char *text;
};

// Order matters: search returns its matches in this order, and reverse keeps the earlier of two
// equally near entries, because only a strictly smaller distance replaces the best.
constexpr Place kPlaces[] = {
    {36.5942, 2.4470, "Dar El Yasmine, Route de Cherchell, Tipaza"},
    {36.5897, 2.4486, "Port de Tipaza, Tipaza"},
    {36.5920, 2.4390, "Parc archéologique de Tipaza, Tipaza"},
    {36.7538, 3.0588, "Place des Martyrs, Alger"},
    {36.1898, 5.4108, "Ain El Fouara, Sétif"},
    {35.6971, -0.6308, "Front de mer, Oran"},
    {36.5890, 2.4420, "Résidence A+B, Rue du Port, Tipaza"},
};

QJsonObject placeJson(double lat, double lng, const char *text)
{
    return {{QStringLiteral("lat"), lat},
            {QStringLiteral("lng"), lng},
            {QStringLiteral("text"), QString::fromUtf8(text)}};
}

bool readNumber(const QString &text, double *out)
{
    bool ok = false;
    *out = text.toDouble(&ok);
    // A NaN fails every < and > test and would slip past the bounds check in reverse, so
    // non-finite values count as unreadable.
    return ok && std::isfinite(*out);
}
} // namespace

QJsonObject search(const QString &query)
{
    QJsonArray results;
    const QString q = query.trimmed();
    for (const Place &p : kPlaces) {
        // A blank query matches nothing, because contains of an empty string would be true for
        // every place.
        if (!q.isEmpty() && QString::fromUtf8(p.text).contains(q, Qt::CaseInsensitive))
            results.append(placeJson(p.lat, p.lng, p.text));
    }
    return {{QStringLiteral("results"), results}};
}

QJsonObject reverse(const QString &latText, const QString &lngText)
{
    double lat = 0;
    double lng = 0;
    if (!readNumber(latText, &lat) || !readNumber(lngText, &lng) || lat < 18.9 || lat > 37.2 ||
        lng < -8.7 || lng > 12.0)
        return {{QStringLiteral("result"), QJsonValue::Null}};
    const Place *nearest = nullptr;
    double best = std::numeric_limits<double>::max();
    for (const Place &p : kPlaces) {
        // Distance in plain degrees, not on the sphere, which is enough to choose among a few
        // nearby entries.
        const double d = std::hypot(p.lat - lat, p.lng - lng);
        if (d < best) {
            best = d;
            nearest = &p;
        }
    }
    // nearest cannot be null here: kPlaces is not empty and any finite distance is below the max
    // start value. The reply carries the asked point with the place's text.
    return {{QStringLiteral("result"), placeJson(lat, lng, nearest->text)}};
}

std::optional<QByteArray> tile(const QString &zText, const QString &xText, const QString &yPng)
{
    if (!yPng.endsWith(QLatin1String(".png")))
        return std::nullopt;
    bool okZ = false, okX = false, okY = false;
    const int z = zText.toInt(&okZ);
    const int x = xText.toInt(&okX);
    // chopped(4) drops ".png", so "12.png" reads as 12.
    const int y = yPng.chopped(4).toInt(&okY);
    // At zoom z each axis runs from 0 to 2^z - 1; for example z=2 allows x and y from 0 to 3. The
    // cap of 18 keeps the shift well within int.
    if (!okZ || !okX || !okY || z < 0 || z > 18 || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
        return std::nullopt;
    // A chequered pattern with a grid, so moves and zooms are easy to follow by eye.
    QImage image(256, 256, QImage::Format_RGB32);
    // Neighbouring tiles alternate shade by the parity of x + y.
    image.fill((x + y) % 2 ? QColor(0xE8, 0xEE, 0xE4) : QColor(0xF4, 0xF1, 0xE8));
    QPainter painter(&image);
    painter.setPen(QColor(0xC8, 0xC8, 0xC8));
    // Grid lines at 0, 64, 128 and 192; the rectangle below adds the right and bottom edges, so
    // adjacent tiles show a seam.
    for (int i = 0; i < 256; i += 64) {
        painter.drawLine(i, 0, i, 255);
        painter.drawLine(0, i, 255, i);
    }
    painter.setPen(QColor(0x90, 0x90, 0x90));
    painter.drawRect(0, 0, 255, 255);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace devserver::geo
