#include "domain/property_records.h"

#include "domain/format_error.h"
#include "domain/localized_name.h"

#include <iterator>

using namespace json;

namespace {
// Wire texts in the order of BookingStatus; NO_SHOW is not looked up, it is the fallback.
constexpr const char *kStatusWire[] = {"REQUESTED", "CONFIRMED",  "DECLINED", "EXPIRED",
                                       "CANCELLED", "CHECKED_IN", "COMPLETED"};
} // namespace

BookingStatus parseStatus(const QString &wire)
{
    for (int i = 0; i < int(std::size(kStatusWire)); ++i) {
        if (wire == QLatin1String(kStatusWire[i]))
            return BookingStatus(i);
    }
    return BookingStatus::noShow;
}

bool occupiesUnit(BookingStatus status)
{
    return status == BookingStatus::requested || status == BookingStatus::confirmed ||
           status == BookingStatus::checkedIn;
}

RuleSel RuleSel::fromJson(const QJsonObject &o)
{
    RuleSel r;
    r.code = requiredString(o, "code");
    r.value = optionalString(o, "value");
    return r;
}

QJsonObject RuleSel::toJson() const
{
    QJsonObject o{{QStringLiteral("code"), code}};
    if (value && !value->isEmpty())
        o.insert(QStringLiteral("value"), *value);
    return o;
}

Booking Booking::fromJson(const QJsonObject &o)
{
    Booking b;
    b.id = requiredString(o, "id");
    b.number = requiredInt(o, "number");
    b.unitId = requiredString(o, "unitId");
    b.unitName = stringOr(o, "unitName", QString());
    b.checkIn = requiredString(o, "checkIn");
    b.checkOut = requiredString(o, "checkOut");
    b.guests = requiredInt(o, "guests");
    b.periods = requiredInt(o, "periods");
    b.totalMinor = requiredNumber(o, "totalMinor");
    b.listPriceMinor = numberOr(o, "listPriceMinor", b.totalMinor);
    b.discountKind = optionalString(o, "discountKind");
    b.discountValue = optionalNumber(o, "discountValue");
    b.discountMinor = numberOr(o, "discountMinor", 0);
    b.payPlan = optionalString(o, "payPlan");
    b.originalCheckOut = optionalString(o, "originalCheckOut");
    b.originalTotalMinor = optionalNumber(o, "originalTotalMinor");
    b.earlyRetainedMinor = numberOr(o, "earlyRetainedMinor", 0);
    b.earlyWaivedMinor = numberOr(o, "earlyWaivedMinor", 0);
    b.earlyWaiveReason = optionalString(o, "earlyWaiveReason");
    b.depositMinor = requiredNumber(o, "depositMinor");
    b.balanceDueMinor = requiredNumber(o, "balanceDueMinor");
    b.status = parseStatus(requiredString(o, "status"));
    b.guestName = optionalString(o, "guestName");
    b.guestPhone = optionalString(o, "guestPhone");
    b.guestPhoneHidden = flagWhenTrue(o, "guestPhoneHidden");
    b.guestPhoneUnlockedUntil = optionalInstant(o, "guestPhoneUnlockedUntil");
    b.note = optionalString(o, "note");
    b.reason = optionalString(o, "reason");
    b.respondBy = optionalInstant(o, "respondBy");
    b.createdAt = optionalInstant(o, "createdAt");
    const std::optional<QString> source = optionalString(o, "source");
    b.source = source.value_or(QStringLiteral("INSTANT"));
    b.cancellationPolicy = optionalString(o, "cancellationPolicy");
    b.depositRefunded = flagWhenTrue(o, "depositRefunded");
    b.commissionMinor = numberOr(o, "commissionMinor", 0);
    // Only a source actually sent as OWNER counts, not the INSTANT default.
    b.commissionFree = flagWhenTrue(o, "commissionWaived") || source == QLatin1String("OWNER");
    return b;
}

qint64 Booking::netMinor() const
{
    if (commissionFree)
        return totalMinor;
    // Wraps instead of overflowing on absurd amounts.
    return qint64(quint64(totalMinor) - quint64(commissionMinor));
}

QString Booking::guestLabel() const
{
    if (guestName && !guestName->trimmed().isEmpty())
        return *guestName;
    if (guestPhone)
        return *guestPhone;
    return QLatin1Char('#') + QString::number(number);
}

Housekeeping Housekeeping::fromJson(const QJsonObject &o)
{
    Housekeeping h;
    h.clean = requiredInt(o, "clean");
    h.cleaning = requiredInt(o, "cleaning");
    h.dirty = requiredInt(o, "dirty");
    h.maintenance = requiredInt(o, "maintenance");
    return h;
}

Housekeeping Housekeeping::fromValue(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isObject())
        throw FormatError(QStringLiteral("housekeeping: expected an object"));
    return fromJson(v.toObject());
}

StayUnit StayUnit::fromJson(const QJsonObject &o)
{
    StayUnit u;
    u.id = requiredString(o, "id");
    u.name = requiredString(o, "name");
    u.category = requiredString(o, "category");
    u.maxGuests = requiredInt(o, "maxGuests");
    u.quantity = requiredInt(o, "quantity");
    u.priceMinor = requiredNumber(o, "priceMinor");
    u.minNights = requiredInt(o, "minNights");
    u.bookingMode = requiredString(o, "bookingMode");
    u.active = requiredBool(o, "active");
    u.description = optionalString(o, "description");
    u.address = optionalString(o, "address");
    u.photos = stringsOrEmpty(o, "photos");
    u.housekeeping = Housekeeping::fromValue(o.value(QLatin1String("housekeeping")));
    u.amenities = stringsOrEmpty(o, "amenities");
    u.rules = readAll<RuleSel>(objectsOrEmpty(o, "rules"));
    u.baseGuests = optionalNumber(o, "baseGuests");
    u.extraGuestFeeMinor = numberOr(o, "extraGuestFeeMinor", 0);
    u.weeklyDiscountBp = numberOr(o, "weeklyDiscountBp", 0);
    u.taxPerGuestNightMinor = numberOr(o, "taxPerGuestNightMinor", 0);
    u.descriptionI18n = stringsByKeyOrEmpty(o, "descriptionI18n");
    u.nameI18n = stringMap(o.value(QLatin1String("nameI18n")));
    return u;
}

QString StayUnit::nameFor(const QString &lang) const
{
    return localizedName(name, nameI18n, lang);
}

Summary Summary::fromJson(const QJsonObject &o)
{
    Summary s;
    s.date = requiredString(o, "date");
    s.arrivals = requiredInt(o, "arrivals");
    s.departures = requiredInt(o, "departures");
    s.occupiedUnits = requiredInt(o, "occupiedUnits");
    requiredInt(o, "totalUnits");
    s.occupancyBp = requiredInt(o, "occupancyBp");
    s.pendingRequests = requiredInt(o, "pendingRequests");
    s.newBookings = requiredInt(o, "newBookings");
    s.monthRevenueMinor = requiredNumber(o, "monthRevenueMinor");
    s.monthCashReceivedMinor = numberOr(o, "monthCashReceivedMinor", 0);
    s.todayReceivedMinor = numberOr(o, "todayReceivedMinor", 0);
    const QJsonObject cancels = objectOrEmpty(o, "ownerCancellations");
    s.ownerCancellationsTotal = numberOr(cancels, "total", 0);
    s.ownerCancellations30Days = numberOr(cancels, "last30Days", 0);
    s.housekeeping = Housekeeping::fromValue(o.value(QLatin1String("housekeeping")));
    return s;
}

qint64 Summary::occupancyPercent() const
{
    // Written without adding 50 first so that no value can overflow.
    const qint64 whole = occupancyBp / 100;
    const qint64 rest = occupancyBp % 100;
    if (rest >= 50)
        return whole + 1;
    if (rest <= -50)
        return whole - 1;
    return whole;
}

PropertyRef PropertyRef::fromJson(const QJsonObject &o)
{
    PropertyRef p;
    p.id = requiredString(o, "id");
    p.displayName = stringOr(o, "displayName", QString());
    p.displayNameI18n = stringMap(o.value(QLatin1String("displayNameI18n")));
    p.status = stringOr(o, "status", QStringLiteral("ACTIVE"));
    optionalString(o, "wilayaCode");
    return p;
}

QString PropertyRef::nameFor(const QString &lang) const
{
    return localizedName(displayName, displayNameI18n, lang);
}

PropertyProfile PropertyProfile::fromJson(const QJsonObject &o)
{
    PropertyProfile p;
    optionalString(o, "name");
    p.wilayaCode = stringOr(o, "wilayaCode", QString());
    p.status = stringOr(o, "status", QStringLiteral("ACTIVE"));
    p.address = optionalString(o, "address");
    p.lat = optionalReal(o, "lat");
    p.lng = optionalReal(o, "lng");
    return p;
}

GuestPhoneUnlock GuestPhoneUnlock::fromJson(const QJsonObject &o)
{
    GuestPhoneUnlock g;
    requiredString(o, "bookingId");
    g.number = requiredNumber(o, "number");
    g.guestName = optionalString(o, "guestName");
    g.guestPhone = optionalString(o, "guestPhone");
    g.until = requiredInstant(o, "until");
    return g;
}

StayBlock StayBlock::fromJson(const QJsonObject &o)
{
    StayBlock b;
    b.id = requiredString(o, "id");
    b.from = requiredString(o, present(o, "from") ? "from" : "dateFrom");
    b.to = requiredString(o, present(o, "to") ? "to" : "dateTo");
    b.units = requiredNumber(o, "units");
    b.reason = optionalString(o, "reason");
    return b;
}
