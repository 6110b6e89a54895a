/*
 * Keeps sign-in state in memory: pending code challenges, access and refresh tokens keyed by their
 * text, and a two-way map between phones and user ids. requestCode stores a challenge and
 * announces its code, and verify consumes it, creates a user for a new phone and calls issue.
 * issue files an access token and a refresh token under one session id. refresh spends a refresh
 * token for a new pair in the same session, while logout, endSessionsOf and endAllSessions remove
 * tokens by session, by user or all at once. Every expiry is compared against the injected clock.
 */
#include "dev_server/sign_in.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace devserver {

namespace {
// Eight 32-bit words from the system generator give 32 bytes, that is 64 hex characters; callers
// that need shorter ids take the first 16.
QString randomToken()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof(words)).toHex());
}

Refusal unauthorized(const char *code)
{
    return Refusal{401, QString::fromLatin1(code), QStringLiteral("sign in again")};
}

// The international form of an Algerian number written locally ("0555 12 34 56").
QString international(const QString &phone)
{
    // Spaces are removed first, so "0555 12 34 56" becomes "0555123456", matches and yields
    // "+213555123456"; any other text, such as "+213 555 ...", comes back only without its spaces.
    QString digits = phone;
    digits.remove(QLatin1Char(' '));
    static const QRegularExpression local(QStringLiteral("^0([0-9]{9})$"));
    const QRegularExpressionMatch m = local.match(digits);
    return m.hasMatch() ? QStringLiteral("+213") + m.captured(1) : digits;
}
} // namespace

SignIn::SignIn(Clock clock, Options options, std::function<void(const QString &)> announce)
    : m_clock(std::move(clock)), m_options(std::move(options)), m_announce(std::move(announce))
{}

QJsonObject SignIn::methods()
{
    return {{QStringLiteral("verification"), QStringLiteral("otp")},
            {QStringLiteral("phoneChange"), true},
            {QStringLiteral("emergency"), QJsonObject{{QStringLiteral("active"), false}}},
            {QStringLiteral("environment"), QStringLiteral("development")}};
}

QJsonObject SignIn::requestCode(const QString &phone)
{
    // After normalising, a number must be 6 to 15 digits with an optional leading plus.
    static const QRegularExpression plausible(QStringLiteral("^\\+?[0-9]{6,15}$"));
    const QString number = international(phone.trimmed());
    if (!plausible.match(number).hasMatch())
        throw Refusal{400, QStringLiteral("PHONE_INVALID"), QStringLiteral("not a phone number")};
    const QString code = newCode();
    const QString id = QStringLiteral("ch-") + randomToken().left(16);
    // The challenge expires codeLifetime after the clock's current time; resendAfterSeconds is
    // reported but not enforced here.
    m_challenges.insert(
        id, Challenge{number, code, m_clock().addSecs(m_options.codeLifetime.count()), 0});
    m_announce(QStringLiteral("[dev] code for %1: %2").arg(number, code));
    return {{QStringLiteral("challengeId"), id},
            {QStringLiteral("phone"), number},
            {QStringLiteral("resendAfterSeconds"), 30},
            {QStringLiteral("devSms"), true}};
}

QJsonObject SignIn::verify(const QString &challengeId, const QString &code)
{
    auto it = m_challenges.find(challengeId);
    // Unknown and expired challenges are refused with the same code; an expired one is not removed
    // here.
    if (it == m_challenges.end() || it->expires < m_clock())
        throw Refusal{400, QStringLiteral("OTP_INVALID"), QStringLiteral("ask for a new code")};
    if (it->code != code) {
        // With attempts set to 5, the fifth wrong code erases the challenge, so later tries fail
        // as unknown even with the right code.
        if (++it->wrong >= m_options.attempts)
            m_challenges.erase(it);
        throw Refusal{400, QStringLiteral("OTP_INVALID"), QStringLiteral("wrong code")};
    }
    const QString phone = it->phone;
    // A correct code consumes the challenge, so it cannot be used twice.
    m_challenges.erase(it);
    QString userId = m_userByPhone.value(phone);
    if (userId.isEmpty()) {
        // New users are numbered from the map's size: the first phone gets user-1, the second
        // user-2.
        userId = QStringLiteral("user-%1").arg(m_userByPhone.size() + 1);
        m_userByPhone.insert(phone, userId);
        m_phoneByUser.insert(userId, phone);
    }
    return issue(userId, randomToken().left(16));
}

QJsonObject SignIn::issue(const QString &userId, const QString &session)
{
    const QDateTime now = m_clock();
    const QString access = randomToken();
    const QString refresh = randomToken();
    // Both tokens share the session id, which logout later matches on.
    m_access.insert(access, Token{userId, session, now.addSecs(m_options.accessLifetime.count())});
    m_refresh.insert(refresh,
                     Token{userId, session, now.addSecs(m_options.refreshLifetime.count())});
    return {{QStringLiteral("accessToken"), access},
            {QStringLiteral("refreshToken"), refresh},
            {QStringLiteral("user"),
             QJsonObject{{QStringLiteral("id"), userId},
                         {QStringLiteral("phone"), m_phoneByUser.value(userId)}}}};
}

QJsonObject SignIn::refresh(const QString &refreshToken)
{
    // take removes the token before the check, so an expired refresh token is spent too; a missing
    // one gives a default Token whose empty userId is refused.
    const Token token = m_refresh.take(refreshToken);
    if (token.userId.isEmpty() || token.expires < m_clock())
        throw unauthorized("INVALID_REFRESH_TOKEN");
    QJsonObject session = issue(token.userId, token.session);
    // The session goes on under the same id; the user object is dropped from the reply.
    session.remove(QStringLiteral("user"));
    return session;
}

QString SignIn::bearer(const QByteArray &authorization)
{
    // Only the exact, case-sensitive prefix "Bearer " is accepted; its seven characters are
    // skipped and the rest is trimmed.
    if (!authorization.startsWith("Bearer "))
        return {};
    return QString::fromLatin1(authorization.mid(7).trimmed());
}

QString SignIn::userOf(const QByteArray &authorization) const
{
    const QString token = bearer(authorization);
    if (token.isEmpty())
        throw unauthorized("UNAUTHORIZED");
    const auto it = m_access.constFind(token);
    // An unknown token and an expired one get different codes, so the client can tell whether a
    // refresh may help.
    if (it == m_access.constEnd())
        throw unauthorized("UNAUTHORIZED");
    if (it->expires < m_clock())
        throw unauthorized("TOKEN_EXPIRED");
    return it->userId;
}

void SignIn::logout(const QByteArray &authorization)
{
    // An unknown token gives a default Token with an empty session, which no issued token carries,
    // so nothing is removed.
    const QString session = m_access.value(bearer(authorization)).session;
    // Every token of that sign-in goes, so the client cannot come back without a code.
    for (QHash<QString, Token> *tokens : {&m_access, &m_refresh}) {
        for (auto it = tokens->begin(); it != tokens->end();) {
            if (it->session == session)
                it = tokens->erase(it);
            else
                ++it;
        }
    }
}

QJsonObject SignIn::me(const QString &userId) const
{
    return {{QStringLiteral("id"), userId},
            {QStringLiteral("phone"), m_phoneByUser.value(userId)},
            {QStringLiteral("phoneVerification"), QStringLiteral("SIM_VERIFIED")},
            {QStringLiteral("phoneReassigned"), false}};
}

QString SignIn::internationalForm(const QString &phone)
{
    return international(phone);
}

QString SignIn::newCode() const
{
    // bounded(1000000) gives 0 to 999999, padded to six digits: 4217 becomes "004217".
    return m_options.fixedCode.value_or(QStringLiteral("%1").arg(
        QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0')));
}

QString SignIn::phoneOf(const QString &userId) const
{
    return m_phoneByUser.value(userId);
}

QString SignIn::userWithPhone(const QString &phone) const
{
    return m_userByPhone.value(phone);
}

void SignIn::endSessionsOf(const QString &userId)
{
    for (QHash<QString, Token> *tokens : {&m_access, &m_refresh}) {
        for (auto it = tokens->begin(); it != tokens->end();) {
            if (it->userId == userId)
                it = tokens->erase(it);
            else
                ++it;
        }
    }
}

QJsonObject SignIn::movePhone(const QString &userId, const QString &phone)
{
    // The old phone's reverse entry is dropped before the new number is set.
    m_userByPhone.remove(m_phoneByUser.value(userId));
    m_userByPhone.insert(phone, userId);
    m_phoneByUser.insert(userId, phone);
    // Other devices are signed out; this one gets a new sign-in.
    endSessionsOf(userId);
    return issue(userId, randomToken().left(16));
}

void SignIn::endAllSessions()
{
    // Challenges and users are kept; only tokens go.
    m_access.clear();
    m_refresh.clear();
}

void SignIn::removeUser(const QString &userId)
{
    endSessionsOf(userId);
    // take removes the user's entry and returns the phone, whose reverse entry is then removed.
    m_userByPhone.remove(m_phoneByUser.take(userId));
}

} // namespace devserver
