#pragma once

#include "domain/points_records.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

class ApiClient;

// Points and rewards of one organisation. `reference` identifies an action for the server, so a
// resend of the same action carries the same one. Failures reach the caller as ApiException.
class PointsApi
{
public:
    explicit PointsApi(ApiClient *client);

    QCoro::Task<PointsSummary> summary(QString orgId);
    // The latest 100 lines.
    QCoro::Task<QList<PointsEntry>> history(QString orgId);
    QCoro::Task<WithdrawalStatus> withdrawals(QString orgId);
    // `writeKey`: the action's one key while its outcome is unknown (none: one of its own).
    QCoro::Task<> requestWithdrawal(QString orgId, qint64 amountMinor, QString reference,
                                    QString writeKey = {});
    QCoro::Task<> gift(QString orgId, QString phone, qint64 amountMinor, QString reference,
                       QString writeKey = {});
    QCoro::Task<> redeem(QString orgId, qint64 amountMinor, QString reference,
                         QString writeKey = {});

    // The rewards account as it came (read by the rewards page).
    QCoro::Task<QJsonObject> rewards(QString orgId);
    QCoro::Task<> setRewards(QString orgId, bool enabled, int maxPercent);

private:
    ApiClient *m_client;
};
