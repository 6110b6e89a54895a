/*
 * Builds the demo property's period report from the market's units, stays and payments on every
 * read, with no caching. report() walks every stay once. It spreads the paid amount, the
 * commission and the total over the stay's nights, then tallies them per day, per source and per
 * unit. Cancelled and no-show stays are counted by check-in day, and requested stays feed only the
 * forecast. Fixed costs keyed by day of month become expenses up to today. Finally, any keys
 * stored through the dev/report route replace the computed ones of the same name.
 */
#include "dev_server/dev_server.h"

#include "domain/format_error.h"
#include "domain/stay_days.h"

#include <QDate>
#include <QHash>

#include <algorithm>

// The period report of the demo property, computed from its bookings and payments at every read,
// and a test aid that puts chosen values in place of the computed ones.
namespace devserver {

namespace {
const QString kConfirmed = QStringLiteral("CONFIRMED");
const QString kCheckedIn = QStringLiteral("CHECKED_IN");
const QString kCompleted = QStringLiteral("COMPLETED");
const QString kRequested = QStringLiteral("REQUESTED");
// The longest span between `from` and `to`, in days.
constexpr qint64 kLongestPeriod = 366;
// The upcoming counts look at the days from today up to, but not including, today plus this many.
constexpr qint64 kUpcomingDays = 14;

// The property's running costs, by day of the month; a cost counts once its day has come.
struct MonthlyCost
{
    // Compared with QDate::day(), so it runs from 1 to 31.
    int day;
    qint64 amountMinor;
};
constexpr MonthlyCost kCosts[] = {
    {1, 640000}, {3, 1850000}, {10, 620000}, {18, 450000}, {25, 1200000}};

// Stays whose nights count as sold revenue; REQUESTED stays are handled apart from these.
bool sold(const Stay &s)
{
    return s.status == kConfirmed || s.status == kCheckedIn || s.status == kCompleted;
}

// The part of `amount` that falls on night `i` of `nights`, spread evenly; the parts add up to
// the amount exactly.
qint64 shareOf(qint64 amount, qint64 i, qint64 nights)
{
    return amount * (i + 1) / nights - amount * i / nights;
}

// Per-group counts. totalMinor is filled only for cancellations, and revenueMinor only for sold
// stays.
struct Tally
{
    qint64 bookings = 0;
    qint64 nights = 0;
    qint64 revenueMinor = 0;
    qint64 totalMinor = 0;
};
} // namespace

struct DevServer::ReportsState
{
    QJsonObject overrides; // test aid: keys that replace the computed ones
};

// from is included and to is excluded. Both are day numbers, and the caller ensures to > from,
// since days sizes the daily lists.
QJsonObject DevServer::report(qint64 from, qint64 to) const
{
    const Market &m = m_market;
    const qint64 today = dayNumber(m.today());
    const qint64 days = to - from;

    qint64 rooms = 0;
    // Only active units count toward available room-nights.
    for (const Unit &u : m.unitList()) {
        if (u.active)
            rooms += u.quantity;
    }
    QList<qint64> dailyRevenue(days, 0);
    QList<qint64> dailyOccupied(days, 0);
    qint64 soldNights = 0, fees = 0, estimatedFees = 0, onTheBooks = 0, pendingValue = 0;
    QHash<QString, Tally> bySource;
    QStringList sources;
    QHash<QString, Tally> byUnit;
    QHash<QString, Tally> cancellations;

    for (const Stay &s : m.stayList()) {
        const qint64 first = dayNumber(s.checkIn);
        const qint64 end = dayNumber(s.checkOut);
        const qint64 nights = end - first;
        // Stays with no nights are skipped entirely, which also keeps shareOf from dividing by
        // zero.
        if (nights <= 0)
            continue;
        if (s.status == QLatin1String("CANCELLED") || s.status == QLatin1String("NO_SHOW")) {
            // A cancellation counts when its check-in falls within the period, and then with all
            // its nights and its full total, not clipped to the period.
            if (first >= from && first < to) {
                Tally &c = cancellations[s.status];
                ++c.bookings;
                c.nights += nights;
                c.totalMinor += s.totalMinor;
            }
            continue;
        }
        const bool counted = sold(s);
        // Any status other than sold or REQUESTED is ignored.
        if (!counted && s.status != kRequested)
            continue;
        // Revenue comes from what was paid for the stay, while the forward-looking figures use the
        // stay's total.
        const qint64 paid = m.paidFor(s.id);
        Tally stayTally;
        for (qint64 i = 0; i < nights; ++i) {
            const qint64 night = first + i;
            // Nights outside the period are skipped. i still counts from the stay's first night,
            // so each night keeps its own share.
            if (night < from || night >= to)
                continue;
            if (!counted) {
                // A request adds only its nights from today on; the projection later takes half of
                // this.
                if (night >= today)
                    pendingValue += shareOf(s.totalMinor, i, nights);
                continue;
            }
            const qint64 revenue = shareOf(paid, i, nights);
            const qint64 fee = shareOf(s.commissionMinor, i, nights);
            dailyRevenue[night - from] += revenue;
            ++dailyOccupied[night - from];
            ++stayTally.nights;
            stayTally.revenueMinor += revenue;
            fees += fee;
            // Fees of stays that are not yet completed are also collected as estimated fees.
            if (s.status != kCompleted)
                estimatedFees += fee;
            if (night >= today)
                onTheBooks += shareOf(s.totalMinor, i, nights);
        }
        // A stay with no nights in the period is not counted as a booking anywhere.
        if (!counted || stayTally.nights == 0)
            continue;
        soldNights += stayTally.nights;
        if (!sources.contains(s.source))
            sources.append(s.source);
        // A stay adds one booking to both its source and its unit, even when only some of its
        // nights fall in the period.
        for (Tally *t : {&bySource[s.source], &byUnit[s.unitId]}) {
            ++t->bookings;
            t->nights += stayTally.nights;
            t->revenueMinor += stayTally.revenueMinor;
        }
    }

    qint64 revenue = 0, realized = 0;
    QJsonArray daily;
    for (qint64 i = 0; i < days; ++i) {
        revenue += dailyRevenue.at(i);
        // Realized revenue covers the nights before today only.
        if (from + i < today)
            realized += dailyRevenue.at(i);
        daily.append(QJsonObject{{QStringLiteral("date"), ymdOf(from + i)},
                                 {QStringLiteral("occupied"), dailyOccupied.at(i)},
                                 {QStringLiteral("revenueMinor"), dailyRevenue.at(i)}});
    }
    qint64 expenses = 0;
    // Each day of the period up to and including today adds the costs listed for its day of month.
    // For a period from the 1st to the 31st with today the 12th, the costs of days 1, 3 and 10 are
    // counted.
    for (qint64 day = from; day < to && day <= today; ++day) {
        const int dayOfMonth = QDate::fromString(ymdOf(day), Qt::ISODate).day();
        for (const MonthlyCost &c : kCosts) {
            if (c.day == dayOfMonth)
                expenses += c.amountMinor;
        }
    }
    // Period-wide capacity; each unit row below uses its own quantity times days instead.
    const qint64 available = rooms * days;

    // Sources in a fixed order, then any other in the order met.
    const QStringList order{QStringLiteral("INSTANT"), QStringLiteral("REQUEST"),
                            QStringLiteral("BID"), QStringLiteral("OWNER")};
    // Known sources take their place in the order list; any other source ranks after them and,
    // because the sort is stable, keeps the order in which it was met. Met as OWNER, X, INSTANT,
    // they come out INSTANT, OWNER, X.
    std::stable_sort(sources.begin(), sources.end(), [&](const QString &a, const QString &b) {
        const auto rank = [&](const QString &s) {
            const qsizetype i = order.indexOf(s);
            return i < 0 ? order.size() : i;
        };
        return rank(a) < rank(b);
    });
    QJsonArray sourceRows;
    for (const QString &source : std::as_const(sources)) {
        const Tally &t = bySource.value(source);
        sourceRows.append(QJsonObject{{QStringLiteral("source"), source},
                                      {QStringLiteral("bookings"), t.bookings},
                                      {QStringLiteral("nights"), t.nights},
                                      {QStringLiteral("revenueMinor"), t.revenueMinor}});
    }
    QJsonArray unitRows;
    // Rows follow the market's unit order. Inactive units get no row, but their nights still count
    // in the totals.
    for (const Unit &u : m.unitList()) {
        if (!u.active)
            continue;
        const Tally &t = byUnit.value(u.id);
        const qint64 capacity = u.quantity * days;
        unitRows.append(QJsonObject{
            {QStringLiteral("unitId"), u.id},
            {QStringLiteral("name"), u.nameAr},
            {QStringLiteral("nights"), t.nights},
            {QStringLiteral("revenueMinor"), t.revenueMinor},
            {QStringLiteral("occupancyBp"), capacity > 0 ? t.nights * 10000 / capacity : 0}});
    }
    QJsonArray cancelRows;
    // A fixed order of statuses, with a row only for a status that occurred.
    for (const QString &status : {QStringLiteral("CANCELLED"), QStringLiteral("NO_SHOW")}) {
        if (!cancellations.contains(status))
            continue;
        const Tally &t = cancellations.value(status);
        cancelRows.append(QJsonObject{{QStringLiteral("status"), status},
                                      {QStringLiteral("bookings"), t.bookings},
                                      {QStringLiteral("nights"), t.nights},
                                      {QStringLiteral("totalMinor"), t.totalMinor}});
    }
    qint64 arrivals = 0, departures = 0;
    // These counts look at all stays regardless of the report period: arrivals are confirmed
    // check-ins, and departures are confirmed or checked-in check-outs.
    for (const Stay &s : m.stayList()) {
        const qint64 in = dayNumber(s.checkIn);
        const qint64 out = dayNumber(s.checkOut);
        if (s.status == kConfirmed && in >= today && in < today + kUpcomingDays)
            ++arrivals;
        if ((s.status == kConfirmed || s.status == kCheckedIn) && out >= today &&
            out < today + kUpcomingDays)
            ++departures;
    }

    // Profit subtracts all fees, estimated ones included. The projection adds half of the pending
    // requests: realized 1000, on the books 500 and pending 300 give 1650.
    QJsonObject report{
        {QStringLiteral("from"), ymdOf(from)},
        {QStringLiteral("to"), ymdOf(to)},
        {QStringLiteral("availableNights"), available},
        {QStringLiteral("soldNights"), soldNights},
        {QStringLiteral("occupancyBp"), available > 0 ? soldNights * 10000 / available : 0},
        {QStringLiteral("revenueMinor"), revenue},
        {QStringLiteral("adrMinor"), soldNights > 0 ? revenue / soldNights : 0},
        {QStringLiteral("revparMinor"), available > 0 ? revenue / available : 0},
        {QStringLiteral("platformFeesMinor"), fees},
        {QStringLiteral("platformFeesEstimatedMinor"), estimatedFees},
        {QStringLiteral("expensesMinor"), expenses},
        {QStringLiteral("profitMinor"), revenue - fees - expenses},
        {QStringLiteral("bySource"), sourceRows},
        {QStringLiteral("byUnit"), unitRows},
        {QStringLiteral("daily"), daily},
        {QStringLiteral("cancellations"), cancelRows},
        {QStringLiteral("forecast"),
         QJsonObject{{QStringLiteral("realizedMinor"), realized},
                     {QStringLiteral("onTheBooksMinor"), onTheBooks},
                     {QStringLiteral("projectedMinor"), realized + onTheBooks + pendingValue / 2}}},
        {QStringLiteral("upcoming"), QJsonObject{{QStringLiteral("arrivals"), arrivals},
                                                 {QStringLiteral("departures"), departures}}},
        {QStringLiteral("reviews"), reviewFigures(ymdOf(to))},
    };
    // Each stored key replaces the computed value whole; nested objects are not merged.
    for (auto it = m_reports->overrides.constBegin(); it != m_reports->overrides.constEnd(); ++it)
        report.insert(it.key(), it.value());
    return report;
}

void DevServer::addReportsRoutes()
{
    // report() reads m_reports, so this must run before any report is built.
    m_reports = std::make_shared<ReportsState>();
    ReportsState &st = *m_reports;

    // The figures of the nights from `from` up to the day before `to`.
    route("GET", "organizations/{}/stay/reports", [this](const Call &c) {
        // The permission is checked before the query is parsed, so a caller without it never
        // reaches the day checks.
        requirePermission(QStringLiteral("reports.view"));
        const qint64 from = queryDay(c.query, "from");
        const qint64 to = queryDay(c.query, "to");
        // to is excluded, so a one-night report has to = from + 1; more than 366 days apart is
        // refused.
        if (to <= from || to - from > kLongestPeriod)
            throw Refusal{400, QStringLiteral("VALIDATION"),
                          QStringLiteral("from must come before to, at most a year apart")};
        return report(from, to);
    });

    // Test aid: every report answers these values in place of its own ({} clears them).
    route("PUT", "dev/report", [&st](const Call &c) {
        // Replaces the earlier overrides entirely rather than merging with them.
        st.overrides = c.body;
        return QJsonObject();
    });
}

} // namespace devserver
