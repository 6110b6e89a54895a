/*
 * Sends one organisation's points and rewards requests through the shared ApiClient and reads each
 * reply into the points records. Reads use getJson, or getRead for the history; withdrawal, gift
 * and redemption each post a body of amount and reference with the caller's write key, and the
 * rewards settings are replaced whole with a PUT. Every call here throws whatever the client
 * throws, since nothing is caught.
 */
#include "data/points_api.h"

#include "data/api_client.h"
#include "data/aside_read.h"
#include "data/wrapper_support.h"

namespace {
// Every points path starts with organizations, the id and points, with any further segments
// appended in order, e.g. pointsPath(org, "withdrawals").
template <typename... Rest> QString pointsPath(const QString &orgId, const Rest &...rest)
{
    return apiPath(QStringLiteral("organizations"), orgId, QStringLiteral("points"), rest...);
}

// Rewards live beside points under the organisation, not under the points path.
QString rewardsPath(const QString &orgId)
{
    return apiPath(QStringLiteral("organizations"), orgId, QStringLiteral("rewards"));
}

// Body keys shared by the withdrawal, gift and redemption bodies, so the three stay spelled alike.
const QString kAmountMinor = QStringLiteral("amountMinor");
const QString kReference = QStringLiteral("reference");
} // namespace

PointsApi::PointsApi(ApiClient *client) : m_client(client) {}

QCoro::Task<PointsSummary> PointsApi::summary(QString orgId)
{
    const QJsonValue v = co_await m_client->getJson(pointsPath(orgId));
    co_return PointsSummary::fromJson(reply::object(v));
}

QCoro::Task<QList<PointsEntry>> PointsApi::history(QString orgId)
{
    // The query caps the reply at 100 lines; the lambda reads the reply value as the list of
    // entries.
    const QueryPairs query{{QStringLiteral("limit"), QStringLiteral("100")}};
    co_return co_await getRead<QList<PointsEntry>>(
        m_client, pointsPath(orgId, "history"), query,
        [](const QJsonValue &v) { return reply::list<PointsEntry>(v); });
}

QCoro::Task<WithdrawalStatus> PointsApi::withdrawals(QString orgId)
{
    const QJsonValue v = co_await m_client->getJson(pointsPath(orgId, "withdrawals"));
    co_return WithdrawalStatus::fromJson(reply::object(v));
}

QCoro::Task<> PointsApi::requestWithdrawal(QString orgId, qint64 amountMinor, QString reference,
                                           QString writeKey)
{
    const QJsonObject body{{kAmountMinor, amountMinor}, {kReference, reference}};
    co_await m_client->postJson(pointsPath(orgId, "withdrawals"), body, true, writeKey);
}

QCoro::Task<> PointsApi::gift(QString orgId, QString phone, qint64 amountMinor, QString reference,
                              QString writeKey)
{
    // A gift carries the receiving phone as given, ahead of the same amount and reference as the
    // other two actions.
    const QJsonObject body{
        {QStringLiteral("phone"), phone}, {kAmountMinor, amountMinor}, {kReference, reference}};
    co_await m_client->postJson(pointsPath(orgId, "gifts"), body, true, writeKey);
}

QCoro::Task<> PointsApi::redeem(QString orgId, qint64 amountMinor, QString reference,
                                QString writeKey)
{
    const QJsonObject body{{kAmountMinor, amountMinor}, {kReference, reference}};
    co_await m_client->postJson(pointsPath(orgId, "redeem"), body, true, writeKey);
}

QCoro::Task<QJsonObject> PointsApi::rewards(QString orgId)
{
    const QJsonValue v = co_await m_client->getJson(rewardsPath(orgId));
    // The object is returned unread, for the rewards page to interpret.
    co_return reply::object(v);
}

QCoro::Task<> PointsApi::setRewards(QString orgId, bool enabled, int maxPercent)
{
    // Both settings are sent together, as given: maxPercent is not range-checked here.
    const QJsonObject body{{QStringLiteral("enabled"), enabled},
                           {QStringLiteral("maxPercent"), maxPercent}};
    co_await m_client->putJson(rewardsPath(orgId), body);
}
