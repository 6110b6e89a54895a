#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// Geocoding answers and map tiles for the picker, made up around the demo property.
namespace devserver::geo {

// {"results": [...]}: the known places whose text contains `query` (case ignored), in order.
QJsonObject search(const QString &query);
// {"result": {...}} naming the known place nearest to the point; {"result": null} for a point
// that is not a number or lies outside Algeria.
QJsonObject reverse(const QString &lat, const QString &lng);
// A generated 256-pixel PNG tile, or none for a tile that does not exist at that zoom.
std::optional<QByteArray> tile(const QString &z, const QString &x, const QString &yPng);

} // namespace devserver::geo
