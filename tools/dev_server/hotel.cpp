/*
 * Grows the demo Market to a large hotel. It first creates rooms until the unit count reaches
 * size.units. It then books short owner stays back to back on each active unit until the market
 * holds size.stays stays, and finally completes the checked-in stays whose checkout has passed. It
 * moves the market's clock through shiftDays, so each past stay is created on its own first day
 * and passes the Market's checks that refuse arrivals before today.
 */
#include "dev_server/hotel.h"

#include "dev_server/market.h"

#include <QDate>
#include <QJsonObject>

#include <algorithm>
#include <vector>

namespace devserver {

QJsonObject hotelRoom(const QString &name)
{
    return QJsonObject{
        {"name", name},         {"category", "HOTEL"}, {"maxGuests", 2},          {"quantity", 1},
        {"priceMinor", 800000}, {"minNights", 1},      {"bookingMode", "INSTANT"}};
}

void growToHotel(Market &m, qint64 &shiftDays, const HotelSize &size)
{
    // Counts from the existing units, so the demo's twelve count toward size.units, and the new
    // names number from that index.
    for (int u = int(m.unitList().size()); u < size.units; ++u)
        m.createUnit(hotelRoom(QStringLiteral("Hotel room %1").arg(u)));
    constexpr int firstDay = -20;
    QList<QString> units;
    for (const Unit &u : m.unitList()) {
        if (u.active)
            units << u.id;
    }
    const auto make = [&](const QString &unit, int first, int nights, const QString &name) {
        // For a past first day the clock moves back by that many days, so the checkIn computed
        // below falls on the shifted "today"; a future first day keeps a shift of 0.
        shiftDays = std::min(first, 0);
        const QDate today = QDate::fromString(m.today(), Qt::ISODate);
        const bool present = first < 0;
        // A few guests of past days never came: the desk's "not arrived".
        const bool waiting = first < 0 && first >= -3 && units.indexOf(unit) % 40 == 0;
        QJsonObject body{
            {"unitId", unit},
            {"checkIn", today.addDays(first - shiftDays).toString(Qt::ISODate)},
            {"checkOut", today.addDays(first - shiftDays + nights).toString(Qt::ISODate)},
            {"guests", 1},
            {"guestName", name}};
        if (present && !waiting)
            body.insert("present", true);
        // Any refusal (taken nights, minimum nights) becomes false, so the caller can try a day
        // later.
        try {
            m.createOwnerBooking(body);
            return true;
        } catch (...) {
            return false;
        }
    };
    if (!size.longName.isEmpty())
        make(units.first(), 0, 1, size.longName);
    std::vector<int> next(units.size());
    for (qsizetype i = 0; i < units.size(); ++i)
        next[i] = firstDay + int(i % 3);
    // The cap of 400 rounds ends the loop when the units cannot take size.stays stays.
    for (int round = 0; m.stayList().size() < size.stays && round < 400; ++round) {
        for (qsizetype i = 0; i < units.size() && m.stayList().size() < size.stays; ++i) {
            const int nights = 1 + int((i + round) % 3);
            const QString name = QStringLiteral("Guest %1-%2").arg(i).arg(round);
            // Taken (the long name's night) or refused (a demo unit's rules): a day later.
            for (int tries = 0; tries < 4 && !make(units.at(i), next[i], nights, name); ++tries)
                ++next[i];
            next[i] += nights + ((i + round) % 4 == 0 ? 1 : 0);
        }
    }
    // Real time comes back before completing, so complete pays on the true today.
    shiftDays = 0;
    const QString today = m.today();
    QStringList ended;
    for (const Stay &s : m.stayList()) {
        // ISO day texts compare in date order, so a plain string comparison finds the checkouts
        // already past.
        if (s.status == QLatin1String("CHECKED_IN") && s.checkOut < today)
            ended << s.id;
    }
    for (const QString &id : std::as_const(ended))
        m.complete(id);
}

} // namespace devserver
