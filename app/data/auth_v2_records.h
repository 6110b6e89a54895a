#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>

// What the server offers for signing in; all false when it announced nothing.
struct AuthMethods
{
    bool reverseSms = false;
    bool phoneChange = false;
    bool emergency = false;
    bool testEnvironment = false;

    // Exact comparisons: any other value, type or a missing member gives false.
    static AuthMethods fromJson(const QJsonObject &json);
    bool operator==(const AuthMethods &) const = default;
};

// The mobile networks a reverse SMS can be sent to, in display order.
enum class Operator { Ooredoo, Mobilis, Djezzy };

QString operatorWireName(Operator op);
QString operatorDisplayName(Operator op);
// "OOREDOO", "MOBILIS", "DJEZZY"; anything else (lower case included) is Mobilis.
Operator operatorFromWire(const QJsonValue &value);

// A code was sent to the user, who types it.
struct EnterCodeChallenge
{
    QString challengeId;
    QString phone;
    int resendAfterSeconds = 0;
    bool devSms = false; // the server printed the code on its side instead of sending it

    static EnterCodeChallenge fromJson(const QJsonObject &json);
};

// The user sends a prepared SMS from the phone being verified.
struct ReverseChallenge
{
    QString requestId;
    QString pollToken;
    QString phone;
    QString receiverPhone;
    Operator op = Operator::Mobilis;
    QString code;
    QString smsBody;
    QString androidLink;
    QString iosLink;
    QString smstoLink;
    QDateTime expiresAt;
    std::chrono::seconds pollInterval{3};
    std::chrono::seconds manualAfter{120};
    bool failover = false;

    static ReverseChallenge fromJson(const QJsonObject &json);
};

using Challenge = std::variant<EnterCodeChallenge, ReverseChallenge>;

// A ReverseChallenge when `mode` is "send_sms", otherwise an EnterCodeChallenge.
Challenge parseChallenge(const QJsonObject &json);

enum class VerifyState { Pending, Verified, Consumed, Expired, Locked };

struct VerifyStatus
{
    VerifyState state = VerifyState::Pending;
    std::optional<QString> lastMismatch; // only with Pending
    std::optional<QJsonObject> session;  // only with Verified
    // The request this status answers, so that a caller can drop the answer of a request it
    // has since replaced or abandoned.
    QString requestId;

    static VerifyStatus fromJson(const QJsonObject &json);
};

// How far the server trusts the signed-in user's phone number (read from "/me").
struct PhoneTrustStatus
{
    static constexpr char kSimVerified[] = "SIM_VERIFIED";

    std::optional<QString> phone;
    QString phoneVerification = QString::fromLatin1(kSimVerified);
    bool phoneReassigned = false;

    bool partnerNeedsConfirm() const;
    static PhoneTrustStatus fromJson(const QJsonObject &json);
    bool operator==(const PhoneTrustStatus &) const = default;
};

// "+213" and nine digits in local form ("0555 12 34 56"); any other text unchanged.
QString localPhone(const QString &phone);
// Whole seconds from `now` to `deadline`, rounded up, never below 0.
qint64 secondsLeft(const QDateTime &deadline, const QDateTime &now);
// "1:15" for 75 seconds.
QString mmss(qint64 seconds);
