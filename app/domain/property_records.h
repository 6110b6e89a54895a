#pragma once

#include "domain/json_read.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The selected property's records as the server sends them. Each is built once by its reader
// and never changed afterwards; a new reply gives new records.

enum class BookingStatus {
    requested,
    confirmed,
    declined,
    expired,
    cancelled,
    checkedIn,
    completed,
    noShow,
};

// Any text outside the known wire texts reads as noShow.
BookingStatus parseStatus(const QString &wire);
// Requested, confirmed and checked-in bookings take a copy of their unit.
bool occupiesUnit(BookingStatus status);

// One rule that a unit or the whole property selects.
struct RuleSel
{
    QString code;
    std::optional<QString> value;

    static RuleSel fromJson(const QJsonObject &o);
    // An empty value is left out rather than sent as "".
    QJsonObject toJson() const;
    bool operator==(const RuleSel &) const = default;
};

struct Booking
{
    QString id;
    qint64 number = 0;
    QString unitId;
    QString unitName;
    QString checkIn;
    QString checkOut;
    qint64 guests = 0;
    qint64 periods = 0;
    qint64 totalMinor = 0;
    qint64 listPriceMinor = 0;
    std::optional<QString> discountKind;
    std::optional<qint64> discountValue;
    qint64 discountMinor = 0;
    std::optional<QString> payPlan;
    std::optional<QString> originalCheckOut;
    std::optional<qint64> originalTotalMinor;
    qint64 earlyRetainedMinor = 0;
    qint64 earlyWaivedMinor = 0;
    std::optional<QString> earlyWaiveReason;
    qint64 depositMinor = 0;
    qint64 balanceDueMinor = 0;
    BookingStatus status = BookingStatus::requested;
    std::optional<QString> guestName;
    std::optional<QString> guestPhone;
    bool guestPhoneHidden = false;
    std::optional<QDateTime> guestPhoneUnlockedUntil;
    std::optional<QString> note;
    std::optional<QString> reason;
    std::optional<QDateTime> respondBy;
    std::optional<QDateTime> createdAt;
    QString source;
    std::optional<QString> cancellationPolicy;
    bool depositRefunded = false;
    qint64 commissionMinor = 0;
    bool commissionFree = false;

    static Booking fromJson(const QJsonObject &o);
    qint64 netMinor() const;
    QString guestLabel() const;
    // Screens keep a booking's row while its record is equal.
    bool operator==(const Booking &) const = default;
};

struct Housekeeping
{
    qint64 clean = 0;
    qint64 cleaning = 0;
    qint64 dirty = 0;
    qint64 maintenance = 0;

    static Housekeeping fromJson(const QJsonObject &o);
    // Absent or null gives all counts 0; anything but an object is a format error.
    static Housekeeping fromValue(const QJsonValue &v);
    bool operator==(const Housekeeping &) const = default;
};

struct StayUnit
{
    QString id;
    QString name;
    QString category;
    qint64 maxGuests = 0;
    qint64 quantity = 0;
    qint64 priceMinor = 0;
    qint64 minNights = 0;
    QString bookingMode;
    bool active = false;
    std::optional<QString> description;
    std::optional<QString> address;
    QStringList photos;
    Housekeeping housekeeping;
    QStringList amenities;
    QList<RuleSel> rules;
    std::optional<qint64> baseGuests;
    qint64 extraGuestFeeMinor = 0;
    qint64 weeklyDiscountBp = 0;
    qint64 taxPerGuestNightMinor = 0;
    json::NameMap descriptionI18n;
    json::NameMap nameI18n;

    static StayUnit fromJson(const QJsonObject &o);
    QString nameFor(const QString &lang) const;
    bool operator==(const StayUnit &) const = default;
};

struct Summary
{
    QString date;
    qint64 arrivals = 0;
    qint64 departures = 0;
    qint64 occupiedUnits = 0;
    qint64 occupancyBp = 0;
    qint64 pendingRequests = 0;
    qint64 newBookings = 0;
    qint64 monthRevenueMinor = 0;
    qint64 monthCashReceivedMinor = 0;
    qint64 todayReceivedMinor = 0;
    qint64 ownerCancellationsTotal = 0;
    qint64 ownerCancellations30Days = 0;
    Housekeeping housekeeping;

    static Summary fromJson(const QJsonObject &o);
    // Basis points to a whole percentage, halves away from zero.
    qint64 occupancyPercent() const;
    bool operator==(const Summary &) const = default;
};

struct PropertyRef
{
    QString id;
    QString displayName;
    json::NameMap displayNameI18n;
    QString status;

    static PropertyRef fromJson(const QJsonObject &o);
    QString nameFor(const QString &lang) const;
};

struct PropertyProfile
{
    QString wilayaCode;
    QString status;
    std::optional<QString> address;
    std::optional<double> lat;
    std::optional<double> lng;

    static PropertyProfile fromJson(const QJsonObject &o);
};

struct GuestPhoneUnlock
{
    qint64 number = 0;
    std::optional<QString> guestName;
    std::optional<QString> guestPhone;
    QDateTime until;

    static GuestPhoneUnlock fromJson(const QJsonObject &o);
    bool operator==(const GuestPhoneUnlock &) const = default;
};

struct StayBlock
{
    QString id;
    QString from;
    QString to; // the day after the last blocked day
    qint64 units = 0;
    std::optional<QString> reason;

    static StayBlock fromJson(const QJsonObject &o);
    bool operator==(const StayBlock &) const = default;
};
