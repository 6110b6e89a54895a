#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The partner's points: what it earned on the orders of the customers it brought, its history
// and its cash withdrawals. Amounts in minor units.

struct PointsSummary
{
    qint64 pointsMinor = 0;
    qint64 pendingPointsMinor = 0;
    qint64 customersTotal = 0;
    qint64 customersActive = 0;

    static PointsSummary fromJson(const QJsonObject &o);
};

enum class PointsEntryKind { earned, redeem, gift, payout, reversal, other };
enum class PointsService { order, delivery, trip, stay, unknown };

struct PointsEntry
{
    qint64 postingId = 0;
    PointsEntryKind kind = PointsEntryKind::other;
    PointsService service = PointsService::unknown;
    std::optional<QString> label; // up to 8 characters of the reference's id
    std::optional<qint64> refNumber;
    qint64 amountMinor = 0; // negative for debits
    QDateTime createdAt;

    static PointsEntry fromJson(const QJsonObject &o);
};

struct WithdrawalRequest
{
    QString id;
    qint64 amountMinor = 0;
    QString status; // "PAID", "REJECTED", else awaiting finance
    QDateTime createdAt;

    static WithdrawalRequest fromJson(const QJsonObject &o);
};

struct WithdrawalStatus
{
    bool enabled = false;
    std::optional<qint64> remainingLimitMinor; // none: no limit
    qint64 balanceMinor = 0;
    QList<WithdrawalRequest> requests;

    static WithdrawalStatus fromJson(const QJsonObject &o);
};
