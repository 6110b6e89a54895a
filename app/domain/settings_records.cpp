/*
 * Turns the server's JSON for stay settings, the amenity and rule catalogue, the early-departure
 * and reception price previews, and display-name requests into the records declared in the header,
 * each through its own static fromJson. Fields the record needs go through the required readers,
 * the rest through readers with a fixed fallback. NameRequests combines three parts of one reply:
 * the names in force, the changes of the pending request found by its id among the requests, and
 * the first reviewed request in list order.
 */
#include "domain/settings_records.h"

using namespace json;

std::optional<StaySettings> StaySettings::fromJson(const QJsonObject &o)
{
    if (!flagWhenTrue(o, "configured"))
        return std::nullopt;
    StaySettings s;
    s.cancellationPolicy = requiredString(o, "cancellationPolicy");
    s.depositBp = requiredInt(o, "depositBp");
    // Times fall back to 14:00 and 12:00 when the reply leaves them out.
    s.checkInTime = stringOr(o, "checkInTime", QStringLiteral("14:00"));
    s.checkOutTime = stringOr(o, "checkOutTime", QStringLiteral("12:00"));
    return s;
}

CatalogItem CatalogItem::fromJson(const QJsonObject &o)
{
    CatalogItem c;
    c.code = requiredString(o, "code");
    c.name = requiredStringsByKey(o, "name");
    c.category = requiredString(o, "category");
    c.icon = requiredString(o, "icon");
    c.valueKind = stringOr(o, "valueKind", QStringLiteral("NONE"));
    return c;
}

QString CatalogItem::label(const QString &lang) const
{
    // Tries lang first, then the fixed fallbacks in order; for example lang "en" with only an "fr"
    // entry misses "en" and "ar" and returns the French text. When lang is itself a fallback, that
    // key is just looked up twice.
    for (const QString &l :
         {lang, QStringLiteral("ar"), QStringLiteral("fr"), QStringLiteral("en")}) {
        auto it = name.constFind(l);
        if (it != name.constEnd())
            return *it;
    }
    return code;
}

StayCatalog StayCatalog::fromJson(const QJsonObject &o)
{
    StayCatalog c;
    c.amenities = readAll<CatalogItem>(requiredObjects(o, "amenities"));
    c.rules = readAll<CatalogItem>(requiredObjects(o, "rules"));
    return c;
}

EarlyDeparturePreview EarlyDeparturePreview::fromJson(const QJsonObject &o)
{
    EarlyDeparturePreview p;
    p.departure = requiredString(o, "departure");
    // The result is dropped: nothing of this field is stored, so only the reader's own handling of
    // it remains.
    requiredString(o, "checkIn");
    requiredString(o, "originalCheckOut");
    requiredNumber(o, "originalNights");
    requiredNumber(o, "originalTotalMinor");
    p.policy = requiredString(o, "policy");
    p.releasedRefundable = requiredBool(o, "releasedRefundable");
    p.consumedNights = requiredNumber(o, "consumedNights");
    p.releasedNights = requiredNumber(o, "releasedNights");
    p.consumedMinor = requiredNumber(o, "consumedMinor");
    requiredNumber(o, "releasedMinor");
    p.retainedMinor = requiredNumber(o, "retainedMinor");
    p.newTotalMinor = requiredNumber(o, "newTotalMinor");
    p.paidMinor = requiredNumber(o, "paidMinor");
    p.refundMinor = requiredNumber(o, "refundMinor");
    p.dueMinor = requiredNumber(o, "dueMinor");
    // These last two are the only fields of the preview that may be missing, giving 0 and false.
    p.waivableMinor = numberOr(o, "waivableMinor", 0);
    p.waived = flagWhenTrue(o, "waived");
    return p;
}

ReceptionQuote ReceptionQuote::fromJson(const QJsonObject &o)
{
    ReceptionQuote q;
    q.periods = requiredNumber(o, "periods");
    // Read but not kept in the quote.
    requiredNumber(o, "maxGuests");
    q.listMinor = requiredNumber(o, "listMinor");
    q.discountMinor = requiredNumber(o, "discountMinor");
    q.totalMinor = requiredNumber(o, "totalMinor");
    q.firstNightMinor = numberOr(o, "firstNightMinor", 0);
    // Each night needs both its date and its price; a missing nights list leaves the quote with
    // none.
    for (const QJsonObject &n : objectsOrEmpty(o, "nights"))
        q.nights.append({requiredString(n, "date"), requiredNumber(n, "priceMinor")});
    return q;
}

namespace {
// A name counts only as a string that is not blank; it is kept as sent.
std::optional<QString> nameIn(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // The trim only decides whether the name counts: "  " gives none, while " Dar " is returned
    // with its spaces.
    if (!v.isString() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    return v.toString();
}
} // namespace

NameRequests NameRequests::fromJson(const QJsonObject &o)
{
    const QJsonObject current = objectOrEmpty(o, "current");
    const QList<QJsonObject> requests = objectsOrEmpty(o, "requests");
    NameRequests n;
    // A blank id is no request: withdrawing it would name no request at all. Like the names, a
    // pending id that is not a string counts as absent.
    n.pending = nameIn(o, "pending");
    n.currentFr = nameIn(current, "displayNameFr");
    n.currentEn = nameIn(current, "displayNameEn");

    // changes stays empty when there is no pending id or no request carries it, so both pending
    // names are then none.
    QJsonObject changes;
    if (n.pending) {
        for (const QJsonObject &r : requests) {
            // QJsonValue equality also compares types, so a request whose id is a number never
            // matches the pending string.
            if (r.value(QLatin1String("id")) == QJsonValue(*n.pending)) {
                changes = objectOrEmpty(r, "changes");
                break;
            }
        }
    }
    n.pendingFr = nameIn(changes, "displayNameFr");
    n.pendingEn = nameIn(changes, "displayNameEn");

    // The first request in list order whose status is exactly one of these two texts sets both
    // fields; any other status, including a differently cased one, is passed over.
    for (const QJsonObject &r : requests) {
        const QJsonValue status = r.value(QLatin1String("status"));
        if (status == QJsonValue(QStringLiteral("APPROVED")) ||
            status == QJsonValue(QStringLiteral("REJECTED"))) {
            n.lastStatus = status.toString();
            n.lastReviewReason = nameIn(r, "reviewReason");
            break;
        }
    }
    return n;
}
