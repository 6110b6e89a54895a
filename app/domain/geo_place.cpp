/*
 * Checks a JSON value as a map place before copying anything. A string lat such as "36.7", a
 * missing key or an empty address each give none, and the coordinates get no range check.
 */
#include "domain/geo_place.h"

#include <QJsonObject>

std::optional<GeoPlace> GeoPlace::tryFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue lat = o.value(QLatin1String("lat"));
    const QJsonValue lng = o.value(QLatin1String("lng"));
    const QJsonValue text = o.value(QLatin1String("text"));
    if (!lat.isDouble() || !lng.isDouble() || !text.isString() || text.toString().isEmpty())
        return std::nullopt;
    return GeoPlace{lat.toDouble(), lng.toDouble(), text.toString()};
}
