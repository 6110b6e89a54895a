#pragma once

// The demo property's bookings as the booking file's tests pick them, and the paths they call.

#include "domain/property_records.h"
#include "domain/stay_days.h"
#include "support/screen_rig.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace bftest {

inline const QString kOrg = QStringLiteral("org-yasmine");

// The first demo booking (in the server's order) that `keep` accepts, as the client reads it.
inline Booking bookingWhere(testrig::ScreenRig &r,
                            const std::function<bool(const QJsonObject &)> &keep)
{
    devserver::Market &m = r.server->market();
    devserver::StayFilter all;
    all.from = ymdOf(dayNumber(m.today()) - 60);
    all.to = ymdOf(dayNumber(m.today()) + 90);
    for (const QJsonValue &v : m.stays(all)) {
        if (keep(v.toObject()))
            return Booking::fromJson(v.toObject());
    }
    return {};
}

inline bool guestStay(const QJsonObject &b, const char *status)
{
    return b.value(QLatin1String("status")).toString() == QLatin1String(status) &&
           b.value(QLatin1String("source")).toString() != QLatin1String("OWNER");
}

inline bool frontDesk(const QJsonObject &b)
{
    return b.value(QLatin1String("source")).toString() == QLatin1String("OWNER");
}

// "/organizations/org-yasmine/stay/bookings/<id>/<tail>"
inline QString bookingPath(const Booking &b, const QString &tail)
{
    return QStringLiteral("/organizations/") + kOrg + QStringLiteral("/stay/bookings/") + b.id +
           QLatin1Char('/') + tail;
}

inline QJsonObject bodyOf(const RecordedRequest &request)
{
    return request.json().toObject();
}

} // namespace bftest
