/*
 * Answers one GET with the occupancy of the property's active units over a range of days, where
 * from is included and to is excluded. For each active unit it gathers the bookings from the
 * market whose status is shown, the unit's manual blocks, and the stays imported into
 * TimelineState, each as an item with a first day number and an end day number. lanesOf then
 * spreads each unit's items over lanes so that overlapping items never share a lane. TimelineState
 * lives in m_timeline and is seeded when addTimelineRoutes runs; the route reads it by reference.
 */
#include "dev_server/dev_server.h"

#include "domain/format_error.h"
#include "domain/stay_days.h"

#include <QJsonArray>

#include <algorithm>

// The occupancy timeline: the property's active units by day, each unit's bookings and blocks of
// the period put into lanes, and one stay imported from another platform's calendar.
namespace devserver {

namespace {
// Compared with end minus first: a range from day 100 to day 162 is accepted, and one to day 163
// is refused.
constexpr qint64 kLongestSpan = 62; // days one request may ask for

// Bookings in these states hold their days on the grid; the others left it.
bool shown(const QString &status)
{
    static const QStringList statuses{QStringLiteral("REQUESTED"), QStringLiteral("CONFIRMED"),
                                      QStringLiteral("CHECKED_IN"), QStringLiteral("COMPLETED")};
    return statuses.contains(status);
}

// first and end are day numbers with end excluded. A stay ending on day 10 and another starting on
// day 10 therefore do not overlap.
struct Item
{
    qint64 first = 0;
    qint64 end = 0;
    QJsonObject json;
};

// Items in order of their first day, each in the first lane free from that day on.
QJsonArray lanesOf(QList<Item> items)
{
    // The stable sort keeps items that start on the same day in the order they were added:
    // bookings, then manual blocks, then imported stays.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item &a, const Item &b) { return a.first < b.first; });
    QList<qint64> laneEnds;
    QList<QJsonArray> lanes;
    for (const Item &item : std::as_const(items)) {
        qsizetype lane = 0;
        // A lane is free when its last item ends on or before this item's first day. With [1,4),
        // [2,5) and [4,6): the first opens lane 0. The second finds lane 0 busy until 4 and opens
        // lane 1. The third fits lane 0 again, because 4 is not after 4.
        while (lane < laneEnds.size() && laneEnds.at(lane) > item.first)
            ++lane;
        if (lane == laneEnds.size()) {
            laneEnds.append(item.end);
            lanes.append(QJsonArray());
        }
        // laneEnds holds one entry per lane, at the same index as lanes, and keeps the end of that
        // lane's latest item.
        laneEnds[lane] = item.end;
        lanes[lane].append(item.json);
    }
    QJsonArray out;
    for (const QJsonArray &lane : std::as_const(lanes))
        out.append(lane);
    return out;
}
} // namespace

// Holds the imported stays for the timeline route. It is owned by m_timeline, and the route keeps
// a reference to it.
struct DevServer::TimelineState
{
    // Stays that another platform's calendar brought in, drawn as blocks of that origin.
    struct Imported
    {
        QString id;
        QString unitId;
        qint64 first = 0;
        qint64 end = 0;
        QString label;
    };
    QList<Imported> imported;
};

void DevServer::addTimelineRoutes()
{
    m_timeline = std::make_shared<TimelineState>();
    TimelineState &st = *m_timeline;
    Market &m = m_market;
    // The imported stay starts five days and ends eight days after the day the routes are added,
    // on unit-a1. It shows only while that unit is active and the range covers it.
    const qint64 t = dayNumber(m.today());
    st.imported.append({QStringLiteral("ical-1"), QStringLiteral("unit-a1"), t + 5, t + 8,
                        QStringLiteral("Booking.com")});

    route("GET", "organizations/{}/stay/timeline", [&st, &m](const Call &c) {
        const qint64 first = queryDay(c.query, "from");
        const qint64 end = queryDay(c.query, "to");
        // Also refuses an empty or reversed range, so from equal to to gives 400.
        if (end <= first || end - first > kLongestSpan)
            throw Refusal{400, QStringLiteral("VALIDATION"),
                          QStringLiteral("from must come before to, at most %1 days apart")
                              .arg(kLongestSpan)};
        QJsonArray days;
        // One entry per day, so the list has end minus first items.
        for (qint64 d = first; d < end; ++d)
            days.append(ymdOf(d));
        StayFilter window;
        window.from = ymdOf(first);
        window.to = ymdOf(end);
        // Each stay returned is still tested below for this unit and for a shown status.
        const QJsonArray stays = m.stays(window);
        QJsonArray units;
        for (const QJsonValue &u : m.units()) {
            const QJsonObject unit = u.toObject();
            if (!unit.value(QLatin1String("active")).toBool())
                continue;
            const QString unitId = unit.value(QLatin1String("id")).toString();
            QList<Item> items;
            for (const QJsonValue &v : stays) {
                const QJsonObject s = v.toObject();
                const QString status = s.value(QLatin1String("status")).toString();
                // Bookings keep their own check-in and check-out dates and are not cut to the
                // range.
                if (s.value(QLatin1String("unitId")).toString() != unitId || !shown(status))
                    continue;
                const QString from = s.value(QLatin1String("checkIn")).toString();
                const QString to = s.value(QLatin1String("checkOut")).toString();
                items.append(
                    {dayNumber(from), dayNumber(to),
                     QJsonObject{{QStringLiteral("type"), QStringLiteral("BOOKING")},
                                 {QStringLiteral("id"), s.value(QLatin1String("id"))},
                                 {QStringLiteral("from"), from},
                                 {QStringLiteral("to"), to},
                                 {QStringLiteral("label"), s.value(QLatin1String("guestName"))},
                                 {QStringLiteral("status"), status},
                                 {QStringLiteral("source"), s.value(QLatin1String("source"))}}});
            }
            for (const QJsonValue &v : m.blocks(unitId)) {
                const QJsonObject b = v.toObject();
                const qint64 a = dayNumber(b.value(QLatin1String("from")).toString());
                const qint64 z = dayNumber(b.value(QLatin1String("to")).toString());
                // Half-open overlap test: a block is kept when it ends after the first day and
                // starts before the end. The range [10,20) keeps [5,11) but skips [5,10).
                if (z <= first || a >= end)
                    continue;
                // The dates are written back from day numbers, and label appears only when the
                // block has a reason.
                QJsonObject item{{QStringLiteral("type"), QStringLiteral("BLOCK")},
                                 {QStringLiteral("id"), b.value(QLatin1String("id"))},
                                 {QStringLiteral("from"), ymdOf(a)},
                                 {QStringLiteral("to"), ymdOf(z)},
                                 {QStringLiteral("status"), QStringLiteral("MANUAL")}};
                if (b.contains(QLatin1String("reason")))
                    item.insert(QStringLiteral("label"), b.value(QLatin1String("reason")));
                items.append({a, z, item});
            }
            for (const TimelineState::Imported &i : std::as_const(st.imported)) {
                if (i.unitId != unitId || i.end <= first || i.first >= end)
                    continue;
                // Imported stays are drawn as blocks with status ICAL and their stored label.
                items.append({i.first, i.end,
                              QJsonObject{{QStringLiteral("type"), QStringLiteral("BLOCK")},
                                          {QStringLiteral("id"), i.id},
                                          {QStringLiteral("from"), ymdOf(i.first)},
                                          {QStringLiteral("to"), ymdOf(i.end)},
                                          {QStringLiteral("label"), i.label},
                                          {QStringLiteral("status"), QStringLiteral("ICAL")}}});
            }
            // Inactive units are left out entirely. Each active unit appears, with an empty lanes
            // array when nothing falls in the range.
            units.append(
                QJsonObject{{QStringLiteral("id"), unitId},
                            {QStringLiteral("name"), unit.value(QLatin1String("name"))},
                            {QStringLiteral("quantity"), unit.value(QLatin1String("quantity"))},
                            {QStringLiteral("lanes"), lanesOf(items)}});
        }
        return QJsonObject{{QStringLiteral("from"), ymdOf(first)},
                           {QStringLiteral("to"), ymdOf(end)},
                           {QStringLiteral("days"), days},
                           {QStringLiteral("units"), units}};
    });
}

} // namespace devserver
