#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The partner's rewards setting and figures as the rewards endpoint sends them. Amounts in minor
// units; numbers of any JSON kind are truncated to integers; missing values take their defaults.
// A number beyond the 64-bit range, or a tier rate outside 0 to 1 000 000 bp, is a FormatError.

// The bonus rates in basis points (10000 = 100 %).
struct RewardsTiers
{
    qint64 underHalfBp = 2000;  // rewards under half of the amount
    qint64 halfToFullBp = 4000; // half or more, but not all
    qint64 fullBp = 10000;      // all of the amount

    static RewardsTiers fromJson(const QJsonObject &o);
    // The bonus on `paidMinor` paid in rewards for an order of 100000 minor units.
    qint64 bonus(qint64 paidMinor) const;
    // "20" for 2000, "12.5" for 1250.
    static QString percent(qint64 basisPoints);
};

struct RewardsOperation
{
    QString sector; // "FOOD", "FOOD_DELIVERY", "DRIVE", "STAY"
    qint64 amountMinor = 0;
    qint64 bonusMinor = 0;
    bool bonusCapped = false;
    QString status; // "HELD", "SETTLED", "RETURNED"

    static RewardsOperation fromJson(const QJsonObject &o);
};

struct RewardsAccount
{
    bool featureEnabled = false;
    bool eligibleKind = true;
    bool enabled = false;
    int maxPercent = 100; // 1 to 100
    bool canEdit = false;
    RewardsTiers tiers;
    qint64 partnerMonthlyCapMinor = 0;
    qint64 balanceMinor = 0;
    qint64 rewardsMinor = 0;
    qint64 bonusMinor = 0;
    qint64 count = 0;
    QList<RewardsOperation> recent;

    static RewardsAccount fromJson(const QJsonObject &o);
};
