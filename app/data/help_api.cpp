/*
 * Reads and posts an organization's help requests, both at "organizations/<org>/help-requests".
 * The state is taken from the reply object by HelpState::fromJson.
 */
#include "data/help_api.h"

#include "data/api_client.h"
#include "data/wrapper_support.h"

namespace {
QString helpPath(const QString &orgId)
{
    return apiPath(QStringLiteral("organizations"), orgId, QStringLiteral("help-requests"));
}
} // namespace

HelpApi::HelpApi(ApiClient *client) : m_client(client) {}

QCoro::Task<HelpState> HelpApi::load(QString orgId)
{
    const QJsonValue value = co_await m_client->getJson(helpPath(orgId));
    co_return HelpState::fromJson(reply::object(value));
}

QCoro::Task<> HelpApi::send(QString orgId, QString topic, QString message, QString writeKey)
{
    const QJsonObject body{{QStringLiteral("topic"), topic}, {QStringLiteral("message"), message}};
    // The reply is not read. writeKey, empty by default, is passed to postJson with its third
    // argument set to true.
    co_await m_client->postJson(helpPath(orgId), body, true, writeKey);
}
