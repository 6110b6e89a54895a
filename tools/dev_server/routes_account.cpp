// The account routes: phone change (code or reverse SMS), account deletion, registration of a
// property for review, and the update manifest.
#include "dev_server/dev_server.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace devserver {

namespace {

// A reverse SMS "arrives" this long after the challenge was made: nobody can send one here.
constexpr int kSmsArrivesAfterSeconds = 5;
// Both kinds of challenge live ten minutes from their creation; a reverse SMS is therefore
// accepted only between its fifth second and its tenth minute.
constexpr int kChallengeLifetimeSeconds = 10 * 60;
// Wrong guesses allowed per code challenge: the fifth wrong one deletes the challenge.
constexpr int kCodeAttempts = 5;
// Only registrations still in PENDING_REVIEW count toward this limit, so a rejected or suspended
// one frees a place.
constexpr int kPendingLimit = 3;
// The one receiving number that every reverse SMS challenge names, whatever operator the client
// asks for.
const QString kReceiver = QStringLiteral("+213770000001");

// Ids are the prefix plus a random 64-bit number in base 36; nothing checks them against ids
// already issued.
QString randomId(const char *prefix)
{
    return QString::fromLatin1(prefix) +
           QString::number(QRandomGenerator::system()->generate64(), 36);
}

Refusal refused(int status, const char *code, const char *message)
{
    return Refusal{status, QString::fromLatin1(code), QString::fromLatin1(message)};
}

QString textOf(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString();
}

// Accepts only the international form: +213, then 5, 6 or 7, then eight digits. A number still in
// local form (0…) fails, so callers convert it first.
bool isMobile(const QString &international)
{
    static const QRegularExpression mobile(QStringLiteral("^\\+213[567][0-9]{8}$"));
    return mobile.match(international).hasMatch();
}

// Djezzy numbers (07...) prove themselves by a reverse SMS, the others by a code.
bool byReverseSms(const QString &international)
{
    return international.startsWith(QLatin1String("+2137"));
}

// Deadlines go out in UTC with milliseconds whatever time zone the clock's value carries.
QString isoText(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

// Held by the server for as long as the routes exist: every handler below captures a reference to
// it, and a challenge or ticket outlives the request that made it.
struct DevServer::AccountState
{
    // What a pending proof of a phone number leads to.
    enum class Purpose { PhoneChange, Deletion };
    struct CodeProof
    {
        Purpose purpose;
        QString userId;
        QString phone;
        QString code;
        QDateTime expires;
        // Wrong guesses so far; takeCode compares it with kCodeAttempts.
        int wrong = 0;
    };
    struct SmsProof
    {
        Purpose purpose;
        QString userId;
        QString phone;
        QString pollToken;
        // The code with its "QM-" prefix; the SMS text and links use only the digits after it.
        QString code;
        // Before this moment polling reports the proof as pending; from it until expires the next
        // poll verifies it.
        QDateTime arrives;
        QDateTime expires;
        // Set by the first poll that verifies, so a proof yields one session or deletion decision;
        // later polls answer CONSUMED.
        bool consumed = false;
    };
    struct Registered
    {
        QString id;
        QString userId;
        QString displayName;
        QString wilayaCode;
        QString status = QStringLiteral("PENDING_REVIEW");
        // The last accepted location body, absent until the property's location is first saved.
        std::optional<QJsonObject> location;
    };

    QHash<QString, CodeProof> codes;
    QHash<QString, SmsProof> sms;
    // Points-loss tickets: ticket -> user.
    QHash<QString, QString> tickets;
    QList<Registered> properties;
    int nextProperty = 1;
    QString offeredVersion = QStringLiteral("1.0.0");
};

void DevServer::addAccountRoutes()
{
    // A fresh state on each call, so the challenges, tickets and registrations of a previous set
    // of routes are dropped.
    m_account = std::make_shared<AccountState>();
    AccountState &a = *m_account;
    SignIn &auth = m_signIn;
    // Copied so the lambdas read the current time from the same clock the tests move.
    const Clock clock = m_options.clock;
    const auto say = m_options.say;
    using Purpose = AccountState::Purpose;

    // The reply that asks the user to send an SMS for `proof`.
    const auto reverseChallenge = [](const QString &requestId, const AccountState::SmsProof &proof,
                                     const QString &op) -> QJsonObject {
        // Strips the "QM-" prefix: a code "QM-0427" gives digits "0427" and the body "QM 0427". In
        // the links %20 stands for the space; the Android form puts the body after '?', the iOS
        // form after '&'.
        const QString digits = proof.code.mid(3);
        const QString body = QStringLiteral("QM ") + digits;
        return {{QStringLiteral("mode"), QStringLiteral("send_sms")},
                {QStringLiteral("requestId"), requestId},
                {QStringLiteral("pollToken"), proof.pollToken},
                {QStringLiteral("phone"), proof.phone},
                {QStringLiteral("receiver"), QJsonObject{{QStringLiteral("phone"), kReceiver},
                                                         {QStringLiteral("operator"), op}}},
                {QStringLiteral("code"), proof.code},
                {QStringLiteral("smsBody"), body},
                {QStringLiteral("links"),
                 QJsonObject{{QStringLiteral("android"),
                              QStringLiteral("sms:%1?body=QM%20%2").arg(kReceiver, digits)},
                             {QStringLiteral("ios"),
                              QStringLiteral("sms:%1&body=QM%20%2").arg(kReceiver, digits)},
                             {QStringLiteral("smsto"),
                              QStringLiteral("smsto:%1:%2").arg(kReceiver, body)}}},
                {QStringLiteral("expiresAt"), isoText(proof.expires)},
                {QStringLiteral("pollIntervalSeconds"), 2}};
    };

    // A challenge for proving `phone`: a code printed on the console, or a reverse SMS.
    const auto challenge = [&a, &auth, clock, say,
                            reverseChallenge](Purpose purpose, const QString &userId,
                                              const QString &phone) -> QJsonObject {
        const QDateTime now = clock();
        // Numbers that do not prove themselves by SMS get a code from SignIn and a challenge
        // stored under a "pc-" id; the code only appears on the console through say.
        if (!byReverseSms(phone)) {
            const QString id = randomId("pc-");
            const QString code = auth.newCode();
            a.codes.insert(id,
                           {purpose, userId, phone, code, now.addSecs(kChallengeLifetimeSeconds)});
            say(QStringLiteral("[dev] %1 code for %2: %3")
                    .arg(purpose == Purpose::PhoneChange ? QStringLiteral("phone change")
                                                         : QStringLiteral("account deletion"),
                         phone, code));
            return {{QStringLiteral("challengeId"), id},
                    {QStringLiteral("phone"), phone},
                    {QStringLiteral("resendAfterSeconds"), 30},
                    {QStringLiteral("devSms"), true}};
        }
        const QString requestId = randomId("rs-");
        // A number below 10000 padded with zeros to four digits, so 42 becomes "0042".
        const QString digits = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000),
                                                        4, 10, QLatin1Char('0'));
        const QString body = QStringLiteral("QM ") + digits;
        AccountState::SmsProof proof{purpose,
                                     userId,
                                     phone,
                                     randomId("pt-"),
                                     QStringLiteral("QM-") + digits,
                                     now.addSecs(kSmsArrivesAfterSeconds),
                                     now.addSecs(kChallengeLifetimeSeconds)};
        // Stored under the request id; the poll token given out with it must accompany every later
        // poll or switch.
        a.sms.insert(requestId, proof);
        say(QStringLiteral("[dev] the SMS \"%1\" from %2 counts as received in %3 s")
                .arg(body, phone)
                .arg(kSmsArrivesAfterSeconds));
        return reverseChallenge(requestId, proof, QStringLiteral("DJEZZY"));
    };

    // A code proof of `purpose` for this user, checked; throws the server's refusals.
    const auto takeCode = [&a, clock](Purpose purpose, const QString &userId, const QString &id,
                                      const QString &code) {
        auto it = a.codes.find(id);
        // An unknown id, another purpose, another user and an expired challenge all give the same
        // refusal and cost no attempt. A challenge stays valid at the very instant of its
        // deadline, because only expires < now refuses it.
        if (it == a.codes.end() || it->purpose != purpose || it->userId != userId ||
            it->expires < clock())
            throw refused(400, "OTP_INVALID", "ask for a new code");
        if (it->code != code) {
            // Counting up to kCodeAttempts: wrong guesses one to four answer "wrong code", the
            // fifth erases the challenge and answers 429, and later tries then fail as unknown.
            if (++it->wrong >= kCodeAttempts) {
                a.codes.erase(it);
                throw refused(429, "OTP_LOCKED", "too many wrong codes");
            }
            throw refused(400, "OTP_INVALID", "wrong code");
        }
        // Copied before erase, which invalidates the iterator; erasing makes every code
        // single-use.
        const AccountState::CodeProof proof = *it;
        a.codes.erase(it);
        return proof;
    };

    // The state of a reverse SMS proof: none while it is pending, else the final status.
    const auto smsState = [&a, clock](Purpose purpose, const QJsonObject &body,
                                      const QString &userId) -> std::optional<QString> {
        const auto it = a.sms.find(textOf(body, "requestId"));
        // An empty userId skips the owner check: the phone-change poll has no token to take a user
        // from, so the request id and poll token alone identify it.
        if (it == a.sms.end() || it->purpose != purpose ||
            it->pollToken != textOf(body, "pollToken") ||
            (!userId.isEmpty() && it->userId != userId))
            throw refused(404, "VERIFICATION_NOT_FOUND", "no such request");
        const QDateTime now = clock();
        // Checked first so that a consumed proof never reports EXPIRED, even after its deadline.
        if (it->consumed)
            return QStringLiteral("CONSUMED");
        if (it->arrives <= now && now < it->expires) {
            it->consumed = true;
            return QStringLiteral("VERIFIED");
        }
        if (it->expires <= now)
            return QStringLiteral("EXPIRED");
        return std::nullopt;
    };

    // ---- Phone change -------------------------------------------------------------------------

    // The new number must be a mobile number that is not the account's and no one else's.
    const auto movePhone = [&auth](const QString &userId, const QString &phone) {
        // Repeated at confirmation because another account may take the number between the
        // challenge and its proof; the account's own holder passes.
        const QString holder = auth.userWithPhone(phone);
        if (!holder.isEmpty() && holder != userId)
            throw refused(409, "PHONE_IN_USE", "the number belongs to another account");
        return auth.movePhone(userId, phone);
    };
    route("POST", "auth/phone/start", [&auth, challenge](const Call &c) {
        // Converted to international form first, since isMobile only recognises that form;
        // surrounding spaces are trimmed before conversion.
        const QString phone = SignIn::internationalForm(textOf(c.body, "phone").trimmed());
        // The account's own number is confirmed the same way.
        if (!isMobile(phone))
            throw refused(400, "INVALID_PHONE", "not a mobile number");
        const QString holder = auth.userWithPhone(phone);
        if (!holder.isEmpty() && holder != c.userId)
            throw refused(409, "PHONE_IN_USE", "the number belongs to another account");
        return challenge(Purpose::PhoneChange, c.userId, phone);
    });
    route("POST", "auth/phone/confirm", [takeCode, movePhone](const Call &c) {
        const AccountState::CodeProof proof = takeCode(
            Purpose::PhoneChange, c.userId, textOf(c.body, "challengeId"), textOf(c.body, "code"));
        return movePhone(proof.userId, proof.phone);
    });
    // The reverse SMS view polls and switches network without a token.
    open("POST", "auth/verify/status", [&a, smsState, movePhone](const Call &c) {
        // No user is passed: the request is found by request id and poll token, and the session
        // goes to the user stored in the proof.
        const std::optional<QString> state = smsState(Purpose::PhoneChange, c.body, QString());
        if (!state)
            return QJsonObject{{QStringLiteral("status"), QStringLiteral("PENDING")}};
        QJsonObject reply{{QStringLiteral("status"), *state}};
        if (*state == QLatin1String("VERIFIED")) {
            // smsState has already found this request id, so operator[] looks up the existing
            // proof and inserts nothing.
            const AccountState::SmsProof &proof = a.sms[textOf(c.body, "requestId")];
            reply.insert(QStringLiteral("session"), movePhone(proof.userId, proof.phone));
        }
        return reply;
    });
    open("POST", "auth/verify/switch", [&a, reverseChallenge](const Call &c) {
        const auto it = a.sms.constFind(textOf(c.body, "requestId"));
        if (it == a.sms.constEnd() || it->pollToken != textOf(c.body, "pollToken"))
            throw refused(404, "VERIFICATION_NOT_FOUND", "no such request");
        // One receiving number serves every network here: the same request comes back.
        return reverseChallenge(it.key(), *it, textOf(c.body, "operator"));
    });

    // ---- Account deletion ---------------------------------------------------------------------

    // What stands in the way, by the last digit of the account's number: 1 is blocked, 2 has
    // points (and earns 50 more before the confirmation), any other deletes at once.
    struct Standing
    {
        QJsonArray blockers;
        qint64 points = 0;
        qint64 cancelledApplications = 0;
    };
    // Points read 250 in the preview and 300 at confirmation, so a client that accepted the
    // preview's figure is asked again.
    const auto standing = [&auth](const QString &userId, bool atConfirmation) {
        const QString phone = auth.phoneOf(userId);
        Standing s;
        if (phone.endsWith(QLatin1Char('1'))) {
            s.blockers = {QJsonObject{{QStringLiteral("code"), QStringLiteral("ACTIVE_PARTNER")}},
                          QJsonObject{{QStringLiteral("code"), QStringLiteral("PARTNER_DEBT")}}};
        } else if (phone.endsWith(QLatin1Char('2'))) {
            s.points = atConfirmation ? 300 : 250;
            s.cancelledApplications = 1;
        }
        return s;
    };
    // The console line is written before removeUser because it reads the user's number; the user's
    // registered properties go with the account.
    const auto deleteNow = [&a, &auth, say](const QString &userId) {
        say(QStringLiteral("[dev] account of %1 deleted").arg(auth.phoneOf(userId)));
        a.properties.removeIf(
            [&userId](const AccountState::Registered &p) { return p.userId == userId; });
        auth.removeUser(userId);
        return QJsonObject{{QStringLiteral("status"), QStringLiteral("DELETED")}};
    };
    // The outcome of a proven deletion request.
    const auto decide = [&a, standing, deleteNow](const QString &userId, const QJsonObject &body) {
        const Standing s = standing(userId, true);
        if (!s.blockers.isEmpty())
            return QJsonObject{{QStringLiteral("status"), QStringLiteral("BLOCKED")},
                               {QStringLiteral("blockers"), s.blockers}};
        // The accepted loss is in minor units, a hundred per point. Example: the preview shows
        // 25000; the confirmation counts 300 points, 30000 > 25000, so a ticket is issued instead
        // of deleting. A missing key counts as 0, so any account with points then gets a ticket.
        const qint64 accepted = body.value(QLatin1String("acceptPointsLossMinor")).toInteger(0);
        if (s.points * 100 > accepted) {
            const QString ticket = randomId("tk-");
            // Tickets have no deadline in this state; only finalize removes one.
            a.tickets.insert(ticket, userId);
            return QJsonObject{{QStringLiteral("status"), QStringLiteral("CONFIRM_POINTS_LOSS")},
                               {QStringLiteral("points"), s.points},
                               {QStringLiteral("ticket"), ticket}};
        }
        return deleteNow(userId);
    };
    route("POST", "me/deletion/preview", [standing](const Call &c) {
        const Standing s = standing(c.userId, false);
        // confirmWith is always PHONE; the points are given both as a count and in minor units,
        // the figure decide later compares against.
        return QJsonObject{{QStringLiteral("confirmWith"), QStringLiteral("PHONE")},
                           {QStringLiteral("forfeitPoints"), s.points},
                           {QStringLiteral("forfeitPointsMinor"), s.points * 100},
                           {QStringLiteral("cancelledApplications"), s.cancelledApplications},
                           {QStringLiteral("blockers"), s.blockers}};
    });
    route("POST", "me/deletion/start", [&auth, challenge](const Call &c) {
        const QString phone = auth.phoneOf(c.userId);
        // A deletion challenge always goes to the account's stored number, never one from the
        // body.
        if (phone.isEmpty())
            throw refused(400, "PHONE_REQUIRED", "the account has no number");
        return challenge(Purpose::Deletion, c.userId, phone);
    });
    route("POST", "me/deletion/confirm", [takeCode, decide](const Call &c) {
        const AccountState::CodeProof proof = takeCode(
            Purpose::Deletion, c.userId, textOf(c.body, "challengeId"), textOf(c.body, "code"));
        return decide(proof.userId, c.body);
    });
    route("POST", "me/deletion/status", [smsState, decide](const Call &c) {
        // Passing the caller's id makes the poll fail with 404 for a proof another user started.
        const std::optional<QString> state = smsState(Purpose::Deletion, c.body, c.userId);
        if (!state)
            return QJsonObject{{QStringLiteral("status"), QStringLiteral("PENDING")}};
        if (*state != QLatin1String("VERIFIED"))
            return QJsonObject{{QStringLiteral("status"), *state}};
        // The decision runs on the same body, so acceptPointsLossMinor can travel with the final
        // poll.
        return QJsonObject{{QStringLiteral("status"), QStringLiteral("VERIFIED")},
                           {QStringLiteral("result"), decide(c.userId, c.body)}};
    });
    route("POST", "me/deletion/finalize", [&a, deleteNow](const Call &c) {
        const QString ticket = textOf(c.body, "ticket");
        // A missing ticket reads as an empty user id, and the second test stops it from matching a
        // caller with an empty id.
        if (a.tickets.value(ticket) != c.userId || c.userId.isEmpty())
            throw refused(400, "TICKET_INVALID", "the confirmation expired");
        a.tickets.remove(ticket);
        return deleteNow(c.userId);
    });

    // ---- Property registration ----------------------------------------------------------------

    // Numbers ending in 0 own no property: their users register one.
    route("GET", "organizations/mine", [&a, &auth, this](const Call &c) {
        QJsonArray list;
        // Numbers ending in 0 skip the market's and the extra organizations, so such users see
        // only what they registered here.
        if (!auth.phoneOf(c.userId).endsWith(QLatin1Char('0'))) {
            list = m_market.organizations();
            for (const QJsonValue &extra : extraOrganizations())
                list.append(extra);
        }
        for (const AccountState::Registered &p : std::as_const(a.properties)) {
            if (p.userId != c.userId)
                continue;
            list.append(QJsonObject{{QStringLiteral("id"), p.id},
                                    {QStringLiteral("kind"), QStringLiteral("PROPERTY")},
                                    {QStringLiteral("displayName"), p.displayName},
                                    {QStringLiteral("status"), p.status},
                                    {QStringLiteral("wilayaCode"), p.wilayaCode}});
        }
        return list;
    });
    route("POST", "organizations", [&a, say](const Call &c) {
        // Accepts two-digit codes 01 through 58; "1" or "59" fail.
        static const QRegularExpression wilaya(QStringLiteral("^(0[1-9]|[1-4][0-9]|5[0-8])$"));
        const QString name = textOf(c.body, "displayName").trimmed();
        const QString code = textOf(c.body, "wilayaCode");
        // The name is measured after trimming, so it must keep 2 to 120 characters once
        // surrounding spaces are gone.
        if (textOf(c.body, "kind") != QLatin1String("PROPERTY") || name.size() < 2 ||
            name.size() > 120 || !wilaya.match(code).hasMatch())
            throw refused(400, "VALIDATION", "kind PROPERTY, displayName, wilayaCode");
        const auto waiting = std::count_if(
            a.properties.cbegin(), a.properties.cend(), [&c](const AccountState::Registered &p) {
                return p.userId == c.userId && p.status == QLatin1String("PENDING_REVIEW");
            });
        if (waiting >= kPendingLimit)
            throw refused(409, "TOO_MANY_PENDING", "wait for the review of the others");
        AccountState::Registered p;
        // Ids follow a counter from 1 that never goes back, so a deleted account's numbers are not
        // reused.
        p.id = QStringLiteral("org-new-%1").arg(a.nextProperty++);
        p.userId = c.userId;
        p.displayName = name;
        p.wilayaCode = code;
        a.properties.append(p);
        say(QStringLiteral("[dev] property %1 \"%2\" awaits review").arg(p.id, name));
        return QJsonObject{{QStringLiteral("id"), p.id},
                           {QStringLiteral("kind"), QStringLiteral("PROPERTY")},
                           {QStringLiteral("displayName"), name},
                           {QStringLiteral("status"), p.status}};
    });
    route("PUT", "organizations/{}/location", [&a, this](const Call &c) {
        // The demo property's place is the market's; the others are the ones registered here.
        if (c.args.at(0) == Market::kOrgId) {
            m_market.saveLocation(c.body);
            return QJsonObject();
        }
        const auto it = std::find_if(a.properties.begin(), a.properties.end(),
                                     [&c](const AccountState::Registered &p) {
                                         // Matches on owner as well, so another user's property
                                         // answers NOT_FOUND rather than revealing it exists.
                                         return p.id == c.args.at(0) && p.userId == c.userId;
                                     });
        if (it == a.properties.end())
            throw refused(404, "NOT_FOUND", "no such property");
        const QJsonValue address = c.body.value(QLatin1String("address"));
        // lat and lng must be JSON numbers, not numeric strings; the address must be a string with
        // something besides spaces.
        if (!c.body.value(QLatin1String("lat")).isDouble() ||
            !c.body.value(QLatin1String("lng")).isDouble() || !address.isString() ||
            address.toString().trimmed().isEmpty())
            throw refused(400, "VALIDATION", "lat, lng and address");
        // The whole body is kept, including any keys beyond the three checked.
        it->location = c.body;
        return QJsonObject();
    });
    // Applies to the route registered just above, so this line must follow the location route
    // directly.
    m_routes.last().anyOrg = true;
    // The administration's review, for trying the screens: PENDING_REVIEW, REJECTED or SUSPENDED.
    open("POST", "dev/organizations/{}/review", [&a](const Call &c) {
        const QString status = textOf(c.body, "status");
        // Only these three statuses can be set here; the check accepts no other.
        if (status != QLatin1String("PENDING_REVIEW") && status != QLatin1String("REJECTED") &&
            status != QLatin1String("SUSPENDED"))
            throw refused(400, "VALIDATION", "status PENDING_REVIEW, REJECTED or SUSPENDED");
        // Any registered property can be changed, whatever user registered it.
        for (AccountState::Registered &p : a.properties) {
            if (p.id == c.args.at(0)) {
                p.status = status;
                return QJsonObject{{QStringLiteral("id"), p.id},
                                   {QStringLiteral("status"), status}};
            }
        }
        throw refused(404, "NOT_FOUND", "no such property");
    });

    // ---- Update manifest ----------------------------------------------------------------------

    open("GET", "download/stay-latest.json", [&a](const Call &) {
        // The download URL is built from the same version text, so the two always agree.
        return QJsonObject{{QStringLiteral("version"), a.offeredVersion},
                           {QStringLiteral("url"),
                            QStringLiteral("https://quelmar.example/download/QuelmarStay-%1.exe")
                                .arg(a.offeredVersion)}};
    });
    open("POST", "dev/update", [&a](const Call &c) {
        // A missing or non-text version becomes empty text, and the manifest offers that from then
        // on.
        a.offeredVersion = textOf(c.body, "version");
        return QJsonObject{{QStringLiteral("version"), a.offeredVersion}};
    });
}

} // namespace devserver
