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
    // Bookings come by the thousand, with many optional keys: their keys are read once.
    const Fields f(o);
    Booking b;
    b.id = requiredString(f, "id");
    b.number = requiredInt(f, "number");
    b.unitId = requiredString(f, "unitId");
    b.unitName = optionalString(f, "unitName").value_or(QString());
    b.checkIn = requiredString(f, "checkIn");
    b.checkOut = requiredString(f, "checkOut");
    b.guests = requiredInt(f, "guests");
    b.periods = requiredInt(f, "periods");
    b.totalMinor = requiredNumber(f, "totalMinor");
    b.listPriceMinor = numberOr(f, "listPriceMinor", b.totalMinor);
    b.discountKind = optionalString(f, "discountKind");
    b.discountValue = optionalNumber(f, "discountValue");
    b.discountMinor = numberOr(f, "discountMinor", 0);
    b.payPlan = optionalString(f, "payPlan");
    b.originalCheckOut = optionalString(f, "originalCheckOut");
    b.originalTotalMinor = optionalNumber(f, "originalTotalMinor");
    b.earlyRetainedMinor = numberOr(f, "earlyRetainedMinor", 0);
    b.earlyWaivedMinor = numberOr(f, "earlyWaivedMinor", 0);
    b.earlyWaiveReason = optionalString(f, "earlyWaiveReason");
    b.depositMinor = requiredNumber(f, "depositMinor");
    b.balanceDueMinor = requiredNumber(f, "balanceDueMinor");
    b.status = parseStatus(requiredString(f, "status"));
    b.guestName = optionalString(f, "guestName");
    b.guestPhone = optionalString(f, "guestPhone");
    b.guestPhoneHidden = flagWhenTrue(f, "guestPhoneHidden");
    b.guestPhoneUnlockedUntil = optionalInstant(f, "guestPhoneUnlockedUntil");
    b.note = optionalString(f, "note");
    b.reason = optionalString(f, "reason");
    b.respondBy = optionalInstant(f, "respondBy");
    b.createdAt = optionalInstant(f, "createdAt");
    const std::optional<QString> source = optionalString(f, "source");
    b.source = source.value_or(QStringLiteral("INSTANT"));
    b.cancellationPolicy = optionalString(f, "cancellationPolicy");
    b.depositRefunded = flagWhenTrue(f, "depositRefunded");
    b.commissionMinor = numberOr(f, "commissionMinor", 0);
    // Only a source actually sent as OWNER counts, not the INSTANT default.
    b.commissionFree = flagWhenTrue(f, "commissionWaived") || source == QLatin1String("OWNER");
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
