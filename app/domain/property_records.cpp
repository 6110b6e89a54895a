/*
 * Parses the property module's replies into records and holds the few rules computed from them.
 * The larger records are read through KeyedFields: a static KeySet names the keys once, an
 * anonymous enum numbers them in the same order, and each fromJson asks for fields by those
 * numbers. Statuses come from a wire table kept in BookingStatus order. The helper methods then
 * work only on the parsed values.
 */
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

// Returns the status whose value equals the text's index in kStatusWire, so the table must stay in
// BookingStatus order. CANCELLED, at index 4, gives the fifth status. Any text not listed,
// including NO_SHOW or a misspelling, gives noShow.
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
    // Only requested, confirmed and checked-in bookings hold a unit. Declined, expired, cancelled,
    // completed and no-show ones free it.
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
    // A value that is none or empty is left out of the body, so a rule read with an empty value is
    // sent back without one.
    if (value && !value->isEmpty())
        o.insert(QStringLiteral("value"), *value);
    return o;
}

namespace {
namespace bookingkey {
// A booking's keys, numbered as in bookingKeys().
enum : int {
    // Each number is the index of its key in bookingKeys(). Adding or moving a key means changing
    // both lists at the same position, otherwise fields are read under the wrong name.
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
} // namespace bookingkey

const KeySet &bookingKeys()
{
    // The static local is built once on the first call and then shared by every later
    // Booking::fromJson.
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
    using namespace bookingkey;
    // Bookings come by the thousand, with many optional keys: their keys are read once.
    const KeyedFields f(o, bookingKeys());
    Booking b;
    b.id = requiredString(f, kId);
    b.number = requiredInt(f, kNumber);
    b.unitId = requiredString(f, kUnitId);
    // A missing unit name becomes an empty text rather than an error.
    b.unitName = optionalString(f, kUnitName).value_or(QString());
    b.checkIn = requiredString(f, kCheckIn);
    b.checkOut = requiredString(f, kCheckOut);
    b.guests = requiredInt(f, kGuests);
    b.periods = requiredInt(f, kPeriods);
    b.totalMinor = requiredNumber(f, kTotalMinor);
    // Without a list price the total stands in for it, so a booking with no discount shows the
    // same figure twice.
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
    // The source is kept in a local because it must be compared before it is moved into b.source.
    std::optional<QString> source = optionalString(f, kSource);
    // Only a source actually sent as OWNER counts, not the INSTANT default.
    b.commissionFree = source == QLatin1String("OWNER");
    b.source = source ? std::move(*source) : QStringLiteral("INSTANT");
    b.cancellationPolicy = optionalString(f, kCancellationPolicy);
    b.depositRefunded = flagWhenTrue(f, kDepositRefunded);
    b.commissionMinor = numberOr(f, kCommissionMinor, 0);
    // A waived commission also makes the booking free, and the OR keeps a freedom already set by
    // an OWNER source.
    b.commissionFree = flagWhenTrue(f, kCommissionWaived) || b.commissionFree;
    return b;
}

qint64 Booking::netMinor() const
{
    // Example: a total of 10000 with a commission of 1500 gives 8500, and a commission-free
    // booking keeps its 10000. A commission above the total gives a negative net.
    if (commissionFree)
        return totalMinor;
    // Wraps instead of overflowing on absurd amounts.
    return qint64(quint64(totalMinor) - quint64(commissionMinor));
}

QString Booking::guestLabel() const
{
    // A name made only of spaces counts as missing. The phone is used whenever present, even when
    // empty. Otherwise the label is the booking number, as #42 for number 42.
    if (guestName && !guestName->trimmed().isEmpty())
        return *guestName;
    if (guestPhone)
        return *guestPhone;
    return QLatin1Char('#') + QString::number(number);
}

namespace {
namespace housekeepingkey {
// Numbered in the order of housekeepingKeys().
enum : int { kClean, kCleaning, kDirty, kMaintenance };
} // namespace housekeepingkey

namespace unitkey {
// A unit's keys, numbered as in unitKeys().
enum : int {
    kId,
    kName,
    kCategory,
    kMaxGuests,
    kQuantity,
    kPriceMinor,
    kMinNights,
    kBookingMode,
    kActive,
    kDescription,
    kAddress,
    kPhotos,
    kHousekeeping,
    kAmenities,
    kRules,
    kBaseGuests,
    kExtraGuestFeeMinor,
    kWeeklyDiscountBp,
    kTaxPerGuestNightMinor,
    kDescriptionI18n,
    kNameI18n
};
} // namespace unitkey

const KeySet &housekeepingKeys()
{
    static const KeySet keys{"clean", "cleaning", "dirty", "maintenance"};
    return keys;
}

const KeySet &unitKeys()
{
    static const KeySet keys{"id",
                             "name",
                             "category",
                             "maxGuests",
                             "quantity",
                             "priceMinor",
                             "minNights",
                             "bookingMode",
                             "active",
                             "description",
                             "address",
                             "photos",
                             "housekeeping",
                             "amenities",
                             "rules",
                             "baseGuests",
                             "extraGuestFeeMinor",
                             "weeklyDiscountBp",
                             "taxPerGuestNightMinor",
                             "descriptionI18n",
                             "nameI18n"};
    return keys;
}
} // namespace

Housekeeping Housekeeping::fromJson(const QJsonObject &o)
{
    using namespace housekeepingkey;
    const KeyedFields f(o, housekeepingKeys());
    Housekeeping h;
    // Once a housekeeping object is present, all four counts are required.
    h.clean = requiredInt(f, kClean);
    h.cleaning = requiredInt(f, kCleaning);
    h.dirty = requiredInt(f, kDirty);
    h.maintenance = requiredInt(f, kMaintenance);
    return h;
}

Housekeeping Housekeeping::fromValue(const QJsonValue &v)
{
    // A missing or null value gives a default-constructed Housekeeping. Any other value that is
    // not an object is an error.
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isObject())
        throw FormatError(QStringLiteral("housekeeping: expected an object"));
    return fromJson(v.toObject());
}

StayUnit StayUnit::fromJson(const QJsonObject &o)
{
    using namespace unitkey;
    // Read through unitKeys(), whose order must match the unitkey enum above.
    const KeyedFields f(o, unitKeys());
    StayUnit u;
    u.id = requiredString(f, kId);
    u.name = requiredString(f, kName);
    u.category = requiredString(f, kCategory);
    u.maxGuests = requiredInt(f, kMaxGuests);
    u.quantity = requiredInt(f, kQuantity);
    u.priceMinor = requiredNumber(f, kPriceMinor);
    u.minNights = requiredInt(f, kMinNights);
    u.bookingMode = requiredString(f, kBookingMode);
    u.active = requiredBool(f, kActive);
    u.description = optionalString(f, kDescription);
    u.address = optionalString(f, kAddress);
    u.photos = stringsOrEmpty(f, kPhotos);
    // A unit without housekeeping still parses; see Housekeeping::fromValue.
    u.housekeeping = Housekeeping::fromValue(value(f, kHousekeeping));
    u.amenities = stringsOrEmpty(f, kAmenities);
    u.rules = readAll<RuleSel>(objectsOrEmpty(f, kRules));
    u.baseGuests = optionalNumber(f, kBaseGuests);
    u.extraGuestFeeMinor = numberOr(f, kExtraGuestFeeMinor, 0);
    u.weeklyDiscountBp = numberOr(f, kWeeklyDiscountBp, 0);
    u.taxPerGuestNightMinor = numberOr(f, kTaxPerGuestNightMinor, 0);
    u.descriptionI18n = stringsByKeyOrEmpty(f, kDescriptionI18n);
    // The names by language are kept beside the plain name so that nameFor can choose between
    // them.
    u.nameI18n = stringMap(value(f, kNameI18n));
    return u;
}

QString StayUnit::nameFor(const QString &lang) const
{
    return localizedName(name, nameI18n, lang);
}

namespace {
namespace summarykey {
// The summary's keys, numbered as in summaryKeys().
enum : int {
    kDate,
    kArrivals,
    kDepartures,
    kOccupiedUnits,
    kTotalUnits,
    kOccupancyBp,
    kPendingRequests,
    kNewBookings,
    kMonthRevenueMinor,
    kMonthCashReceivedMinor,
    kTodayReceivedMinor,
    kOwnerCancellations,
    kHousekeeping
};
} // namespace summarykey

const KeySet &summaryKeys()
{
    static const KeySet keys{"date",
                             "arrivals",
                             "departures",
                             "occupiedUnits",
                             "totalUnits",
                             "occupancyBp",
                             "pendingRequests",
                             "newBookings",
                             "monthRevenueMinor",
                             "monthCashReceivedMinor",
                             "todayReceivedMinor",
                             "ownerCancellations",
                             "housekeeping"};
    return keys;
}
} // namespace

Summary Summary::fromJson(const QJsonObject &o)
{
    using namespace summarykey;
    // Read through summaryKeys(), whose order must match the summarykey enum above.
    const KeyedFields f(o, summaryKeys());
    Summary s;
    s.date = requiredString(f, kDate);
    s.arrivals = requiredInt(f, kArrivals);
    s.departures = requiredInt(f, kDepartures);
    s.occupiedUnits = requiredInt(f, kOccupiedUnits);
    requiredInt(f, kTotalUnits);
    s.occupancyBp = requiredInt(f, kOccupancyBp);
    s.pendingRequests = requiredInt(f, kPendingRequests);
    s.newBookings = requiredInt(f, kNewBookings);
    s.monthRevenueMinor = requiredNumber(f, kMonthRevenueMinor);
    s.monthCashReceivedMinor = numberOr(f, kMonthCashReceivedMinor, 0);
    s.todayReceivedMinor = numberOr(f, kTodayReceivedMinor, 0);
    // The cancellation counts sit in a nested object read with objectOrEmpty, and each count falls
    // back to the 0 passed to numberOr.
    const QJsonObject cancels = objectOrEmpty(f, kOwnerCancellations);
    s.ownerCancellationsTotal = json::numberOr(cancels, "total", 0);
    s.ownerCancellations30Days = json::numberOr(cancels, "last30Days", 0);
    // The summary's housekeeping follows the same missing-or-null rule as a unit's.
    s.housekeeping = Housekeeping::fromValue(value(f, kHousekeeping));
    return s;
}

qint64 Summary::occupancyPercent() const
{
    // Written without adding 50 first so that no value can overflow.
    const qint64 whole = occupancyBp / 100;
    // Integer division truncates toward zero and the remainder keeps the sign of occupancyBp, so
    // halves round away from zero: 7250 gives 73, 7249 gives 72 and -7250 gives -73.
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
    // A missing display name reads as empty, and a missing status reads as ACTIVE.
    p.displayName = stringOr(o, "displayName", QString());
    // Read from the raw value with stringMap, as with the unit names.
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
    // A missing wilaya code becomes an empty text, and the status again defaults to ACTIVE.
    p.wilayaCode = stringOr(o, "wilayaCode", QString());
    p.status = stringOr(o, "status", QStringLiteral("ACTIVE"));
    p.address = optionalString(o, "address");
    // The coordinates stay none when absent, so a missing position is told apart from a position
    // at zero.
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
    // The unlock's end instant is required, unlike the optional name and phone.
    g.until = requiredInstant(o, "until");
    return g;
}

namespace {
namespace blockkey {
// A block's keys, numbered as in blockKeys().
enum : int { kId, kFrom, kDateFrom, kTo, kDateTo, kUnits, kReason };
} // namespace blockkey

// The key order here must match the blockkey enum above.
const KeySet &blockKeys()
{
    static const KeySet keys{"id", "from", "dateFrom", "to", "dateTo", "units", "reason"};
    return keys;
}
} // namespace

StayBlock StayBlock::fromJson(const QJsonObject &o)
{
    using namespace blockkey;
    const KeyedFields f(o, blockKeys());
    StayBlock b;
    b.id = requiredString(f, kId);
    // Either spelling is accepted, and from wins when present. When neither is sent, the required
    // read falls on dateFrom. The end date is chosen the same way from to and dateTo.
    b.from = requiredString(f, present(f, kFrom) ? kFrom : kDateFrom);
    b.to = requiredString(f, present(f, kTo) ? kTo : kDateTo);
    b.units = requiredNumber(f, kUnits);
    b.reason = optionalString(f, kReason);
    return b;
}
