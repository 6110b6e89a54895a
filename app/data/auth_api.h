#pragma once

#include "data/auth_v2_api.h"
#include "data/token_store.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

class ApiClient;

// The signed-in user as the server gives it (phone in international form).
struct SessionUser
{
    QString id;
    QString phone;
    bool operator==(const SessionUser &) const = default;
};

// A one-time code being answered.
struct OtpChallenge
{
    QString challengeId;
    QString phone; // the number the code went to
    int resendAfterSeconds = 0;
    bool devSms = false; // the server printed the code on its side; the login screen hints at it

    // The challenge's own phone, else the number the code was asked for.
    static OtpChallenge from(const EnterCodeChallenge &challenge, const QString &askedPhone);
};

// The sign-in reply {accessToken, refreshToken, user: {id, phone}}, read whole.
struct SessionReply
{
    Tokens tokens;
    SessionUser user;

    // Throws FormatError unless every member is there with its type (tokens not empty).
    static SessionReply fromJson(const QJsonObject &json);
};

// Sign-in requests over the shared ApiClient, and the session they store in its token store.
class AuthApi
{
public:
    explicit AuthApi(ApiClient *client);

    ApiClient *client() const { return m_client; }

    // The stored user when the store holds tokens and a profile with both "id" and "phone".
    std::optional<SessionUser> restoredUser() const;
    // Drops a stored session (tokens and profile) that cannot be used.
    void clearSession();

    QCoro::Task<OtpChallenge> requestOtp(QString phone);
    QCoro::Task<SessionUser> verifyOtp(QString challengeId, QString code);
    // Reads the whole reply first, so a malformed one stores nothing; then tokens and profile.
    SessionUser adoptSession(const QJsonObject &session);
    QCoro::Task<PhoneTrustStatus> meStatus();
    // Tells the server, then clears the stored session whatever the outcome. An ApiException is
    // swallowed; any other failure passes through after the session has been cleared.
    QCoro::Task<> logout();

    // The sign-in protocol client over the same ApiClient, made on first use.
    AuthV2Api *v2();

private:
    ApiClient *m_client;
    std::unique_ptr<AuthV2Api> m_v2;
};
