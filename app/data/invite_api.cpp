/*
 * Reads an organization's invitation and its counters, both under "organizations/<org>/invite".
 * Each reply is taken as an object and parsed by the record's own fromJson.
 */
#include "data/invite_api.h"

#include "data/api_client.h"
#include "data/wrapper_support.h"

namespace {
const QString kOrganizations = QStringLiteral("organizations");
const QString kInvite = QStringLiteral("invite");
} // namespace

InviteApi::InviteApi(ApiClient *client) : m_client(client) {}

QCoro::Task<InviteInfo> InviteApi::info(QString orgId)
{
    const QJsonValue v = co_await m_client->getJson(apiPath(kOrganizations, orgId, kInvite));
    co_return InviteInfo::fromJson(reply::object(v));
}

QCoro::Task<InviteStats> InviteApi::stats(QString orgId)
{
    // The counters' path is the invitation's path with "stats" added.
    const QJsonValue v =
        co_await m_client->getJson(apiPath(kOrganizations, orgId, kInvite, "stats"));
    co_return InviteStats::fromJson(reply::object(v));
}
