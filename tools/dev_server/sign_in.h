#pragma once

#include "dev_server/market.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace devserver {

// Sign-in by one-time code and the tokens that follow it. The code is not sent anywhere: it is
// handed to `announce` (the server's console). Every phone number may sign in; each gets one
// user that owns the demo property.
class SignIn
{
public:
    struct Options
    {
        std::optional<QString> fixedCode; // else a random six-digit code per request
        std::chrono::seconds accessLifetime{15 * 60};
        std::chrono::seconds refreshLifetime{30 * 24 * 3600};
        std::chrono::seconds codeLifetime{5 * 60};
        int attempts = 5; // wrong codes before the challenge is dropped
    };

    SignIn(Clock clock, Options options, std::function<void(const QString &)> announce);

    static QJsonObject methods();
    QJsonObject requestCode(const QString &phone);
    QJsonObject verify(const QString &challengeId, const QString &code);
    // New access and refresh tokens for a valid refresh token; the old refresh token is spent.
    QJsonObject refresh(const QString &refreshToken);
    // The user of "Bearer <access>"; throws a 401 Refusal otherwise.
    QString userOf(const QByteArray &authorization) const;
    void logout(const QByteArray &authorization);
    QJsonObject me(const QString &userId) const;

    // For the account routes (phone change, deletion).
    // "+213" and nine digits for a number written locally; other text without its spaces.
    static QString internationalForm(const QString &phone);
    // A six-digit code: the fixed one when set, else a random one.
    QString newCode() const;
    QString phoneOf(const QString &userId) const;
    // The user who holds `phone` (international form), or an empty text.
    QString userWithPhone(const QString &phone) const;
    // Gives the user another number, ends every sign-in of the user and starts a new one.
    QJsonObject movePhone(const QString &userId, const QString &phone);
    // Forgets the user and ends every sign-in of the user.
    void removeUser(const QString &userId);
    // Ends every sign-in of every user (their next refresh is refused).
    void endAllSessions();

private:
    void endSessionsOf(const QString &userId);

    struct Challenge
    {
        QString phone;
        QString code;
        QDateTime expires;
        int wrong = 0;
    };
    struct Token
    {
        QString userId;
        QString session; // one sign-in and the refreshes that follow it
        QDateTime expires;
    };

    QJsonObject issue(const QString &userId, const QString &session);
    static QString bearer(const QByteArray &authorization);

    Clock m_clock;
    Options m_options;
    std::function<void(const QString &)> m_announce;
    QHash<QString, Challenge> m_challenges;
    QHash<QString, Token> m_access;
    QHash<QString, Token> m_refresh;
    QHash<QString, QString> m_userByPhone;
    QHash<QString, QString> m_phoneByUser;
};

} // namespace devserver
