#pragma once

#include "domain/json_read.h"
#include "domain/property_records.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The property's booking settings, the shared catalogue, and the priced previews of the front
// desk.

struct StaySettings
{
    QString cancellationPolicy;
    qint64 depositBp = 0;
    QString checkInTime;
    QString checkOutTime;

    // None unless the reply says `configured` is the boolean true.
    static std::optional<StaySettings> fromJson(const QJsonObject &o);
};

struct CatalogItem
{
    QString code;
    json::NameMap name;
    QString category;
    QString icon;
    QString valueKind;

    static CatalogItem fromJson(const QJsonObject &o);
    // The name in `lang`, else in Arabic, French, English, else the code. An empty name counts.
    QString label(const QString &lang) const;
};

struct StayCatalog
{
    QList<CatalogItem> amenities;
    QList<CatalogItem> rules;

    static StayCatalog fromJson(const QJsonObject &o);
};

struct EarlyDeparturePreview
{
    QString departure;
    QString policy;
    bool releasedRefundable = false;
    qint64 consumedNights = 0;
    qint64 releasedNights = 0;
    qint64 consumedMinor = 0;
    qint64 retainedMinor = 0;
    qint64 newTotalMinor = 0;
    qint64 paidMinor = 0;
    qint64 refundMinor = 0;
    qint64 dueMinor = 0;
    qint64 waivableMinor = 0;
    bool waived = false;

    static EarlyDeparturePreview fromJson(const QJsonObject &o);
};

struct QuoteNight
{
    QString date;
    qint64 priceMinor = 0;
    bool operator==(const QuoteNight &) const = default;
};

struct ReceptionQuote
{
    qint64 periods = 0;
    qint64 listMinor = 0;
    qint64 discountMinor = 0;
    qint64 totalMinor = 0;
    qint64 firstNightMinor = 0;
    QList<QuoteNight> nights;

    static ReceptionQuote fromJson(const QJsonObject &o);
};

// The French and English display names in force and under review.
struct NameRequests
{
    std::optional<QString> currentFr;
    std::optional<QString> currentEn;
    std::optional<QString> pending;
    std::optional<QString> pendingFr;
    std::optional<QString> pendingEn;
    std::optional<QString> lastStatus;
    std::optional<QString> lastReviewReason;

    static NameRequests fromJson(const QJsonObject &o);
};
