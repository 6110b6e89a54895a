/*
 * Turns the back-office replies of the operations endpoints into typed records. Each fromJson
 * reads its keys through the json helpers, and lists of records are built element by element with
 * readAll. StayReport and Portfolio also keep part of the reply as it came. They read their
 * headline figures once in fromJson, so those accessors cannot fail later, while n, list, map and
 * t read further keys on demand from the same stored object. Nested records follow the reply's
 * shape: a timeline reads its units, and each unit reads lanes of items.
 */
#include "domain/ops_report_records.h"

#include "domain/format_error.h"

using namespace json;

Expense Expense::fromJson(const QJsonObject &o)
{
    Expense e;
    e.id = requiredString(o, "id");
    e.category = requiredString(o, "category");
    e.amountMinor = numberOr(o, "amountMinor", 0);
    e.spentOn = requiredString(o, "spentOn");
    e.unitName = optionalString(o, "unitName");
    e.note = optionalString(o, "note");
    e.unitNameI18n = stringMap(o.value(QLatin1String("unitNameI18n")));
    return e;
}

// The total is taken from the reply as sent and is not recomputed from the categories or the
// expenses, so the three parts agree only as far as the server's figures do.
ExpensesList ExpensesList::fromJson(const QJsonObject &o)
{
    ExpensesList l;
    l.totalMinor = numberOr(o, "totalMinor", 0);
    for (const QJsonObject &c : objectsOrEmpty(o, "byCategory")) {
        const QString category = requiredString(c, "category");
        const qint64 amount = numberOr(c, "amountMinor", 0);
        // Duplicates are merged by a linear search of the list built so far. Example: byCategory
        // [{A,5},{B,3},{A,7}] gives [A:7, B:3]. A keeps its first place but takes its last amount.
        auto it = std::find_if(l.byCategory.begin(), l.byCategory.end(),
                               [&](const CategoryTotal &t) { return t.category == category; });
        if (it == l.byCategory.end())
            l.byCategory.append({category, amount});
        else
            it->amountMinor = amount;
    }
    l.expenses = readAll<Expense>(objectsOrEmpty(o, "expenses"));
    return l;
}

NightAudit NightAudit::fromJson(const QJsonObject &o)
{
    NightAudit a;
    a.date = requiredString(o, "date");
    a.closed = flagWhenTrue(o, "closed");
    // One figure of the wrong type costs that figure, not the whole audit.
    a.occupancyBp = numberIfAny(o, "occupancyBp", 0);
    a.nightRevenueMinor = numberIfAny(o, "nightRevenueMinor", 0);
    a.cashReceivedMinor = numberIfAny(o, "cashReceivedMinor", 0);
    a.pendingRequests = numberIfAny(o, "pendingRequests", 0);
    a.dirtyRooms = numberIfAny(o, "dirtyRooms", 0);
    a.openMaintenance = numberIfAny(o, "openMaintenance", 0);
    a.urgentMaintenance = numberIfAny(o, "urgentMaintenance", 0);
    a.checkedInWithoutRegistry = numberIfAny(o, "checkedInWithoutRegistry", 0);
    // These three lists stay raw objects; their members are neither read nor checked here.
    a.arrivalsNotCheckedIn = objectsOrEmpty(o, "arrivalsNotCheckedIn");
    a.overstays = objectsOrEmpty(o, "overstays");
    a.unpaidDepartures = objectsOrEmpty(o, "unpaidDepartures");
    a.note = optionalString(o, "note");
    a.closedBy = optionalString(o, "closedBy");
    return a;
}

StayReport StayReport::fromJson(const QJsonObject &o)
{
    StayReport r;
    // The raw reply must be stored before the n calls below, because n reads from m_raw and not
    // from the argument.
    r.m_raw = o;
    // Reading the named figures here makes a wrong-typed figure fail fromJson at once, instead of
    // failing when its accessor is later used.
    r.m_revenueMinor = r.n("revenueMinor");
    r.m_expensesMinor = r.n("expensesMinor");
    r.m_feesMinor = r.n("platformFeesMinor");
    r.m_profitMinor = r.n("profitMinor");
    r.m_adrMinor = r.n("adrMinor");
    r.m_revparMinor = r.n("revparMinor");
    r.m_occupancyBp = r.n("occupancyBp");
    return r;
}

qint64 StayReport::n(const char *key) const
{
    return numberOr(m_raw, key, 0);
}

QList<QJsonObject> StayReport::list(const char *key) const
{
    return objectsOrEmpty(m_raw, key);
}

QJsonObject StayReport::map(const char *key) const
{
    return objectOrEmpty(m_raw, key);
}

TimelineItem TimelineItem::fromJson(const QJsonObject &o)
{
    TimelineItem i;
    i.type = requiredString(o, "type");
    i.id = requiredString(o, "id");
    i.from = requiredString(o, "from");
    i.to = requiredString(o, "to");
    i.label = stringOr(o, "label", QString());
    i.status = optionalString(o, "status");
    i.source = optionalString(o, "source");
    optionalNumber(o, "number");
    return i;
}

TimelineUnit TimelineUnit::fromJson(const QJsonObject &o)
{
    TimelineUnit u;
    u.id = requiredString(o, "id");
    u.name = requiredString(o, "name");
    numberOr(o, "quantity", 0);
    // Each element of lanes must itself be a list, and the first one that is not throws. Each
    // inner list becomes one lane of items, kept in the order sent.
    for (const QJsonValue &lane : requiredArray(o, "lanes")) {
        if (!lane.isArray())
            throw FormatError(QStringLiteral("lanes: expected a list of lists"));
        u.lanes.append(readAll<TimelineItem>(objectsOf(lane.toArray(), "lanes")));
    }
    return u;
}

Timeline Timeline::fromJson(const QJsonObject &o)
{
    Timeline t;
    t.days = requiredStrings(o, "days");
    t.units = readAll<TimelineUnit>(requiredObjects(o, "units"));
    return t;
}

PortfolioProperty PortfolioProperty::fromJson(const QJsonObject &o)
{
    // Sections are fetched with objectOrEmpty, so a missing section gives an empty object and its
    // figures below fall back to the 0 passed to numberOr.
    const QJsonObject today = objectOrEmpty(o, "today");
    const QJsonObject month = objectOrEmpty(o, "month");
    const QJsonObject alerts = objectOrEmpty(o, "alerts");
    const QJsonObject rating = objectOrEmpty(o, "rating");
    PortfolioProperty p;
    p.organizationId = requiredString(o, "organizationId");
    p.name = requiredString(o, "name");
    optionalString(o, "wilayaCode");
    numberOr(o, "units", 0);
    p.quantity = numberOr(o, "quantity", 0);
    p.todayOccupied = numberOr(today, "occupied", 0);
    p.todayOccupancyBp = numberOr(today, "occupancyBp", 0);
    p.todayArrivals = numberOr(today, "arrivals", 0);
    p.todayDepartures = numberOr(today, "departures", 0);
    numberOr(month, "soldNights", 0);
    numberOr(month, "availableNights", 0);
    p.monthOccupancyBp = numberOr(month, "occupancyBp", 0);
    p.monthRevenueMinor = numberOr(month, "revenueMinor", 0);
    p.monthAdrMinor = numberOr(month, "adrMinor", 0);
    p.pendingRequests = numberOr(alerts, "pendingRequests", 0);
    p.openConflicts = numberOr(alerts, "openConflicts", 0);
    p.unreadMessages = numberOr(alerts, "unreadMessages", 0);
    numberOr(rating, "count", 0);
    // The average stays none when the rating section does not provide it, so no rating is told
    // apart from a zero rating.
    p.ratingAverage = optionalReal(rating, "average");
    return p;
}

Portfolio Portfolio::fromJson(const QJsonObject &o)
{
    Portfolio p;
    optionalString(o, "date");
    p.m_properties = readAll<PortfolioProperty>(objectsOrEmpty(o, "properties"));
    p.m_total = objectOrEmpty(o, "total");
    // Summed without signed overflow, however absurd the counts.
    p.m_alertCount =
        qint64(quint64(p.t("alerts", "pendingRequests")) + quint64(p.t("alerts", "openConflicts")) +
               quint64(p.t("alerts", "unreadMessages")));
    p.m_adrMinor = p.t("month", "adrMinor");
    p.m_revenueMinor = p.t("month", "revenueMinor");
    p.m_occupancyMonthBp = p.t("month", "occupancyBp");
    p.m_occupancyTodayBp = p.t("today", "occupancyBp");
    return p;
}

qint64 Portfolio::t(const char *section, const char *key) const
{
    // Looks up the section inside the stored total, then the key inside that section. A missing
    // section or key reads as 0.
    return numberOr(objectOrEmpty(m_total, section), key, 0);
}
