#pragma once

// A booking as the server sends it, for the front desk's views over a scripted property.

#include "domain/property_records.h"
#include "stay/stay_script.h"

#include <QJsonObject>

namespace desktest {

// A plain confirmed stay with `changes` laid over it (a null value removes the field).
inline QJsonObject bookingJson(const QJsonObject &changes = {})
{
    QJsonObject o = stayscript::booking(QStringLiteral("b1"), 1041, QStringLiteral("CONFIRMED"),
                                        QStringLiteral("2026-03-10"), QStringLiteral("2026-03-12"));
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isNull())
            o.remove(it.key());
        else
            o.insert(it.key(), it.value());
    }
    return o;
}

inline Booking booking(const QJsonObject &changes = {})
{
    return Booking::fromJson(bookingJson(changes));
}

} // namespace desktest
