/*
 * Each function builds a fresh QJsonObject from fixed members, with parameters that let a test
 * vary only the identifiers it checks; nothing is shared between calls, so a test may change what
 * it gets without touching the next one.
 */
#pragma once

#include <QJsonObject>
#include <QString>

// Replies of the sign-in endpoints as the server sends them.
namespace auth_fixtures {

// The tokens sit at the top level and the account under "user", so one call with no arguments
// gives a complete sign-in reply.
inline QJsonObject session(const QString &access = QStringLiteral("acc-secret-1"),
                           const QString &refresh = QStringLiteral("ref-secret-1"),
                           const QString &id = QStringLiteral("u-1"),
                           const QString &phone = QStringLiteral("+213555123456"))
{
    return QJsonObject{{QStringLiteral("accessToken"), access},
                       {QStringLiteral("refreshToken"), refresh},
                       {QStringLiteral("user"),
                        QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("phone"), phone}}}};
}

// A reverse-SMS challenge ("mode": "send_sms") with every required member.
inline QJsonObject reverseChallenge(const QString &requestId = QStringLiteral("req-1"))
{
    // Only requestId varies; every link addresses the receiver's phone and carries the smsBody
    // text, percent-encoded in the android and ios forms.
    return QJsonObject{
        {QStringLiteral("mode"), QStringLiteral("send_sms")},
        {QStringLiteral("requestId"), requestId},
        {QStringLiteral("pollToken"), QStringLiteral("poll-1")},
        {QStringLiteral("phone"), QStringLiteral("+213555123456")},
        {QStringLiteral("receiver"),
         QJsonObject{{QStringLiteral("phone"), QStringLiteral("+213770000001")},
                     {QStringLiteral("operator"), QStringLiteral("DJEZZY")}}},
        {QStringLiteral("code"), QStringLiteral("QM-4821")},
        {QStringLiteral("smsBody"), QStringLiteral("QM 4821")},
        {QStringLiteral("links"),
         QJsonObject{
             {QStringLiteral("android"), QStringLiteral("sms:+213770000001?body=QM%204821")},
             {QStringLiteral("ios"), QStringLiteral("sms:+213770000001&body=QM%204821")},
             {QStringLiteral("smsto"), QStringLiteral("smsto:+213770000001:QM 4821")}}},
        {QStringLiteral("expiresAt"), QStringLiteral("2026-12-14T15:00:00.000Z")},
    };
}

inline QJsonObject codeChallenge(const QString &challengeId = QStringLiteral("ch-1"))
{
    // resendAfterSeconds goes in as a JSON number, not a string, so a reader that expects an
    // integer gets one.
    return QJsonObject{{QStringLiteral("challengeId"), challengeId},
                       {QStringLiteral("phone"), QStringLiteral("+213555123456")},
                       {QStringLiteral("resendAfterSeconds"), 60}};
}

} // namespace auth_fixtures
