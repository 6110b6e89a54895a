#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// A place on the map: where the pin stands and the address line shown for it.
struct GeoPlace
{
    double lat = 0;
    double lng = 0;
    QString text; // never empty

    // A place only from an object whose `lat` and `lng` are numbers and whose `text` is a
    // non-empty text; anything else gives none.
    static std::optional<GeoPlace> tryFromJson(const QJsonValue &value);
    bool operator==(const GeoPlace &) const = default;
};
