#include "data/auth_api.h"

#include "domain/format_error.h"

// The sign-in reply's reader, apart from the requests: the record fuzzer reads it alone.

namespace {
QString requiredText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString())
        throw FormatError(QStringLiteral("session: %1 is not text").arg(key));
    return value.toString();
}
} // namespace

SessionReply SessionReply::fromJson(const QJsonObject &json)
{
    SessionReply reply;
    reply.tokens.access = requiredText(json, QStringLiteral("accessToken"));
    reply.tokens.refresh = requiredText(json, QStringLiteral("refreshToken"));
    // The token store treats an empty token as no session at all.
    if (reply.tokens.access.isEmpty() || reply.tokens.refresh.isEmpty())
        throw FormatError(QStringLiteral("session: empty token"));
    const QJsonValue user = json.value(QLatin1String("user"));
    if (!user.isObject())
        throw FormatError(QStringLiteral("session: user is not an object"));
    reply.user.id = requiredText(user.toObject(), QStringLiteral("id"));
    reply.user.phone = requiredText(user.toObject(), QStringLiteral("phone"));
    return reply;
}
