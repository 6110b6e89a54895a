/*
 * Serves the portfolio read, which returns one figures object for each property and a combined
 * total. The first property's counts come from the market's summary, units and stays. The other
 * two properties are filled with fixed values that scale with the day of the month. Every property
 * goes through figuresJson, which derives occupancy and the average nightly revenue. The total is
 * made by adding up the raw counts and passing that sum through the same function, so its ratios
 * are worked out from the sums and are not averages of the per-property ratios.
 */
#include "dev_server/dev_server.h"

#include "domain/stay_days.h"

#include <QDate>
#include <QJsonArray>

// The portfolio of all the partner's properties: the demo property's figures computed from its
// bookings, a second property with figures of its own, and a third, suspended, with none.
namespace devserver {

namespace {
// Raw counts for one property. Ratios and the average are derived only when serialised, so a total
// can be built by plain addition.
struct Figures
{
    QString orgId;
    QString name;
    // Units counted against today's occupancy; also multiplies the days elapsed to give available.
    qint64 quantity = 0;
    qint64 occupied = 0;
    qint64 arrivals = 0;
    qint64 departures = 0;
    qint64 available = 0; // unit-nights of the month so far
    // Unit-nights sold in the month so far, the numerator set against available.
    qint64 sold = 0;
    qint64 revenueMinor = 0;
    qint64 pending = 0;
    qint64 conflicts = 0;
    qint64 unread = 0;
    // When unset, the rating key is left out of the JSON entirely.
    std::optional<double> rating;
};

// Basis points, truncated: 3 of 4 gives 3*10000/4 = 7500. A zero or negative whole gives 0 rather
// than dividing.
qint64 ratio(qint64 part, qint64 whole)
{
    return whole > 0 ? part * 10000 / whole : 0;
}

QJsonObject figuresJson(const Figures &f)
{
    // The average is revenue divided by sold nights in integer division, and 0 when nothing was
    // sold.
    QJsonObject o{
        {QStringLiteral("organizationId"), f.orgId},
        {QStringLiteral("name"), f.name},
        {QStringLiteral("quantity"), f.quantity},
        {QStringLiteral("today"),
         QJsonObject{{QStringLiteral("occupied"), f.occupied},
                     {QStringLiteral("occupancyBp"), ratio(f.occupied, f.quantity)},
                     {QStringLiteral("arrivals"), f.arrivals},
                     {QStringLiteral("departures"), f.departures}}},
        {QStringLiteral("month"),
         QJsonObject{{QStringLiteral("occupancyBp"), ratio(f.sold, f.available)},
                     {QStringLiteral("revenueMinor"), f.revenueMinor},
                     {QStringLiteral("adrMinor"), f.sold > 0 ? f.revenueMinor / f.sold : 0}}},
        {QStringLiteral("alerts"), QJsonObject{{QStringLiteral("pendingRequests"), f.pending},
                                               {QStringLiteral("openConflicts"), f.conflicts},
                                               {QStringLiteral("unreadMessages"), f.unread}}},
    };
    if (f.rating)
        o.insert(QStringLiteral("rating"), QJsonObject{{QStringLiteral("average"), *f.rating}});
    return o;
}

// The demo property's month so far: the nights sold up to tonight, each worth its stay's
// nightly share.
Figures demoFigures(const Market &m)
{
    const QJsonObject summary = m.summary();
    const QString today = m.today();
    // Day numbers let the month's span be counted by subtraction.
    const qint64 t = dayNumber(today);
    const QDate date = QDate::fromString(today, Qt::ISODate);
    // Rebuilds the first of today's month as text, then converts it to a day number so it can be
    // compared with t.
    const qint64 monthFirst = dayNumber(dayText(QDate(date.year(), date.month(), 1)));
    Figures f;
    f.orgId = Market::kOrgId;
    f.name = QStringLiteral("Dar El Yasmine");
    // Only active units add to the quantity.
    for (const QJsonValue &u : m.units()) {
        if (u.toObject().value(QLatin1String("active")).toBool())
            f.quantity += u.toObject().value(QLatin1String("quantity")).toInteger();
    }
    f.occupied = summary.value(QLatin1String("occupiedUnits")).toInteger();
    f.arrivals = summary.value(QLatin1String("arrivals")).toInteger();
    f.departures = summary.value(QLatin1String("departures")).toInteger();
    f.pending = summary.value(QLatin1String("pendingRequests")).toInteger();
    // Days elapsed include today. On the 10th with 5 units, this gives 5 * (9 + 1) = 50.
    f.available = f.quantity * (t - monthFirst + 1);
    StayFilter window;
    window.from = ymdOf(monthFirst);
    // The window runs from the month's first day to the day after today. The clipping below keeps
    // only nights inside it.
    window.to = ymdOf(t + 1);
    window.statuses = {QStringLiteral("CONFIRMED"), QStringLiteral("CHECKED_IN"),
                       QStringLiteral("COMPLETED")};
    for (const QJsonValue &v : m.stays(window)) {
        const QJsonObject s = v.toObject();
        const qint64 first = dayNumber(s.value(QLatin1String("checkIn")).toString());
        const qint64 end = dayNumber(s.value(QLatin1String("checkOut")).toString());
        // Forcing at least one night keeps a same-day stay from dividing by zero below.
        const qint64 nights = std::max<qint64>(1, end - first);
        // The overlap of the stay's nights with the first of the month up to tonight. With the
        // month starting at day 100, today at 109 and a stay from 107 to 112, this is min(112,110)
        // - max(107,100) = 3.
        const qint64 inMonth = std::min(end, t + 1) - std::max(first, monthFirst);
        if (inMonth <= 0)
            continue;
        f.sold += inMonth;
        // The total is divided by nights before multiplying, so the truncation happens per night:
        // 1000 over 3 nights with 2 in the month gives 333 * 2 = 666.
        f.revenueMinor += s.value(QLatin1String("totalMinor")).toInteger() / nights * inMonth;
    }
    f.rating = 4.6;
    return f;
}
} // namespace

void DevServer::addPortfolioRoutes()
{
    Market &m = m_market;
    // The handler keeps a reference to the market and reads it afresh on every call.
    route("GET", "stay-portfolio", [&m](const Call &) {
        const QDate date = QDate::fromString(m.today(), Qt::ISODate);
        // The day of the month, which is the same count of elapsed days that demoFigures uses for
        // its available nights.
        const qint64 daysSoFar = date.day();
        QList<Figures> all{demoFigures(m)};
        Figures sea;
        sea.orgId = QStringLiteral("org-second");
        sea.name = QStringLiteral("Sea House");
        sea.quantity = 4;
        sea.occupied = 3;
        sea.arrivals = 1;
        sea.departures = 2;
        sea.available = 4 * daysSoFar;
        // 81% of available, truncated. With 4 units on the 10th, available is 40 and sold is
        // 40*81/100 = 32.
        sea.sold = sea.available * 81 / 100;
        sea.revenueMinor = sea.sold * 1150000;
        sea.conflicts = 1;
        sea.unread = 2;
        sea.rating = 4.0;
        all.append(sea);
        // Suspended by the marketplace: listed with its units, nothing sold.
        Figures oran;
        oran.orgId = QStringLiteral("org-oran");
        oran.name = QStringLiteral("Villa Santa Cruz");
        oran.quantity = 6;
        // With no sold nights or revenue, its month occupancy and average both come out 0.
        oran.available = 6 * daysSoFar;
        all.append(oran);

        Figures total;
        QJsonArray properties;
        for (const Figures &f : std::as_const(all)) {
            properties.append(figuresJson(f));
            total.quantity += f.quantity;
            // Arrivals and departures are not added, so the total's today part reports them as 0.
            total.occupied += f.occupied;
            total.available += f.available;
            total.sold += f.sold;
            total.revenueMinor += f.revenueMinor;
            total.pending += f.pending;
            total.conflicts += f.conflicts;
            total.unread += f.unread;
        }
        // Serialised with the same function so its ratios are recomputed from the sums. Its id,
        // name and quantity are dropped from the reply.
        const QJsonObject t = figuresJson(total);
        return QJsonObject{
            {QStringLiteral("properties"), properties},
            {QStringLiteral("total"),
             QJsonObject{{QStringLiteral("today"), t.value(QLatin1String("today"))},
                         {QStringLiteral("month"), t.value(QLatin1String("month"))},
                         {QStringLiteral("alerts"), t.value(QLatin1String("alerts"))}}}};
    });
}

} // namespace devserver
