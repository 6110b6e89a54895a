/*
 * Serves the end-of-day audit of the development server. A GET rebuilds the day's figures and open
 * lists from the market's bookings and summary on every read. A POST closes the current day once,
 * and a PUT lays test figures over the answer. AuditState holds the only state here: the closings
 * keyed by day text and the override object, both kept in memory. Closing accepts only the day the
 * market reports as today, so the audit and its closing refer to the same day.
 */
#include "dev_server/dev_server.h"

#include "domain/stay_days.h"

#include <QHash>
#include <QJsonArray>

// The end-of-day audit of the property's day: figures and open items computed from the bookings
// at each read, and the closing of the day (once). A test aid replaces figures of the answer.
namespace devserver {

namespace {
// Gives an empty text when the key is missing or holds no string, so the status and date
// comparisons below simply fail for such stays.
QString textOf(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// Builds the list row of an open item from a stay object. A key the stay lacks yields an undefined
// value, which QJsonObject::insert drops, so the row omits it; id and balanceDueMinor come out as
// bookingId and dueMinor.
QJsonObject entryOf(const QJsonObject &stay)
{
    QJsonObject e;
    for (const char *key :
         {"number", "guestName", "unitName", "unitNameI18n", "checkIn", "checkOut"})
        e.insert(QLatin1String(key), stay.value(QLatin1String(key)));
    e.insert(QStringLiteral("bookingId"), stay.value(QLatin1String("id")));
    e.insert(QStringLiteral("dueMinor"), stay.value(QLatin1String("balanceDueMinor")));
    return e;
}
} // namespace

struct DevServer::AuditState
{
    struct Closing
    {
        QString closedBy;
        std::optional<QString> note;
    };
    // Keyed by the day text from Market::today(); an entry both marks the day closed and supplies
    // closedBy and the optional note to the audit answer.
    QHash<QString, Closing> closed; // by day
    // Replaced whole by each PUT; its keys can overwrite any key of the answer, including date and
    // closed.
    QJsonObject overrides;          // the test aid's figures, laid over the computed ones

    // Recomputes every figure from the market at each call; only the closings and overrides are
    // kept between calls.
    QJsonObject audit(const Market &m) const
    {
        const QString day = m.today();
        const qint64 t = dayNumber(day);
        const QJsonObject summary = m.summary();
        const QJsonObject housekeeping = summary.value(QLatin1String("housekeeping")).toObject();
        StayFilter window;
        // The window runs from 62 days before today to the day after it; which stays match it is
        // decided by Market::stays.
        window.from = ymdOf(t - 62);
        window.to = ymdOf(t + 1);
        qint64 nightRevenue = 0;
        qint64 inHouse = 0;
        QJsonArray arrivals, overstays, unpaid;
        for (const QJsonValue &v : m.stays(window)) {
            const QJsonObject s = v.toObject();
            const QString status = textOf(s, "status");
            const QString checkIn = textOf(s, "checkIn");
            const QString checkOut = textOf(s, "checkOut");
            // A stay with zero or missing periods counts as one night, so the division below never
            // divides by zero.
            const qint64 nights =
                std::max<qint64>(1, s.value(QLatin1String("periods")).toInteger());
            // Dates are compared as texts; a stay is in tonight from its check-in day up to, but
            // not including, its check-out day.
            const bool tonight = checkIn <= day && day < checkOut;
            if (tonight &&
                (status == QLatin1String("CONFIRMED") || status == QLatin1String("CHECKED_IN")))
                nightRevenue += s.value(QLatin1String("totalMinor")).toInteger() / nights;
            // A confirmed stay that already covers today has not been checked in, so it is listed
            // as an arrival still outstanding.
            if (status == QLatin1String("CONFIRMED") && checkIn <= day && day < checkOut)
                arrivals.append(entryOf(s));
            if (status == QLatin1String("CHECKED_IN")) {
                ++inHouse;
                // Past the check-out hour at the end of the day.
                if (checkOut <= day)
                    overstays.append(entryOf(s));
            }
            // Today's departures still owing anything, whether still in house or already
            // completed.
            if (checkOut == day &&
                (status == QLatin1String("CHECKED_IN") || status == QLatin1String("COMPLETED")) &&
                s.value(QLatin1String("balanceDueMinor")).toInteger() > 0)
                unpaid.append(entryOf(s));
        }
        const qint64 maintenance = housekeeping.value(QLatin1String("maintenance")).toInteger();
        QJsonObject o{
            {QStringLiteral("date"), day},
            {QStringLiteral("closed"), closed.contains(day)},
            {QStringLiteral("occupancyBp"), summary.value(QLatin1String("occupancyBp"))},
            {QStringLiteral("nightRevenueMinor"), nightRevenue},
            {QStringLiteral("cashReceivedMinor"),
             summary.value(QLatin1String("todayReceivedMinor"))},
            {QStringLiteral("pendingRequests"), summary.value(QLatin1String("pendingRequests"))},
            {QStringLiteral("dirtyRooms"), housekeeping.value(QLatin1String("dirty"))},
            {QStringLiteral("openMaintenance"), maintenance},
            // The apartment under repair waits for a part: urgent.
            {QStringLiteral("urgentMaintenance"), std::min<qint64>(maintenance, 1)},
            // Nobody fills the guest register here: every guest in house lacks it.
            {QStringLiteral("checkedInWithoutRegistry"), inHouse},
            {QStringLiteral("arrivalsNotCheckedIn"), arrivals},
            {QStringLiteral("overstays"), overstays},
            {QStringLiteral("unpaidDepartures"), unpaid},
        };
        // Closing details appear only for a closed day.
        if (closed.contains(day)) {
            const Closing &c = closed[day];
            o.insert(QStringLiteral("closedBy"), c.closedBy);
            if (c.note)
                o.insert(QStringLiteral("note"), *c.note);
        }
        // Applied last, so each override key replaces the computed value of the same key or adds a
        // new one.
        for (auto it = overrides.constBegin(); it != overrides.constEnd(); ++it)
            o.insert(it.key(), it.value());
        return o;
    }
};

void DevServer::addAuditRoutes()
{
    // The lambdas capture references to this state and to the market and sign-in members, so all
    // of them must outlive the routes.
    m_audit = std::make_shared<AuditState>();
    AuditState &st = *m_audit;
    Market &m = m_market;
    SignIn &auth = m_signIn;

    route("GET", "organizations/{}/stay/night-audit",
          [&st, &m](const Call &) { return st.audit(m); });
    // Checks run in order: permission, then the day must equal today (400), then a second closing
    // of the same day is refused (409).
    route("POST", "organizations/{}/stay/night-audit/close", [this, &st, &m, &auth](const Call &c) {
        requirePermission(QStringLiteral("audit.close"));
        const QString day = textOf(c.body, "date");
        if (day != m.today())
            throw Refusal{400, QStringLiteral("VALIDATION"),
                          QStringLiteral("only the audited day can be closed")};
        if (st.closed.contains(day))
            throw Refusal{409, QStringLiteral("ALREADY_CLOSED"),
                          QStringLiteral("this day is already closed")};
        // closedBy holds what SignIn::phoneOf gives for the caller's user id; a blank or
        // whitespace note is stored as none.
        AuditState::Closing closing{auth.phoneOf(c.userId), std::nullopt};
        const QString note = textOf(c.body, "note").trimmed();
        if (!note.isEmpty())
            closing.note = note;
        st.closed.insert(day, closing);
        return QJsonObject{{QStringLiteral("date"), day}, {QStringLiteral("closed"), true}};
    });
    // Test aid: figures laid over the computed answer ({} removes them).
    route("PUT", "dev/night-audit", [&st](const Call &c) {
        // Replaces the whole override object, so a body of {} clears every override.
        st.overrides = c.body;
        return QJsonObject();
    });
}

} // namespace devserver
