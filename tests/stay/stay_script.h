/*
 * Builds JSON fixtures (bookings, summaries, units, blocks, property refs, members) and a Script
 * that answers fake-server GETs from per-property data. install routes two path patterns to
 * answer, which takes the organization id from the path, picks that Property and dispatches on the
 * rest of the path. Every reply goes through reply, which applies offline first, then any broken
 * override, and adds the property's delay. Summary reads step through the canned list using a
 * per-property counter, and booking reads are filtered by the status query parameters before
 * replying.
 */
#pragma once

// The marketplace's reads of the live state, scripted over the fake server: properties, and per
// property its summary, units, blocks, bookings (filtered by status as the server does), member,
// settings, rules, phone reveals, unread count and profile. Tests change the data, break single
// reads, delay a property or cut the connection between ticks. Shared with the benchmark.

#include "support/fake_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QUrlQuery>

#include <chrono>
#include <memory>
#include <optional>

namespace stayscript {

// respondBy and createdAt are left out of the object when not given, rather than set to null. The
// amounts are consistent: totalMinor 500000 equals depositMinor 100000 plus balanceDueMinor
// 400000.
inline QJsonObject booking(const QString &id, qint64 number, const QString &status,
                           const QString &checkIn, const QString &checkOut,
                           std::optional<QString> respondBy = std::nullopt,
                           std::optional<QString> createdAt = std::nullopt,
                           const QString &unitId = QStringLiteral("u1"))
{
    QJsonObject o{{"id", id},
                  {"number", number},
                  {"unitId", unitId},
                  {"unitName", "Room"},
                  {"checkIn", checkIn},
                  {"checkOut", checkOut},
                  {"guests", 2},
                  {"periods", 2},
                  {"totalMinor", 500000},
                  {"depositMinor", 100000},
                  {"balanceDueMinor", 400000},
                  {"status", status},
                  {"guestName", "Guest " + id},
                  {"source", "REQUEST"}};
    if (respondBy)
        o.insert("respondBy", *respondBy);
    if (createdAt)
        o.insert("createdAt", *createdAt);
    return o;
}

// With the defaults, occupancyBp 5000 matches 2 of 4 units occupied, and the four housekeeping
// counts add up to totalUnits.
inline QJsonObject summary(const QString &date, qint64 pendingRequests = 0,
                           qint64 occupancyBp = 5000, qint64 revenueMinor = 100000)
{
    return QJsonObject{
        {"date", date},
        {"arrivals", 1},
        {"departures", 1},
        {"occupiedUnits", 2},
        {"totalUnits", 4},
        {"occupancyBp", occupancyBp},
        {"pendingRequests", pendingRequests},
        {"newBookings", 0},
        {"monthRevenueMinor", revenueMinor},
        {"housekeeping",
         QJsonObject{{"clean", 1}, {"cleaning", 1}, {"dirty", 1}, {"maintenance", 1}}}};
}

// The housekeeping counts add up to quantity, with both units clean.
inline QJsonObject unit(const QString &id, const QString &name)
{
    return QJsonObject{
        {"id", id},
        {"name", name},
        {"category", "HOTEL"},
        {"maxGuests", 3},
        {"quantity", 2},
        {"priceMinor", 800000},
        {"minNights", 1},
        {"bookingMode", "REQUEST"},
        {"active", true},
        {"housekeeping",
         QJsonObject{{"clean", 2}, {"cleaning", 0}, {"dirty", 0}, {"maintenance", 0}}}};
}

inline QJsonObject block(const QString &id, const QString &from, const QString &to)
{
    return QJsonObject{{"id", id}, {"from", from}, {"to", to}, {"units", 1}};
}

inline QJsonObject propertyRef(const QString &id, const QString &status)
{
    return QJsonObject{
        {"id", id}, {"kind", "PROPERTY"}, {"displayName", "Hotel " + id}, {"status", status}};
}

inline QJsonObject member(const QStringList &permissions, const QString &role = "OWNER")
{
    return QJsonObject{{"role", role}, {"permissions", QJsonArray::fromStringList(permissions)}};
}

// What one property answers.
struct Property
{
    // Replies in order, the last one repeating.
    QList<QJsonObject> summaries;
    QJsonArray units;
    // Keyed by unit id, taken from the path. An unknown unit id gets an empty array from
    // QMap::value.
    QMap<QString, QJsonArray> blocks;
    QJsonArray bookings;
    QJsonObject me = member({"bookings.view", "bookings.manage", "messages.use"});
    QJsonObject settings{{"configured", true},
                         {"cancellationPolicy", "FLEXIBLE"},
                         {"depositBp", 2000},
                         {"checkInTime", "14:00"},
                         {"checkOutTime", "12:00"}};
    QJsonArray rules;
    QJsonArray unlocks;
    qint64 unread = 0;
    QJsonObject profile{{"wilayaCode", "16"}, {"status", "ACTIVE"}};
    // Every reply of this property waits this long.
    std::chrono::milliseconds delay{0};

    // Counts every summary read, including reads answered as dropped or broken, because the index
    // is taken before reply runs.
    int summaryCalls = 0;
};

// Read names for `broken`: "mine", "catalog", "summary", "units", "blocks", "bookings",
// "bookings:<status>" (the first status asked for), "me", "stay-settings", "rules",
// "guest-phone-unlocks", "messages/unread", "profile".
class Script
{
public:
    QJsonArray mine;
    QJsonObject catalog{{"amenities", QJsonArray()}, {"rules", QJsonArray()}};
    QMap<QString, Property> properties;
    // Every read is dropped without a reply (status 0 for the client).
    bool offline = false;
    // A read answered with this reply instead.
    QMap<QString, CannedReply> broken;

    // Inserts a default Property when the id is new, so a test can configure a property just by
    // naming it.
    Property &operator[](const QString &id) { return properties[id]; }

    // Serves GET /organizations/... and GET /stay/catalog from this script. The server may run
    // on another thread (the benchmark): every answer is made under the script's lock.
    static void install(FakeServer &server, std::shared_ptr<Script> script)
    {
        // Each lambda holds its own copy of the shared_ptr, so the Script stays alive as long as
        // the server keeps the handler.
        server.onHandler("GET", "/organizations/*",
                         [script](const RecordedRequest &r) { return script->answer(r); });
        server.onHandler("GET", "/stay/catalog",
                         [script](const RecordedRequest &r) { return script->answer(r); });
    }

    CannedReply answer(const RecordedRequest &r)
    {
        QMutexLocker lock(&m_lock);
        // For example, "/organizations/o1/stay/units" splits into "", "organizations", "o1",
        // "stay", "units". That makes parts[2] the organization id and rest equal to "stay",
        // "units".
        const QStringList parts = r.path.split(QLatin1Char('/'));
        // Checked before the segment count because "/stay/catalog" also has three segments, and
        // "catalog" would otherwise be looked up as an organization id.
        if (r.path == QLatin1String("/stay/catalog"))
            return reply("catalog", catalog, {});
        if (parts.size() < 3)
            return CannedReply::error(404, "NOT_FOUND");
        // Tested before the property lookup, so the segment "mine" always returns the list and
        // never a property.
        if (parts[2] == QLatin1String("mine"))
            return reply("mine", mine, {});
        const QString org = parts[2];
        if (!properties.contains(org))
            return CannedReply::error(404, "NOT_FOUND");
        Property &p = properties[org];
        const QStringList rest = parts.mid(3);
        const QString key = rest.join(QLatin1Char('/'));
        // stay-settings sits directly under the organization, not under "stay", so it is matched
        // on the whole remaining path.
        if (key == QLatin1String("stay-settings"))
            return reply(key, p.settings, p.delay);
        if (rest.value(0) != QLatin1String("stay"))
            return CannedReply::error(404, "NOT_FOUND");
        const QString tail = rest.mid(1).join(QLatin1Char('/'));
        if (tail == QLatin1String("summary")) {
            // The index is clamped to the last entry. With two summaries, calls 0, 1, 2 and 3 use
            // indices 0, 1, 1 and 1. With none, the size minus one is -1, so an empty object is
            // served.
            const int i = std::min<int>(p.summaryCalls++, int(p.summaries.size()) - 1);
            return reply(tail, i < 0 ? QJsonObject() : p.summaries[i], p.delay);
        }
        if (tail == QLatin1String("units"))
            return reply(tail, p.units, p.delay);
        // Matches "stay/units/<unitId>/blocks". The broken name is always "blocks", whatever the
        // unit.
        if (rest.size() == 4 && rest[1] == QLatin1String("units") && rest[3] == "blocks")
            return reply("blocks", p.blocks.value(rest[2]), p.delay);
        if (tail == QLatin1String("bookings"))
            return bookings(p, r);
        if (tail == QLatin1String("me"))
            return reply(tail, p.me, p.delay);
        if (tail == QLatin1String("rules"))
            return reply(tail, p.rules, p.delay);
        if (tail == QLatin1String("guest-phone-unlocks"))
            return reply(tail, p.unlocks, p.delay);
        if (tail == QLatin1String("messages/unread"))
            return reply(tail, QJsonObject{{"total", p.unread}}, p.delay);
        if (tail == QLatin1String("profile"))
            return reply(tail, p.profile, p.delay);
        return CannedReply::error(404, "NOT_FOUND");
    }

private:
    // offline outranks broken, and the delay applies to dropped and broken replies too. Catalog
    // and mine pass zero delay.
    CannedReply reply(const QString &name, const QJsonValue &value, std::chrono::milliseconds delay)
    {
        if (offline)
            return CannedReply::dropped().after(delay);
        if (broken.contains(name))
            return broken.value(name).after(delay);
        return CannedReply::ok(value).after(delay);
    }

    CannedReply bookings(const Property &p, const RecordedRequest &r)
    {
        const QUrlQuery q(r.query);
        QStringList statuses;
        // status and statuses combine. For example, status=PENDING&statuses=CONFIRMED,CANCELLED
        // gives PENDING, CONFIRMED and CANCELLED, with PENDING first.
        const QString status = q.queryItemValue("status", QUrl::FullyDecoded);
        if (!status.isEmpty())
            statuses << status;
        const QString list = q.queryItemValue("statuses", QUrl::FullyDecoded);
        if (!list.isEmpty())
            statuses << list.split(QLatin1Char(','));
        // Only the first status is checked for a per-status break. The value is empty because the
        // broken reply replaces it, and going through reply keeps offline in precedence.
        if (!statuses.isEmpty() && broken.contains("bookings:" + statuses.first()))
            return reply("bookings:" + statuses.first(), {}, p.delay);
        QJsonArray out;
        for (const QJsonValue &b : p.bookings) {
            // With no status parameters, every booking is returned unfiltered.
            if (statuses.isEmpty() || statuses.contains(b.toObject().value("status").toString()))
                out.append(b);
        }
        return reply("bookings", out, p.delay);
    }

    // Held for the whole of answer, so the data, offline, broken and the summary counters are read
    // and changed as one step per request.
    QMutex m_lock;
};

} // namespace stayscript
