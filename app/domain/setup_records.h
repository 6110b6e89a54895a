/*
 * Plain records of the property's set-up, each built by its static fromJson from one JSON object
 * and then only held and compared. Every record except PriceDay has a defaulted operator== that
 * compares all fields in declaration order, so a new field joins the comparison without further
 * code. Fields wrapped in std::optional can be absent. Two optionals compare equal when both are
 * empty or both hold equal values. Counts and amounts are qint64 and default to zero, so a record
 * built without them reads as nothing rather than as garbage.
 */
#pragma once

#include "domain/json_read.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Records of the property's set-up: rooms, tasks, issues, staff, price rules and the calendar
// synchronisation with other channels.

struct Room
{
    QString id;
    QString name;
    qint64 quantity = 0;
    qint64 clean = 0;
    qint64 cleaning = 0;
    qint64 dirty = 0;
    qint64 maintenance = 0;
    qint64 arrivalsToday = 0;
    qint64 departuresToday = 0;

    // Two rooms are equal only when the id, the name and every count match.
    bool operator==(const Room &) const = default;
    static Room fromJson(const QJsonObject &o);
};

struct StayTask
{
    QString id;
    QString kind;
    QString title;
    QString status;
    std::optional<QString> unitName;
    std::optional<QString> assigneeName;
    bool autoCreated = false; // `auto`: the server made the task by itself
    json::NameMap unitNameI18n;

    // Compares all eight fields, including autoCreated and the per-language unit names.
    bool operator==(const StayTask &) const = default;
    static StayTask fromJson(const QJsonObject &o);
};

struct MaintenanceReport
{
    QString id;
    QString title;
    std::optional<QString> description;
    QString priority;
    QString status;
    std::optional<QString> unitName;
    // Photos keep their list order, so the same photos in another order make the records unequal.
    QStringList photos;
    std::optional<QString> reportedBy;
    json::NameMap unitNameI18n;

    bool operator==(const MaintenanceReport &) const = default;
    static MaintenanceReport fromJson(const QJsonObject &o);
};

struct StaffMember
{
    QString userId;
    std::optional<QString> phone;
    std::optional<QString> fullName;
    QString role;
    bool hasPin = false;
    bool pinLocked = false;

    bool operator==(const StaffMember &) const = default;
    static StaffMember fromJson(const QJsonObject &o);
};

struct PriceRule
{
    QString id;
    QString kind;
    std::optional<QString> label;
    std::optional<QString> from;
    std::optional<QString> to;
    // Compared as an ordered list: the same weekdays listed in another order make two rules
    // unequal.
    QList<qint64> weekdays;
    qint64 priceMinor = 0;

    static PriceRule fromJson(const QJsonObject &o);
    bool operator==(const PriceRule &) const = default;
};

struct PriceDay
{
    QString date;
    qint64 priceMinor = 0;
    std::optional<QString> rule;

    // PriceDay alone declares no equality, so two days cannot be compared with ==.
    static PriceDay fromJson(const QJsonObject &o);
};

struct IcalFeed
{
    QString id;
    QString unitId;
    QString name;
    std::optional<QString> url;
    QString platform;
    qint64 intervalMinutes = 0;
    // Defaults to true, so a feed built without this field counts as active.
    bool active = true;
    std::optional<QString> lastSyncAt;
    std::optional<QString> lastStatus;
    std::optional<QString> lastError;

    static IcalFeed fromJson(const QJsonObject &o);
    bool operator==(const IcalFeed &) const = default;
    // True only when lastStatus holds exactly "ERROR", compared case-sensitively; a feed with no
    // last status is not failing.
    bool failing() const { return lastStatus == QLatin1String("ERROR"); }
};

struct IcalSyncLog
{
    QString status;
    qint64 added = 0;
    qint64 removed = 0;
    qint64 conflicts = 0;
    std::optional<QString> error;
    QString at;

    static IcalSyncLog fromJson(const QJsonObject &o);
    bool operator==(const IcalSyncLog &) const = default;
};

struct IcalImport
{
    QString id;
    QString name;
    qint64 events = 0;
    qint64 skipped = 0;

    static IcalImport fromJson(const QJsonObject &o);
    bool operator==(const IcalImport &) const = default;
};

struct IcalExport
{
    QString id;
    QString name;
    QString path;
    std::optional<QString> lastFetchedAt;
    qint64 fetchCount = 0;

    static IcalExport fromJson(const QJsonObject &o);
    bool operator==(const IcalExport &) const = default;
};

struct IcalConflict
{
    QString id;
    QString unitName;
    QString feed;
    QString from;
    QString to;
    // Empty when the conflict names no booking number, which is distinct from a number of zero.
    std::optional<qint64> bookingNumber;
    QString status;
    json::NameMap unitNameI18n;

    static IcalConflict fromJson(const QJsonObject &o);
    bool operator==(const IcalConflict &) const = default;
};
