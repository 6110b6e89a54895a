/*
 * Reads the sign-in replies into records using strict and lenient helpers. requiredText and
 * requiredObject throw FormatError naming the record and key; optionalText and wholeNumber let an
 * absent or null member through; isTrue treats anything but a JSON true as false. Operator names
 * live in one table that is read in both directions, with Mobilis used for anything unknown. The
 * helpers at the end format phones and countdowns for display.
 */
#include "data/auth_v2_records.h"

#include "domain/format_error.h"

#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
QString requiredText(const QJsonObject &json, QLatin1String key, const char *record)
{
    const QJsonValue value = json.value(key);
    // The error text reads like "code challenge: challengeId is not text"; an absent key fails the
    // same way.
    if (!value.isString())
        throw FormatError(QStringLiteral("%1: %2 is not text").arg(QLatin1String(record), key));
    return value.toString();
}

std::optional<QString> optionalText(const QJsonObject &json, QLatin1String key, const char *record)
{
    const QJsonValue value = json.value(key);
    // Only absent or null count as missing; a present number or object still throws through
    // requiredText.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return requiredText(json, key, record);
}

// A number of whole units, truncated toward zero; `fallback` when absent or null.
qint64 wholeNumber(const QJsonObject &json, QLatin1String key, qint64 fallback, const char *record)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isDouble())
        throw FormatError(QStringLiteral("%1: %2 is not a number").arg(QLatin1String(record), key));
    // Clamped to the int range so callers may narrow to int: 4.7 gives 4, -4.7 gives -4, and 1e12
    // gives 2147483647.
    const double truncated = std::trunc(value.toDouble());
    constexpr double limit = double(std::numeric_limits<int>::max());
    return qint64(std::clamp(truncated, -limit, limit));
}

bool isTrue(const QJsonValue &value)
{
    // The string "true" or the number 1 gives false.
    return value.isBool() && value.toBool();
}

QJsonObject requiredObject(const QJsonObject &json, QLatin1String key, const char *record)
{
    const QJsonValue value = json.value(key);
    if (!value.isObject())
        throw FormatError(
            QStringLiteral("%1: %2 is not an object").arg(QLatin1String(record), key));
    return value.toObject();
}
} // namespace

AuthMethods AuthMethods::fromJson(const QJsonObject &json)
{
    AuthMethods m;
    // A QJsonValue equals the string only when it is that exact string; absence or any other type
    // gives false.
    m.reverseSms = json.value(QLatin1String("verification")) == QLatin1String("reverse_sms");
    m.phoneChange = isTrue(json.value(QLatin1String("phoneChange")));
    const QJsonValue emergency = json.value(QLatin1String("emergency"));
    // Active only when emergency is an object whose active member is JSON true.
    m.emergency =
        emergency.isObject() && isTrue(emergency.toObject().value(QLatin1String("active")));
    m.testEnvironment = json.value(QLatin1String("environment")) == QLatin1String("test");
    return m;
}

namespace {
struct OperatorNames
{
    Operator op;
    const char *wire;
    const char *display;
};
// In the order the wire names are compared.
constexpr OperatorNames kOperators[] = {{Operator::Ooredoo, "OOREDOO", "Ooredoo"},
                                        {Operator::Mobilis, "MOBILIS", "Mobilis"},
                                        {Operator::Djezzy, "DJEZZY", "Djezzy"}};

const OperatorNames &namesOf(Operator op)
{
    for (const OperatorNames &names : kOperators) {
        if (names.op == op)
            return names;
    }
    // An operator missing from the table gets Mobilis's names.
    return kOperators[1];
}
} // namespace

QString operatorWireName(Operator op)
{
    return QString::fromLatin1(namesOf(op).wire);
}

QString operatorDisplayName(Operator op)
{
    return QString::fromLatin1(namesOf(op).display);
}

Operator operatorFromWire(const QJsonValue &value)
{
    for (const OperatorNames &names : kOperators) {
        // The match is case-sensitive; a lower-case name, a non-string or an absent value gives
        // Mobilis.
        if (value == QLatin1String(names.wire))
            return names.op;
    }
    return Operator::Mobilis;
}

EnterCodeChallenge EnterCodeChallenge::fromJson(const QJsonObject &json)
{
    constexpr char record[] = "code challenge";
    EnterCodeChallenge c;
    c.challengeId = requiredText(json, QLatin1String("challengeId"), record);
    // An absent or null phone becomes empty, which OtpChallenge::from replaces with the asked
    // number.
    c.phone = optionalText(json, QLatin1String("phone"), record).value_or(QString());
    // The int cast cannot overflow, because wholeNumber already keeps the value within int.
    c.resendAfterSeconds = int(wholeNumber(json, QLatin1String("resendAfterSeconds"), 0, record));
    c.devSms = isTrue(json.value(QLatin1String("devSms")));
    return c;
}

ReverseChallenge ReverseChallenge::fromJson(const QJsonObject &json)
{
    constexpr char record[] = "reverse challenge";
    // Both nested objects are checked before any field, so a reply missing either one fails at
    // once.
    const QJsonObject receiver = requiredObject(json, QLatin1String("receiver"), record);
    const QJsonObject links = requiredObject(json, QLatin1String("links"), record);
    ReverseChallenge c;
    c.requestId = requiredText(json, QLatin1String("requestId"), record);
    c.pollToken = requiredText(json, QLatin1String("pollToken"), record);
    c.phone = requiredText(json, QLatin1String("phone"), record);
    c.receiverPhone = requiredText(receiver, QLatin1String("phone"), record);
    c.op = operatorFromWire(receiver.value(QLatin1String("operator")));
    c.code = requiredText(json, QLatin1String("code"), record);
    c.smsBody = requiredText(json, QLatin1String("smsBody"), record);
    c.androidLink = requiredText(links, QLatin1String("android"), record);
    c.iosLink = requiredText(links, QLatin1String("ios"), record);
    c.smstoLink = requiredText(links, QLatin1String("smsto"), record);
    c.expiresAt = QDateTime::fromString(requiredText(json, QLatin1String("expiresAt"), record),
                                        Qt::ISODateWithMs);
    // An unparseable time throws here instead of leaving an invalid deadline for secondsLeft.
    if (!c.expiresAt.isValid())
        throw FormatError(QStringLiteral("reverse challenge: expiresAt is not a date and time"));
    // Defaults to 3 seconds and is forced into 2..30: 1 becomes 2, and 90 becomes 30.
    c.pollInterval = std::chrono::seconds(std::clamp<qint64>(
        wholeNumber(json, QLatin1String("pollIntervalSeconds"), 3, record), 2, 30));
    // Defaults to 120 seconds and has no bounds, unlike the poll interval.
    c.manualAfter =
        std::chrono::seconds(wholeNumber(json, QLatin1String("manualAfterSeconds"), 120, record));
    c.failover = isTrue(json.value(QLatin1String("failover")));
    return c;
}

Challenge parseChallenge(const QJsonObject &json)
{
    // Only the mode send_sms selects the reverse form; any other mode, or none, reads as
    // enter-code.
    if (json.value(QLatin1String("mode")) == QLatin1String("send_sms"))
        return ReverseChallenge::fromJson(json);
    return EnterCodeChallenge::fromJson(json);
}

VerifyStatus VerifyStatus::fromJson(const QJsonObject &json)
{
    constexpr char record[] = "verification status";
    const QJsonValue status = json.value(QLatin1String("status"));
    VerifyStatus s;
    if (status == QLatin1String("VERIFIED")) {
        s.state = VerifyState::Verified;
        const QJsonValue session = json.value(QLatin1String("session"));
        // A missing or null session is allowed; one that is present but not an object throws.
        if (!session.isUndefined() && !session.isNull())
            s.session = requiredObject(json, QLatin1String("session"), record);
    } else if (status == QLatin1String("CONSUMED")) {
        s.state = VerifyState::Consumed;
    } else if (status == QLatin1String("EXPIRED")) {
        s.state = VerifyState::Expired;
    } else if (status == QLatin1String("LOCKED")) {
        s.state = VerifyState::Locked;
    } else {
        // Any other status, including none, keeps the default state and reads the last mismatch if
        // there is one.
        s.lastMismatch = optionalText(json, QLatin1String("lastMismatch"), record);
    }
    return s;
}

bool PhoneTrustStatus::partnerNeedsConfirm() const
{
    // Nothing needs confirming without a phone or after a reassignment; otherwise any verification
    // other than kSimVerified does.
    if (phoneReassigned || !phone)
        return false;
    return phoneVerification != QLatin1String(kSimVerified);
}

PhoneTrustStatus PhoneTrustStatus::fromJson(const QJsonObject &json)
{
    constexpr char record[] = "profile";
    PhoneTrustStatus s;
    s.phone = optionalText(json, QLatin1String("phone"), record);
    // An absent or null value keeps phoneVerification at its default.
    if (const auto verification = optionalText(json, QLatin1String("phoneVerification"), record))
        s.phoneVerification = *verification;
    s.phoneReassigned = isTrue(json.value(QLatin1String("phoneReassigned")));
    return s;
}

QString localPhone(const QString &phone)
{
    static const QRegularExpression international(
        QRegularExpression::anchoredPattern(QStringLiteral("\\+213([0-9]{9})")));
    const QRegularExpressionMatch m = international.match(phone);
    // Anything but +213 followed by exactly nine digits comes back unchanged.
    if (!m.hasMatch())
        return phone;
    const QString digits = m.captured(1);
    // +213555000111 gives the digits 555000111 and the text 0555 00 01 11.
    return QLatin1Char('0') + digits.left(3) + QLatin1Char(' ') + digits.mid(3, 2) +
           QLatin1Char(' ') + digits.mid(5, 2) + QLatin1Char(' ') + digits.mid(7, 2);
}

qint64 secondsLeft(const QDateTime &deadline, const QDateTime &now)
{
    const qint64 ms = now.msecsTo(deadline);
    if (ms <= 0)
        return 0;
    // Rounded up to whole seconds: 1500 ms gives 2 and 1 ms gives 1, so zero shows only once the
    // deadline has passed.
    return (ms + 999) / 1000;
}

QString mmss(qint64 seconds)
{
    // Minutes are unpadded and seconds padded to two digits: 125 gives 2:05, and 3600 gives 60:00.
    return QString::number(seconds / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
