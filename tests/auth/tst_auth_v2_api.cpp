/*
 * Tests AuthV2Api and its free helpers against a fake HTTP server. It covers challenge, status,
 * method and phone-trust parsing, the wire form of each POST operation, error mapping, display
 * formatting and device-identifier loading. Before each test function, init starts the rig and
 * builds an AuthApi over its client. After it, cleanup drains pending coroutines before tearing
 * both down. Data-driven rows build their replies by editing fixture JSON through withMember.
 * Coroutine calls are driven to completion with testing::run, and expectFailure catches the
 * exception a failing call must raise. MemoryIdStore replaces the secure store so that device-id
 * reads and writes can be counted or made to fail.
 */
#include "data/api_client.h"
#include "data/auth_api.h"
#include "data/auth_device_id.h"
#include "data/auth_v2_api.h"
#include "domain/format_error.h"
#include "support/api_rig.h"
#include "support/async_test.h"
#include "support/auth_fixtures.h"
#include "support/fake_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// `json` with one member ("key" or "outer.key") replaced; Undefined removes it.
QJsonObject withMember(QJsonObject json, const QString &path, const QJsonValue &value)
{
    // Only the first dot splits the path, so "a.b.c" would recurse with "b.c" into member a; every
    // row here uses at most one level of nesting.
    const int dot = path.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        // QJsonObject::insert with an Undefined value removes the key instead of storing it, which
        // is how rows make a member absent rather than null.
        json.insert(path, value);
        return json;
    }
    const QString outer = path.left(dot);
    // A missing or non-object outer member reads as an empty object, so the edit creates it. The
    // rebuilt inner object then replaces the old one in this by-value copy, leaving the caller's
    // object untouched.
    json.insert(outer, withMember(json.value(outer).toObject(), path.mid(dot + 1), value));
    return json;
}

QJsonValue jsonValue(const char *text)
{
    // Wrapping the text in brackets lets fromJson accept a bare scalar such as true or 5 as well
    // as objects and arrays. Text that does not parse gives an empty array, and at(0) then yields
    // Undefined.
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// Runs a task that must fail with E and returns the failure.
template <typename E, typename T> E expectFailure(QCoro::Task<T> task)
{
    // Any other exception, or a normal return, aborts the whole test binary through qFatal rather
    // than failing one row, because there is then no E to return.
    try {
        testing::run(std::move(task));
    } catch (const E &e) {
        return e;
    } catch (const std::exception &e) {
        qFatal("unexpected failure type: %s", e.what());
    }
    qFatal("the call did not fail");
}

// The reader and writer lambdas capture this, so the struct must outlive every task built from
// them. The reads count and the writes log record each attempt, including failed ones.
struct MemoryIdStore
{
    std::optional<QString> stored;
    bool failRead = false;
    bool failWrite = false;
    int reads = 0;
    QStringList writes;

    DeviceIdRead reader()
    {
        return [this]() -> QCoro::Task<std::optional<QString>> {
            // The attempt is counted before the failure check, so a read that throws still
            // increments reads.
            ++reads;
            if (failRead)
                throw SecureStoreError("locked");
            co_return stored;
        };
    }
    DeviceIdWrite writer()
    {
        return [this](QString id) -> QCoro::Task<> {
            // The id is logged before the failure check, so a failed write still appears in writes
            // but leaves stored unchanged.
            writes << id;
            if (failWrite)
                throw SecureStoreError("locked");
            stored = id;
            co_return;
        };
    }
};
} // namespace

// Inherits the rig privately for its server and client members, which init and cleanup start and
// stop around every test function.
class TestAuthV2Api : public QObject, private ApiRig
{
    Q_OBJECT

    std::unique_ptr<AuthApi> auth;

    // Reaches the sub-API through auth, so it is only usable between init and cleanup.
    AuthV2Api *v2() { return auth->v2(); }

private Q_SLOTS:
    void init()
    {
        startRig();
        // Rebuilt for every test function so no state from an earlier function's calls carries
        // over.
        auth = std::make_unique<AuthApi>(client.get());
    }

    void cleanup()
    {
        // Draining first lets in-flight coroutines finish while the API and server they use still
        // exist. Resetting auth before stopRig keeps the rig's client alive longer than the
        // AuthApi built over it.
        testing::drain();
        auth.reset();
        stopRig();
    }

    void reverseChallengeReadsEveryMember()
    {
        // Every member of the fixture is read here. This establishes the defaults the other rows
        // vary one member at a time from: a 3 second poll, a 120 second manual wait and no
        // failover.
        const ReverseChallenge c = ReverseChallenge::fromJson(auth_fixtures::reverseChallenge());
        QCOMPARE(c.requestId, QStringLiteral("req-1"));
        QCOMPARE(c.pollToken, QStringLiteral("poll-1"));
        QCOMPARE(c.phone, QStringLiteral("+213555123456"));
        QCOMPARE(c.receiverPhone, QStringLiteral("+213770000001"));
        QCOMPARE(c.op, Operator::Djezzy);
        QCOMPARE(c.code, QStringLiteral("QM-4821"));
        QCOMPARE(c.smsBody, QStringLiteral("QM 4821"));
        QCOMPARE(c.androidLink, QStringLiteral("sms:+213770000001?body=QM%204821"));
        QCOMPARE(c.iosLink, QStringLiteral("sms:+213770000001&body=QM%204821"));
        QCOMPARE(c.smstoLink, QStringLiteral("smsto:+213770000001:QM 4821"));
        QCOMPARE(c.expiresAt, QDateTime(QDate(2026, 12, 14), QTime(15, 0), Qt::UTC));
        QCOMPARE(c.pollInterval, 3s);
        QCOMPARE(c.manualAfter, 120s);
        QCOMPARE(c.failover, false);
    }

    void reverseChallengeOptionalMembers_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("pollSeconds");
        QTest::addColumn<qint64>("manualSeconds");
        QTest::addColumn<Operator>("op");
        QTest::addColumn<bool>("failover");
        // Undefined makes withMember delete the member, whereas QJsonValue() sets it to JSON null;
        // the rows use both.
        const auto undefined = QJsonValue(QJsonValue::Undefined);
        // The poll interval is truncated and clamped to 2..30 seconds. For example, 1 becomes 2,
        // 45 becomes 30 and 2.9 becomes 2, while null falls back to 3.
        QTest::newRow("poll 1 rises to 2")
            << "pollIntervalSeconds" << QJsonValue(1) << 2LL << 120LL << Operator::Djezzy << false;
        QTest::newRow("poll 45 falls to 30") << "pollIntervalSeconds" << QJsonValue(45) << 30LL
                                             << 120LL << Operator::Djezzy << false;
        QTest::newRow("poll 2.9 truncates") << "pollIntervalSeconds" << QJsonValue(2.9) << 2LL
                                            << 120LL << Operator::Djezzy << false;
        QTest::newRow("poll null")
            << "pollIntervalSeconds" << QJsonValue() << 3LL << 120LL << Operator::Djezzy << false;
        // The manual wait is truncated but has no clamp, so 0 stays 0 and 500.8 becomes 500.
        QTest::newRow("manual 0 stays 0")
            << "manualAfterSeconds" << QJsonValue(0) << 3LL << 0LL << Operator::Djezzy << false;
        QTest::newRow("manual 500 not clamped") << "manualAfterSeconds" << QJsonValue(500.8) << 3LL
                                                << 500LL << Operator::Djezzy << false;
        // Only an exact upper-case operator name selects that operator. Lower case, an unknown
        // name or a missing member all give the same fallback operator.
        QTest::newRow("operator lower case") << "receiver.operator" << QJsonValue("ooredoo") << 3LL
                                             << 120LL << Operator::Mobilis << false;
        QTest::newRow("operator unknown") << "receiver.operator" << QJsonValue("ORANGE") << 3LL
                                          << 120LL << Operator::Mobilis << false;
        QTest::newRow("operator missing")
            << "receiver.operator" << undefined << 3LL << 120LL << Operator::Mobilis << false;
        QTest::newRow("operator OOREDOO") << "receiver.operator" << QJsonValue("OOREDOO") << 3LL
                                          << 120LL << Operator::Ooredoo << false;
        // failover is honoured only as a JSON boolean; the text "true" reads as false.
        QTest::newRow("failover true")
            << "failover" << QJsonValue(true) << 3LL << 120LL << Operator::Djezzy << true;
        QTest::newRow("failover text")
            << "failover" << QJsonValue("true") << 3LL << 120LL << Operator::Djezzy << false;
    }

    void reverseChallengeOptionalMembers()
    {
        // Only the four fields that vary across rows are compared; which member was edited differs
        // per row.
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        const ReverseChallenge c = ReverseChallenge::fromJson(
            withMember(auth_fixtures::reverseChallenge(), member, value));
        QTEST(qint64(c.pollInterval.count()), "pollSeconds");
        QTEST(qint64(c.manualAfter.count()), "manualSeconds");
        QTEST(c.op, "op");
        QTEST(c.failover, "failover");
    }

    void malformedRepliesFailWithFormatError_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        // Each row removes or mistypes one required member, so each FormatError pins that single
        // member as mandatory. The last two rows take the enter-code branch of parseChallenge.
        const QJsonObject reverse = auth_fixtures::reverseChallenge();
        const auto undefined = QJsonValue(QJsonValue::Undefined);
        QTest::newRow("no requestId") << withMember(reverse, "requestId", undefined);
        QTest::newRow("pollToken null") << withMember(reverse, "pollToken", QJsonValue());
        // withMember takes a QJsonValue, so the int, text and double arguments convert implicitly
        // to JSON number and string values.
        QTest::newRow("code a number") << withMember(reverse, "code", 4821);
        QTest::newRow("receiver a text") << withMember(reverse, "receiver", "+213770000001");
        QTest::newRow("no receiver phone") << withMember(reverse, "receiver.phone", undefined);
        QTest::newRow("no links") << withMember(reverse, "links", undefined);
        QTest::newRow("no ios link") << withMember(reverse, "links.ios", undefined);
        QTest::newRow("expiry not a date") << withMember(reverse, "expiresAt", "soon");
        // A numeric text is refused here even though null is accepted for the same member, so only
        // numbers and null pass.
        QTest::newRow("poll interval a text") << withMember(reverse, "pollIntervalSeconds", "5");
        QTest::newRow("code challenge without id")
            << withMember(auth_fixtures::codeChallenge(), "challengeId", undefined);
        QTest::newRow("code challenge phone a number")
            << withMember(auth_fixtures::codeChallenge(), "phone", 213555123456.0);
    }

    void malformedRepliesFailWithFormatError()
    {
        QFETCH(QJsonObject, reply);
        // parseChallenge is called directly and must throw synchronously, not through a coroutine.
        QVERIFY_THROWS_EXCEPTION(FormatError, parseChallenge(reply));
    }

    void challengeKindFollowsMode_data()
    {
        QTest::addColumn<QJsonValue>("mode");
        QTest::addColumn<bool>("reverse");
        // Only the exact lower-case "send_sms" mode selects a reverse challenge. Upper case, a
        // missing mode or "enter_code" all yield an enter-code challenge.
        QTest::newRow("send_sms") << QJsonValue("send_sms") << true;
        QTest::newRow("upper case") << QJsonValue("SEND_SMS") << false;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("enter_code") << QJsonValue("enter_code") << false;
    }

    void challengeKindFollowsMode()
    {
        QFETCH(QJsonValue, mode);
        QFETCH(bool, reverse);
        QJsonObject reply = auth_fixtures::reverseChallenge();
        // The reply keeps every reverse-challenge member and gains a challengeId, so the only
        // thing choosing the branch is the mode.
        reply.insert(QStringLiteral("challengeId"), QStringLiteral("ch-9"));
        reply.insert(QStringLiteral("mode"), mode);
        const Challenge c = parseChallenge(reply);
        QCOMPARE(std::holds_alternative<ReverseChallenge>(c), reverse);
        if (!reverse)
            QCOMPARE(std::get<EnterCodeChallenge>(c).challengeId, QStringLiteral("ch-9"));
    }

    void codeChallengeMembers()
    {
        // resendAfterSeconds truncates 30.7 to 30 and defaults to 0 when absent. devSms counts
        // only as a JSON boolean, and a missing phone reads as a null QString.
        EnterCodeChallenge c =
            EnterCodeChallenge::fromJson({{QStringLiteral("challengeId"), QStringLiteral("ch-1")},
                                          {QStringLiteral("resendAfterSeconds"), 30.7},
                                          {QStringLiteral("devSms"), QStringLiteral("true")}});
        QCOMPARE(c.phone, QString());
        QCOMPARE(c.resendAfterSeconds, 30);
        QCOMPARE(c.devSms, false);
        c = EnterCodeChallenge::fromJson({{QStringLiteral("challengeId"), QStringLiteral("ch-1")},
                                          {QStringLiteral("devSms"), true}});
        QCOMPARE(c.resendAfterSeconds, 0);
        QCOMPARE(c.devSms, true);
    }

    void verifyStatus_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<VerifyState>("state");
        QTest::addColumn<bool>("hasSession");
        QTest::addColumn<QString>("mismatch");
        // Status names match only in upper case; a lower-case or missing status reads as Pending.
        // A session is optional even when verified, and lastMismatch is set only when the reply
        // carries it.
        QTest::newRow("verified with session")
            << QByteArray(R"({"status":"VERIFIED","session":{"accessToken":"a"}})")
            << VerifyState::Verified << true << QString();
        QTest::newRow("verified without session") << QByteArray(R"({"status":"VERIFIED"})")
                                                  << VerifyState::Verified << false << QString();
        QTest::newRow("lower case is pending")
            << QByteArray(R"({"status":"verified"})") << VerifyState::Pending << false << QString();
        QTest::newRow("consumed") << QByteArray(R"({"status":"CONSUMED"})") << VerifyState::Consumed
                                  << false << QString();
        QTest::newRow("expired") << QByteArray(R"({"status":"EXPIRED"})") << VerifyState::Expired
                                 << false << QString();
        QTest::newRow("locked") << QByteArray(R"({"status":"LOCKED"})") << VerifyState::Locked
                                << false << QString();
        QTest::newRow("pending with mismatch")
            << QByteArray(R"({"status":"PENDING","lastMismatch":"WRONG_RECEIVER"})")
            << VerifyState::Pending << false << QStringLiteral("WRONG_RECEIVER");
        QTest::newRow("no status")
            << QByteArray("{}") << VerifyState::Pending << false << QString();
    }

    void verifyStatus()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, mismatch);
        const VerifyStatus s = VerifyStatus::fromJson(QJsonDocument::fromJson(reply).object());
        QTEST(s.state, "state");
        QTEST(s.session.has_value(), "hasSession");
        // Checking both value_or and has_value separates an absent mismatch from an empty string.
        QCOMPARE(s.lastMismatch.value_or(QString()), mismatch);
        QCOMPARE(s.lastMismatch.has_value(), !mismatch.isEmpty());
    }

    void methods_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<AuthMethods>("expected");
        // Each of the four members must match exactly. The near-miss row changes the case or JSON
        // type of each one and gets a default-constructed result.
        QTest::newRow("everything")
            << CannedReply::ok(jsonValue(
                   R"({"verification":"reverse_sms","phoneChange":true,"emergency":{"active":true},
                "environment":"test","otp":true,"google":false})"))
            << AuthMethods{true, true, true, true};
        QTest::newRow("near misses")
            << CannedReply::ok(jsonValue(
                   R"({"verification":"REVERSE_SMS","phoneChange":"true","emergency":true,
                "environment":"Test"})"))
            << AuthMethods{};
        // emergency.active must be a JSON boolean; the text "true" does not count.
        QTest::newRow("emergency inactive")
            << CannedReply::ok(jsonValue(R"({"emergency":{"active":"true"}})")) << AuthMethods{};
        // A non-object body, an HTTP error, a dropped connection and non-JSON text each expect a
        // default result rather than a thrown exception.
        QTest::newRow("a list") << CannedReply::ok(jsonValue(R"(["reverse_sms"])"))
                                << AuthMethods{};
        QTest::newRow("server error") << CannedReply::error(500, "BOOM") << AuthMethods{};
        QTest::newRow("no reply") << CannedReply::dropped() << AuthMethods{};
        QTest::newRow("not JSON") << CannedReply::raw(200, "<html>") << AuthMethods{};
    }

    void methods()
    {
        QFETCH(CannedReply, reply);
        server->on("GET", "/auth/methods", reply);
        QTEST(testing::run(v2()->methods()), "expected");
        const auto requests = server->requestsTo("GET", "/auth/methods");
        // Checked before first() so an empty log fails the test instead of reading past the end.
        QVERIFY(!requests.isEmpty());
        // The methods call must be sent without credentials, unlike the bearer operations below.
        QVERIFY(!requests.first().hasHeader("Authorization"));
    }

    // Every operation's request on the wire: path, bearer token and body.
    void operationsOnTheWire()
    {
        // Supplies the requestId, pollToken and code that the status, switch and deletion-status
        // bodies must echo.
        const ReverseChallenge challenge =
            ReverseChallenge::fromJson(auth_fixtures::reverseChallenge());
        // Replies that the API parses as challenges get fixture bodies. The remaining endpoints
        // only need a successful object.
        server->on("POST", "/auth/verify/start", CannedReply::ok(auth_fixtures::codeChallenge()));
        server->on("POST", "/auth/phone/start", CannedReply::ok(auth_fixtures::reverseChallenge()));
        server->on("POST", "/me/deletion/start", CannedReply::ok(auth_fixtures::codeChallenge()));
        server->on("POST", "/auth/verify/switch",
                   CannedReply::ok(auth_fixtures::reverseChallenge("req-2")));
        server->on("POST", "/auth/verify/status",
                   CannedReply::ok(QJsonObject{{"status", "PENDING"}}));
        for (const char *path :
             {"/auth/partner-code", "/auth/emergency/start", "/auth/phone/confirm",
              "/me/deletion/preview", "/me/deletion/status", "/me/deletion/confirm",
              "/me/deletion/finalize"})
            server->on("POST", path, CannedReply::ok(QJsonObject{{"ok", true}}));

        // One expected request: path, whether the rig's bearer token must be sent, the exact JSON
        // body, and the call that should produce it.
        struct Case
        {
            const char *path;
            bool bearer;
            const char *body;
            std::function<void()> call;
        };
        // Optional arguments passed as std::nullopt leave their member out of the body, while a
        // value of 0 is still sent, as the paired deletion rows show.
        const QList<Case> cases{
            {"/auth/verify/start", false, R"({"phone":"0555 12 34 56"})",
             [&] { testing::run(v2()->start("0555 12 34 56")); }},
            {"/auth/verify/status", false, R"({"requestId":"req-1","pollToken":"poll-1"})",
             [&] { QCOMPARE(testing::run(v2()->status(challenge)).requestId, "req-1"); }},
            {"/auth/verify/switch", false,
             R"({"requestId":"req-1","pollToken":"poll-1","code":"QM-4821","operator":"OOREDOO"})",
             [&] {
                 // switchTo sends the challenge's code with the chosen operator's upper-case name,
                 // and returns the challenge from the switch reply, whose request id differs.
                 QCOMPARE(testing::run(v2()->switchTo(challenge, Operator::Ooredoo)).requestId,
                          "req-2");
             }},
            {"/auth/partner-code", false, R"({"phone":"0555","code":"777"})",
             [&] { testing::run(v2()->partnerCode("0555", "777")); }},
            {"/auth/emergency/start", false, R"({"phone":"0555","deviceId":"qd1-x"})",
             [&] { testing::run(v2()->emergencyStart("0555", QStringLiteral("qd1-x"))); }},
            {"/auth/emergency/start", false, R"({"phone":"0555"})",
             [&] { testing::run(v2()->emergencyStart("0555", std::nullopt)); }},
            {"/auth/phone/start", true, R"({"phone":"0666"})",
             [&] {
                 // phoneStart must parse the reverse-challenge reply into that alternative of the
                 // variant.
                 QVERIFY(std::holds_alternative<ReverseChallenge>(
                     testing::run(v2()->phoneStart("0666"))));
             }},
            {"/auth/phone/confirm", true, R"({"challengeId":"ch-1","code":"123456"})",
             [&] { testing::run(v2()->phoneConfirm("ch-1", "123456")); }},
            {"/me/deletion/preview", true, "{}", [&] { testing::run(v2()->deletionPreview()); }},
            {"/me/deletion/start", true, "{}", [&] { testing::run(v2()->deletionStart()); }},
            {"/me/deletion/status", true,
             R"({"requestId":"req-1","pollToken":"poll-1","acceptPointsLossMinor":1500})",
             [&] { testing::run(v2()->deletionStatus(challenge, 1500)); }},
            {"/me/deletion/status", true, R"({"requestId":"req-1","pollToken":"poll-1"})",
             [&] { testing::run(v2()->deletionStatus(challenge, std::nullopt)); }},
            {"/me/deletion/confirm", true, R"({"challengeId":"ch-1","code":"123456"})",
             [&] { testing::run(v2()->deletionConfirm("ch-1", "123456", std::nullopt)); }},
            {"/me/deletion/confirm", true,
             R"({"challengeId":"ch-1","code":"123456","acceptPointsLossMinor":0})",
             [&] { testing::run(v2()->deletionConfirm("ch-1", "123456", 0)); }},
            {"/me/deletion/finalize", true, R"({"ticket":"t-1"})",
             [&] { testing::run(v2()->deletionFinalize("t-1")); }},
        };
        for (const Case &c : cases) {
            // Clearing the log per case lets each call be checked as producing exactly one
            // request.
            server->clearLog();
            c.call();
            // A QCOMPARE that fails inside a lambda returns only from the lambda, so the loop
            // checks the failure flag itself before reading the log.
            if (QTest::currentTestFailed())
                return;
            const auto requests = server->requests();
            QCOMPARE(requests.size(), 1);
            QCOMPARE(requests.first().method, QByteArray("POST"));
            QCOMPARE(requests.first().path, QString::fromLatin1(c.path));
            // Unauthenticated cases expect no header at all, which header returns as an empty byte
            // array.
            QCOMPARE(requests.first().header("Authorization"),
                     c.bearer ? QByteArray("Bearer acc-1") : QByteArray());
            // Comparing parsed JSON ignores member order and whitespace in the expected text.
            QCOMPARE(requests.first().json(), QJsonValue(jsonValue(c.body)));
        }
    }

    void sessionsAreReturnedUnread()
    {
        // A wrongly typed accessToken and an unknown member both come back unchanged, so the
        // session object is returned without being read or validated.
        const QJsonObject odd{{"accessToken", 5}, {"extra", "kept"}};
        server->on("POST", "/auth/partner-code", CannedReply::ok(odd));
        QCOMPARE(testing::run(v2()->partnerCode("0555", "1")), odd);
    }

    void failures_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        // A server-supplied code is kept. A body without a code gets "HTTP_" plus the status, so
        // 409 gives HTTP_409. A dropped connection gives status 0, code NETWORK and network set.
        QTest::newRow("server code")
            << CannedReply::error(403, "PARTNER_CODE_INVALID") << 403 << "PARTNER_CODE_INVALID";
        QTest::newRow("derived code") << CannedReply::raw(409, "") << 409 << "HTTP_409";
        QTest::newRow("too many") << CannedReply::error(429, "RATE_LIMITED") << 429
                                  << "RATE_LIMITED";
        QTest::newRow("no reply") << CannedReply::dropped() << 0 << "NETWORK";
    }

    void failures()
    {
        QFETCH(CannedReply, reply);
        QFETCH(int, status);
        QFETCH(QString, code);
        server->on("POST", "/auth/partner-code", reply);
        const auto e = expectFailure<AuthV2Exception>(v2()->partnerCode("0555", "1"));
        QCOMPARE(e.status, status);
        QCOMPARE(e.code, code);
        QCOMPARE(e.network, status == 0);
        // toString prints the status and code in that order, for example AuthV2Exception(0,
        // NETWORK).
        QCOMPARE(e.toString(), QStringLiteral("AuthV2Exception(%1, %2)").arg(status).arg(code));
    }

    // A reply that does not read is a format error, never mistaken for a refusal.
    void unreadableRepliesAreFormatErrors_data()
    {
        QTest::addColumn<CannedReply>("reply");
        // Unlike the failures rows, these replies carry status 200, so they must raise FormatError
        // and not AuthV2Exception.
        QTest::newRow("no challenge id") << CannedReply::ok(QJsonObject{{"phone", "+213"}});
        QTest::newRow("not JSON") << CannedReply::raw(200, "challenge");
        QTest::newRow("a list") << CannedReply::ok(QJsonArray{1});
    }

    void unreadableRepliesAreFormatErrors()
    {
        QFETCH(CannedReply, reply);
        server->on("POST", "/auth/verify/start", reply);
        expectFailure<FormatError>(v2()->start("0555"));
    }

    void phoneTrust_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<PhoneTrustStatus>("expected");
        QTest::addColumn<bool>("needsConfirm");
        const QString sim = QStringLiteral("SIM_VERIFIED");
        // An empty reply gives a default-constructed status. With a phone present, a null or
        // missing phoneVerification reads as SIM_VERIFIED.
        QTest::newRow("empty") << QByteArray("{}") << PhoneTrustStatus{} << false;
        QTest::newRow("verified") << QByteArray(R"({"phone":"+213555","phoneVerification":null})")
                                  << PhoneTrustStatus{"+213555", sim, false} << false;
        // partnerNeedsConfirm is true in this row alone, where a phone is present, verification is
        // UNVERIFIED and the phone is not reassigned.
        QTest::newRow("unverified")
            << QByteArray(R"({"phone":"+213555","phoneVerification":"UNVERIFIED"})")
            << PhoneTrustStatus{"+213555", "UNVERIFIED", false} << true;
        QTest::newRow("unverified without phone")
            << QByteArray(R"({"phoneVerification":"UNVERIFIED"})")
            << PhoneTrustStatus{std::nullopt, "UNVERIFIED", false} << false;
        QTest::newRow("reassigned")
            << QByteArray(R"({"phone":"+213555","phoneVerification":"UNVERIFIED",
                             "phoneReassigned":true})")
            << PhoneTrustStatus{"+213555", "UNVERIFIED", true} << false;
        // phoneReassigned counts only as a JSON boolean; the text "true" leaves it false.
        QTest::newRow("reassigned as text")
            << QByteArray(R"({"phone":"+213555","phoneReassigned":"true"})")
            << PhoneTrustStatus{"+213555", sim, false} << false;
    }

    void phoneTrust()
    {
        QFETCH(QByteArray, reply);
        const auto status = PhoneTrustStatus::fromJson(QJsonDocument::fromJson(reply).object());
        QTEST(status, "expected");
        QTEST(status.partnerNeedsConfirm(), "needsConfirm");
    }

    void displayHelpers()
    {
        // Only a +213 number followed by exactly nine digits is rewritten to a 0-prefixed local
        // form grouped 4-2-2-2. Local, longer and non-digit inputs come back unchanged.
        QCOMPARE(localPhone("+213555123456"), QStringLiteral("0555 12 34 56"));
        QCOMPARE(localPhone("0555123456"), QStringLiteral("0555123456"));
        QCOMPARE(localPhone("+2135551234567"), QStringLiteral("+2135551234567"));
        QCOMPARE(localPhone("+21355512345x"), QStringLiteral("+21355512345x"));
        const QDateTime now(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
        // secondsLeft rounds up. For example, 200 ms gives 1, exactly 2000 ms gives 2 and 2001 ms
        // gives 3, while a past deadline gives 0 rather than a negative count.
        QCOMPARE(secondsLeft(now.addMSecs(200), now), 1);
        QCOMPARE(secondsLeft(now.addMSecs(2000), now), 2);
        QCOMPARE(secondsLeft(now.addMSecs(2001), now), 3);
        QCOMPARE(secondsLeft(now.addSecs(-5), now), 0);
        // Seconds are padded to two digits but minutes are not, so 75 gives 1:15 and 600 gives
        // 10:00.
        QCOMPARE(mmss(75), QStringLiteral("1:15"));
        QCOMPARE(mmss(5), QStringLiteral("0:05"));
        QCOMPARE(mmss(59), QStringLiteral("0:59"));
        QCOMPARE(mmss(600), QStringLiteral("10:00"));
        QCOMPARE(operatorDisplayName(Operator::Ooredoo), QStringLiteral("Ooredoo"));
    }

    void deviceIdentity_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("failRead");
        QTest::addColumn<bool>("kept");
        // The rows accept only the lower-case prefix followed by 32 lower-case hex digits. Upper
        // case in either part, 31 digits or a trailing newline make the stored id be replaced.
        const QString valid = QStringLiteral("qd1-0123456789abcdef0123456789abcdef");
        QTest::newRow("valid") << std::optional(valid) << false << true;
        QTest::newRow("none") << std::optional<QString>() << false << false;
        QTest::newRow("upper-case prefix")
            << std::optional<QString>("QD1-0123456789abcdef0123456789abcdef") << false << false;
        QTest::newRow("upper-case digits")
            << std::optional<QString>("qd1-0123456789ABCDEF0123456789abcdef") << false << false;
        QTest::newRow("31 digits")
            << std::optional<QString>("qd1-0123456789abcdef0123456789abcde") << false << false;
        // A store that throws on read is handled like an empty one: a new id is made and written
        // rather than the error propagating.
        QTest::newRow("unreadable store") << std::optional(valid) << true << false;
        QTest::newRow("trailing newline") << std::optional(valid + "\n") << false << false;
    }

    void deviceIdentity()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, failRead);
        QFETCH(bool, kept);
        MemoryIdStore ids;
        ids.stored = stored;
        ids.failRead = failRead;
        // The result must be a valid id in every row. A kept id causes no write; a replaced one
        // causes exactly one write of the returned id.
        const QString id = testing::run(loadDeviceId(ids.reader(), ids.writer()));
        QVERIFY(isValidDeviceId(id));
        if (kept) {
            QCOMPARE(id, *stored);
            QVERIFY(ids.writes.isEmpty());
        } else {
            // Comparing a QString with the optional also holds when nothing was stored, since a
            // value never equals an empty optional.
            QVERIFY(id != stored);
            QCOMPARE(ids.writes, QStringList{id});
        }
    }

    void deviceIdentityIsMadeOncePerRun()
    {
        MemoryIdStore ids;
        // With writes failing, the holder must still hand both callers the same id after a single
        // read and a single write attempt.
        ids.failWrite = true;
        DeviceIdHolder holder(ids.reader(), ids.writer());
        // Both futures are taken before either is awaited, so the second request shares the first
        // one's pending result instead of loading again.
        const SharedFuture<QString> first = holder.id();
        const SharedFuture<QString> second = holder.id();
        // Awaiting a SharedFuture needs a coroutine, so an immediately invoked lambda wraps it as
        // a Task that testing::run can drive.
        const QString a = testing::run(
            [](SharedFuture<QString> f) -> QCoro::Task<QString> { co_return co_await f; }(first));
        const QString b = testing::run(
            [](SharedFuture<QString> f) -> QCoro::Task<QString> { co_return co_await f; }(second));
        QCOMPARE(a, b);
        QCOMPARE(ids.reads, 1);
        QCOMPARE(ids.writes.size(), 1); // failed, but the identifier holds for this run
        // Two fresh ids must differ, so newDeviceId cannot return a fixed value.
        QVERIFY(newDeviceId() != newDeviceId());
    }

    void deviceIdentityLivesInTheSecureStore()
    {
        auto secure = std::make_shared<MemorySecureStore>();
        // The factory builds a holder whose reads and writes go through the given secure store.
        const auto holder = DeviceIdHolder::overSecureStore(secure);
        const QString id = testing::run([](SharedFuture<QString> f) -> QCoro::Task<QString> {
            co_return co_await f;
        }(holder->id()));
        // The generated id must be persisted under a fixed key in the store that was passed in.
        QCOMPARE(secure->entries.value(QStringLiteral("quelmar.device_id")), id);
    }
};

// Uses a QCoreApplication without a GUI. The moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestAuthV2Api)
#include "tst_auth_v2_api.moc"
