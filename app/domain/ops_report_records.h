#pragma once

#include "domain/json_read.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Back-office records of the operations endpoints: expenses, the night audit, the period report,
// the occupancy timeline and the portfolio of all the partner's properties.

struct Expense
{
    QString id;
    QString category;
    qint64 amountMinor = 0;
    QString spentOn;
    std::optional<QString> unitName;
    std::optional<QString> note;
    json::NameMap unitNameI18n;

    bool operator==(const Expense &) const = default;
    static Expense fromJson(const QJsonObject &o);
};

struct CategoryTotal
{
    QString category;
    qint64 amountMinor = 0;
    bool operator==(const CategoryTotal &) const = default;
};

struct ExpensesList
{
    qint64 totalMinor = 0;
    // In first-seen order; a category sent twice keeps its first place and its later amount.
    QList<CategoryTotal> byCategory;
    QList<Expense> expenses;

    static ExpensesList fromJson(const QJsonObject &o);
};

struct NightAudit
{
    QString date;
    bool closed = false;
    qint64 occupancyBp = 0;
    qint64 nightRevenueMinor = 0;
    qint64 cashReceivedMinor = 0;
    qint64 pendingRequests = 0;
    qint64 dirtyRooms = 0;
    qint64 openMaintenance = 0;
    qint64 urgentMaintenance = 0;
    qint64 checkedInWithoutRegistry = 0;
    QList<QJsonObject> arrivalsNotCheckedIn;
    QList<QJsonObject> overstays;
    QList<QJsonObject> unpaidDepartures;
    std::optional<QString> note;
    std::optional<QString> closedBy;

    static NightAudit fromJson(const QJsonObject &o);
};

// The report of a period: the raw reply with typed access. The named figures are checked
// while reading; `n`, `list` and `map` throw FormatError for a value of another type.
class StayReport
{
public:
    static StayReport fromJson(const QJsonObject &o);

    qint64 n(const char *key) const;
    QList<QJsonObject> list(const char *key) const;
    QJsonObject map(const char *key) const;
    const QJsonObject &raw() const { return m_raw; }

    qint64 revenueMinor() const { return m_revenueMinor; }
    qint64 expensesMinor() const { return m_expensesMinor; }
    qint64 feesMinor() const { return m_feesMinor; }
    qint64 profitMinor() const { return m_profitMinor; }
    qint64 adrMinor() const { return m_adrMinor; }
    qint64 revparMinor() const { return m_revparMinor; }
    qint64 occupancyBp() const { return m_occupancyBp; }

private:
    QJsonObject m_raw;
    qint64 m_revenueMinor = 0;
    qint64 m_expensesMinor = 0;
    qint64 m_feesMinor = 0;
    qint64 m_profitMinor = 0;
    qint64 m_adrMinor = 0;
    qint64 m_revparMinor = 0;
    qint64 m_occupancyBp = 0;
};

struct TimelineItem
{
    QString type;
    QString id;
    QString from;
    QString to;
    QString label;
    std::optional<QString> status;
    std::optional<QString> source;

    static TimelineItem fromJson(const QJsonObject &o);
    bool isBlock() const { return type == QLatin1String("BLOCK"); }
};

struct TimelineUnit
{
    QString id;
    QString name;
    QList<QList<TimelineItem>> lanes;

    static TimelineUnit fromJson(const QJsonObject &o);
};

struct Timeline
{
    QStringList days;
    QList<TimelineUnit> units;

    static Timeline fromJson(const QJsonObject &o);
};

struct PortfolioProperty
{
    QString organizationId;
    QString name;
    qint64 quantity = 0;
    qint64 todayOccupied = 0;
    qint64 todayOccupancyBp = 0;
    qint64 todayArrivals = 0;
    qint64 todayDepartures = 0;
    qint64 monthOccupancyBp = 0;
    qint64 monthRevenueMinor = 0;
    qint64 monthAdrMinor = 0;
    qint64 pendingRequests = 0;
    qint64 openConflicts = 0;
    qint64 unreadMessages = 0;
    std::optional<double> ratingAverage;

    static PortfolioProperty fromJson(const QJsonObject &o);
};

// The figures of all the partner's properties. The totals are read with the record, so their
// accessors never fail; `t` reads any other figure and may throw FormatError.
class Portfolio
{
public:
    static Portfolio fromJson(const QJsonObject &o);

    const QList<PortfolioProperty> &properties() const { return m_properties; }
    const QJsonObject &total() const { return m_total; }
    qint64 t(const char *section, const char *key) const;

    qint64 alertCount() const { return m_alertCount; }
    qint64 adrMinor() const { return m_adrMinor; }
    qint64 revenueMinor() const { return m_revenueMinor; }
    qint64 occupancyMonthBp() const { return m_occupancyMonthBp; }
    qint64 occupancyTodayBp() const { return m_occupancyTodayBp; }

private:
    QList<PortfolioProperty> m_properties;
    QJsonObject m_total;
    qint64 m_alertCount = 0;
    qint64 m_adrMinor = 0;
    qint64 m_revenueMinor = 0;
    qint64 m_occupancyMonthBp = 0;
    qint64 m_occupancyTodayBp = 0;
};
