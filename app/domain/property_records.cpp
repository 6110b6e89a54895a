#include "domain/property_records.h"

#include "domain/format_error.h"
#include "domain/json_fields.h"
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

namespace {
// A booking's keys, numbered as in bookingKeys().
enum BookingKey : int {
    kId,
    kNumber,
    kUnitId,
    kUnitName,
    kCheckIn,
    kCheckOut,
    kGuests,
    kPeriods,
    kTotalMinor,
    kListPriceMinor,
    kDiscountKind,
    kDiscountValue,
    kDiscountMinor,
    kPayPlan,
    kOriginalCheckOut,
    kOriginalTotalMinor,
    kEarlyRetainedMinor,
    kEarlyWaivedMinor,
    kEarlyWaiveReason,
    kDepositMinor,
    kBalanceDueMinor,
    kStatus,
    kGuestName,
    kGuestPhone,
    kGuestPhoneHidden,
    kGuestPhoneUnlockedUntil,
    kNote,
    kReason,
    kRespondBy,
    kCreatedAt,
    kSource,
    kCancellationPolicy,
    kDepositRefunded,
    kCommissionMinor,
    kCommissionWaived
};

const KeySet &bookingKeys()
{
    static const KeySet keys{"id",
                             "number",
                             "unitId",
                             "unitName",
                             "checkIn",
                             "checkOut",
                             "guests",
                             "periods",
                             "totalMinor",
                             "listPriceMinor",
                             "discountKind",
                             "discountValue",
                             "discountMinor",
                             "payPlan",
                             "originalCheckOut",
                             "originalTotalMinor",
                             "earlyRetainedMinor",
                             "earlyWaivedMinor",
                             "earlyWaiveReason",
                             "depositMinor",
                             "balanceDueMinor",
                             "status",
                             "guestName",
                             "guestPhone",
                             "guestPhoneHidden",
                             "guestPhoneUnlockedUntil",
                             "note",
                             "reason",
                             "respondBy",
                             "createdAt",
                             "source",
                             "cancellationPolicy",
                             "depositRefunded",
                             "commissionMinor",
                             "commissionWaived"};
    return keys;
}
} // namespace

Booking Booking::fromJson(const QJsonObject &o)
{
    // Bookings come by the thousand, with many optional keys: their keys are read once.
    const KeyedFields f(o, bookingKeys());
    Booking b;
    b.id = requiredString(f, kId);
    b.number = requiredInt(f, kNumber);
    b.unitId = requiredString(f, kUnitId);
    b.unitName = optionalString(f, kUnitName).value_or(QString());
    b.checkIn = requiredString(f, kCheckIn);
    b.checkOut = requiredString(f, kCheckOut);
    b.guests = requiredInt(f, kGuests);
    b.periods = requiredInt(f, kPeriods);
    b.totalMinor = requiredNumber(f, kTotalMinor);
    b.listPriceMinor = numberOr(f, kListPriceMinor, b.totalMinor);
    b.discountKind = optionalString(f, kDiscountKind);
    b.discountValue = optionalNumber(f, kDiscountValue);
    b.discountMinor = numberOr(f, kDiscountMinor, 0);
    b.payPlan = optionalString(f, kPayPlan);
    b.originalCheckOut = optionalString(f, kOriginalCheckOut);
    b.originalTotalMinor = optionalNumber(f, kOriginalTotalMinor);
    b.earlyRetainedMinor = numberOr(f, kEarlyRetainedMinor, 0);
    b.earlyWaivedMinor = numberOr(f, kEarlyWaivedMinor, 0);
    b.earlyWaiveReason = optionalString(f, kEarlyWaiveReason);
    b.depositMinor = requiredNumber(f, kDepositMinor);
    b.balanceDueMinor = requiredNumber(f, kBalanceDueMinor);
    b.status = parseStatus(requiredString(f, kStatus));
    b.guestName = optionalString(f, kGuestName);
    b.guestPhone = optionalString(f, kGuestPhone);
    b.guestPhoneHidden = flagWhenTrue(f, kGuestPhoneHidden);
    b.guestPhoneUnlockedUntil = optionalInstant(f, kGuestPhoneUnlockedUntil);
    b.note = optionalString(f, kNote);
    b.reason = optionalString(f, kReason);
    b.respondBy = optionalInstant(f, kRespondBy);
    b.createdAt = optionalInstant(f, kCreatedAt);
    std::optional<QString> source = optionalString(f, kSource);
    // Only a source actually sent as OWNER counts, not the INSTANT default.
    b.commissionFree = source == QLatin1String("OWNER");
    b.source = source ? std::move(*source) : QStringLiteral("INSTANT");
    b.cancellationPolicy = optionalString(f, kCancellationPolicy);
    b.depositRefunded = flagWhenTrue(f, kDepositRefunded);
    b.commissionMinor = numberOr(f, kCommissionMinor, 0);
    b.commissionFree = flagWhenTrue(f, kCommissionWaived) || b.commissionFree;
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
