/*
 * Turns the server's sign-in replies into a stored session and back. requestOtp and verifyOtp post
 * to the auth endpoints, adoptSession parses a session reply whole and then writes tokens and
 * profile into the ApiClient's token store, and restoredUser reads them back. logout and
 * clearSession empty that store. v2 builds the newer sign-in client on demand, over a V2Transport
 * that shares the same ApiClient and translates its ApiException into AuthV2Exception.
 */
#include "data/auth_api.h"

#include "data/api_client.h"
#include "data/api_exception.h"
#include "domain/format_error.h"

#include <QPointer>

namespace {
// Profile keys: restoredUser requires both, and adoptSession writes both.
const QString kId = QStringLiteral("id");
const QString kPhone = QStringLiteral("phone");

// Serves the sign-in client over ApiClient, turning its failures into AuthV2Exception.
class V2Transport : public AuthV2Transport
{
public:
    explicit V2Transport(ApiClient *client) : m_client(client) {}

    QCoro::Task<QJsonValue> get(QString path) override
    {
        ApiClient *client = live();
        // The await sits inside the try so an ApiException thrown while the request runs is caught
        // and rethrown as AuthV2Exception with the same status and code; its message and details
        // are dropped.
        try {
            const QJsonValue reply = co_await client->getJson(path, {}, false);
            co_return reply;
        } catch (const ApiException &e) {
            throw AuthV2Exception(e.status, e.code);
        }
    }

    QCoro::Task<QJsonObject> post(QString path, QJsonObject body, bool auth) override
    {
        // auth is handed on to postJson unchanged, and the await again sits inside the try for the
        // same translation.
        ApiClient *client = live();
        try {
            const QJsonObject reply = co_await client->postJson(path, body, auth);
            co_return reply;
        } catch (const ApiException &e) {
            throw AuthV2Exception(e.status, e.code);
        }
    }

private:
    // m_client is a QPointer, so once the ApiClient is destroyed it reads null and requests fail
    // as a network failure with status 0, without reaching the client.
    ApiClient *live() const
    {
        if (!m_client)
            throw AuthV2Exception(0, QStringLiteral("NETWORK"));
        return m_client;
    }

    QPointer<ApiClient> m_client;
};
} // namespace

OtpChallenge OtpChallenge::from(const EnterCodeChallenge &challenge, const QString &askedPhone)
{
    return OtpChallenge{challenge.challengeId,
                        challenge.phone.isEmpty() ? askedPhone : challenge.phone,
                        challenge.resendAfterSeconds, challenge.devSms};
}

AuthApi::AuthApi(ApiClient *client) : m_client(client) {}

std::optional<SessionUser> AuthApi::restoredUser() const
{
    TokenStore *store = m_client->tokenStore();
    const auto profile = store->profile();
    // Tokens alone, or a profile missing either key, count as no session.
    if (!store->tokens() || !profile || !profile->contains(kId) || !profile->contains(kPhone))
        return std::nullopt;
    return SessionUser{profile->value(kId), profile->value(kPhone)};
}

void AuthApi::clearSession()
{
    TokenStore *store = m_client->tokenStore();
    // Writes only when something is stored, so clearing an empty store changes nothing.
    if (store->tokens() || store->profile())
        store->write(std::nullopt);
}

QCoro::Task<OtpChallenge> AuthApi::requestOtp(QString phone)
{
    const QJsonObject body{{kPhone, phone}};
    const QJsonObject reply =
        co_await m_client->postJson(QStringLiteral("/auth/otp/request"), body, false);
    const EnterCodeChallenge challenge = EnterCodeChallenge::fromJson(reply);
    // The asked number is passed along so a reply without a phone still names where the code went.
    const OtpChallenge otp = OtpChallenge::from(challenge, phone);
    co_return otp;
}

QCoro::Task<SessionUser> AuthApi::verifyOtp(QString challengeId, QString code)
{
    const QJsonObject body{{QStringLiteral("challengeId"), challengeId},
                           {QStringLiteral("code"), code}};
    const QJsonObject reply =
        co_await m_client->postJson(QStringLiteral("/auth/otp/verify"), body, false);
    const SessionUser user = adoptSession(reply);
    co_return user;
}

SessionUser AuthApi::adoptSession(const QJsonObject &session)
{
    const SessionReply reply = SessionReply::fromJson(session);
    TokenStore *store = m_client->tokenStore();
    store->write(reply.tokens);
    store->writeProfile({{kId, reply.user.id}, {kPhone, reply.user.phone}});
    return reply.user;
}

QCoro::Task<PhoneTrustStatus> AuthApi::meStatus()
{
    const QJsonValue reply = co_await m_client->getJson(QStringLiteral("/me"));
    if (!reply.isObject())
        throw FormatError(QStringLiteral("profile: reply is not an object"));
    const PhoneTrustStatus status = PhoneTrustStatus::fromJson(reply.toObject());
    co_return status;
}

QCoro::Task<> AuthApi::logout()
{
    TokenStore *store = m_client->tokenStore();
    try {
        co_await m_client->postNoContent(QStringLiteral("/auth/logout"));
    } catch (const ApiException &) {
        // Signed out locally all the same.
    } catch (...) {
        store->write(std::nullopt);
        throw;
    }
    // Reached both after success and after the swallowed ApiException.
    store->write(std::nullopt);
}

AuthV2Api *AuthApi::v2()
{
    // Built on the first call and kept for the life of this AuthApi, so the returned pointer stays
    // valid until then; the transport gets the same client pointer.
    if (!m_v2)
        m_v2 = std::make_unique<AuthV2Api>(std::make_shared<V2Transport>(m_client));
    return m_v2.get();
}
