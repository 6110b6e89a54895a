/*
 * Reads the setup replies into plain records, one static fromJson each: rooms with their
 * housekeeping counts, tasks, maintenance reports, staff, price rules and days, and iCal feeds,
 * sync logs, imports, exports and conflicts. Fields a record needs go through the required
 * readers; the others fall back to 0, a fixed text or an empty optional. Several fields are read
 * and their value dropped, so only the reader's own handling of them remains. The translated unit
 * names come from stringMap applied to the raw value.
 */
#include "domain/setup_records.h"

using namespace json;

Room Room::fromJson(const QJsonObject &o)
{
    // The housekeeping object itself is required, while each of its four counts falls back to 0.
    const QJsonObject hk = requiredObject(o, "housekeeping");
    Room r;
    r.id = requiredString(o, "id");
    r.name = requiredString(o, "name");
    r.quantity = numberOr(o, "quantity", 0);
    r.clean = numberOr(hk, "clean", 0);
    r.cleaning = numberOr(hk, "cleaning", 0);
    r.dirty = numberOr(hk, "dirty", 0);
    r.maintenance = numberOr(hk, "maintenance", 0);
    r.arrivalsToday = numberOr(o, "arrivalsToday", 0);
    r.departuresToday = numberOr(o, "departuresToday", 0);
    // These three counts are read and dropped; the room record keeps none of them.
    numberOr(o, "occupiedNow", 0);
    numberOr(o, "openTasks", 0);
    numberOr(o, "openIssues", 0);
    return r;
}

StayTask StayTask::fromJson(const QJsonObject &o)
{
    StayTask t;
    t.id = requiredString(o, "id");
    t.kind = requiredString(o, "kind");
    t.title = requiredString(o, "title");
    t.status = requiredString(o, "status");
    t.unitName = optionalString(o, "unitName");
    // Assignee id and due date are read and dropped; only the assignee's name is kept.
    optionalString(o, "assigneeUserId");
    t.assigneeName = optionalString(o, "assigneeName");
    optionalString(o, "dueDate");
    // The reply's field is named "auto"; it is stored as autoCreated.
    t.autoCreated = flagWhenTrue(o, "auto");
    t.unitNameI18n = stringMap(o.value(QLatin1String("unitNameI18n")));
    return t;
}

MaintenanceReport MaintenanceReport::fromJson(const QJsonObject &o)
{
    MaintenanceReport m;
    m.id = requiredString(o, "id");
    m.title = requiredString(o, "title");
    m.description = optionalString(o, "description");
    m.priority = requiredString(o, "priority");
    m.status = requiredString(o, "status");
    m.unitName = optionalString(o, "unitName");
    // A missing photos list gives an empty list.
    m.photos = stringsOrEmpty(o, "photos");
    m.reportedBy = optionalString(o, "reportedBy");
    optionalString(o, "resolutionNote");
    m.unitNameI18n = stringMap(o.value(QLatin1String("unitNameI18n")));
    return m;
}

StaffMember StaffMember::fromJson(const QJsonObject &o)
{
    StaffMember s;
    s.userId = requiredString(o, "userId");
    s.phone = optionalString(o, "phone");
    s.fullName = optionalString(o, "fullName");
    s.role = requiredString(o, "role");
    s.hasPin = flagWhenTrue(o, "hasPin");
    s.pinLocked = flagWhenTrue(o, "pinLocked");
    return s;
}

PriceRule PriceRule::fromJson(const QJsonObject &o)
{
    PriceRule r;
    r.id = requiredString(o, "id");
    r.kind = requiredString(o, "kind");
    r.label = optionalString(o, "label");
    r.from = optionalString(o, "from");
    r.to = optionalString(o, "to");
    // A missing weekdays array gives no weekdays; each entry goes through numberValueOr with 0 as
    // its fallback.
    for (const QJsonValue &d : arrayOrEmpty(o, "weekdays"))
        r.weekdays.append(numberValueOr(d, 0, "weekdays"));
    r.priceMinor = numberOr(o, "priceMinor", 0);
    // Read and dropped; the rule keeps no minimum stay.
    optionalNumber(o, "minNights");
    return r;
}

PriceDay PriceDay::fromJson(const QJsonObject &o)
{
    // The braces fill PriceDay in its member order, so date, price and rule must stay in that
    // order.
    return {requiredString(o, "date"), numberOr(o, "priceMinor", 0), optionalString(o, "rule")};
}

IcalFeed IcalFeed::fromJson(const QJsonObject &o)
{
    IcalFeed f;
    f.id = requiredString(o, "id");
    f.unitId = requiredString(o, "unitId");
    f.name = requiredString(o, "name");
    f.url = optionalString(o, "url");
    // A feed without a platform counts as OTHER.
    f.platform = stringOr(o, "platform", QStringLiteral("OTHER"));
    f.intervalMinutes = numberOr(o, "intervalMinutes", 0);
    // Read with flagUnlessFalse, unlike the flags of the other records here, which use
    // flagWhenTrue.
    f.active = flagUnlessFalse(o, "active");
    f.lastSyncAt = optionalString(o, "lastSyncAt");
    f.lastStatus = optionalString(o, "lastStatus");
    f.lastError = optionalString(o, "lastError");
    // The failure and event counts are read and dropped.
    numberOr(o, "consecutiveFailures", 0);
    numberOr(o, "events", 0);
    numberOr(o, "skipped", 0);
    return f;
}

IcalSyncLog IcalSyncLog::fromJson(const QJsonObject &o)
{
    IcalSyncLog l;
    // The trigger is read and dropped; the log keeps no record of what started the sync.
    requiredString(o, "trigger");
    l.status = requiredString(o, "status");
    l.added = numberOr(o, "added", 0);
    l.removed = numberOr(o, "removed", 0);
    l.conflicts = numberOr(o, "conflicts", 0);
    l.error = optionalString(o, "error");
    // A missing time gives an empty string rather than none.
    l.at = stringOr(o, "at", QString());
    return l;
}

IcalImport IcalImport::fromJson(const QJsonObject &o)
{
    // Brace order follows IcalImport's members: id, name, events, then skipped.
    return {requiredString(o, "id"), requiredString(o, "name"), numberOr(o, "events", 0),
            numberOr(o, "skipped", 0)};
}

IcalExport IcalExport::fromJson(const QJsonObject &o)
{
    IcalExport e;
    e.id = requiredString(o, "id");
    e.name = requiredString(o, "name");
    e.path = requiredString(o, "path");
    e.lastFetchedAt = optionalString(o, "lastFetchedAt");
    e.fetchCount = numberOr(o, "fetchCount", 0);
    return e;
}

IcalConflict IcalConflict::fromJson(const QJsonObject &o)
{
    IcalConflict c;
    c.id = requiredString(o, "id");
    c.unitName = stringOr(o, "unitName", QString());
    c.feed = stringOr(o, "feed", QString());
    c.from = requiredString(o, "from");
    c.to = requiredString(o, "to");
    // A conflict tied to no booking keeps bookingNumber empty.
    c.bookingNumber = optionalNumber(o, "bookingNumber");
    // A conflict without a status counts as OPEN.
    c.status = stringOr(o, "status", QStringLiteral("OPEN"));
    c.unitNameI18n = stringMap(o.value(QLatin1String("unitNameI18n")));
    return c;
}
