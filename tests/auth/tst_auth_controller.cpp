/*
 * Tests AuthController against a FakeServer with canned replies and an in-memory secure store. The
 * tests cover phone and code checks; sign-in by code, staff code, emergency access and reverse
 * SMS; restoring a session at start-up; expiry; sign-out; error mapping; what reaches the log; and
 * push binding. init gives each test a fresh server, with default replies for the methods, me and
 * logout endpoints, and an empty store. Each test adds its own replies, then calls startUp, which
 * builds store, client, device id holder, API and controller in that order. cleanup drains pending
 * work and destroys the graph in reverse order.
 */
#include "data/api_client.h"
#include "data/api_exception.h"
#include "data/auth_api.h"
#include "data/auth_device_id.h"
#include "packages/push/push_registrar.h"
#include "state/auth_controller.h"
#include "support/async_test.h"
#include "support/auth_fixtures.h"
#include "support/fake_server.h"
#include "ui/gate/auth_session.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Storage keys are taken from the classes' own constants, so tests can inspect the backend's
// entries without spelling them out.
const QString kSessionEntry = QString::fromLatin1(PersistentTokenStore::kEntry);
const QString kDeviceEntry = QString::fromLatin1(DeviceIdHolder::kEntry);

// Wraps a SharedFuture in a Task, so testing::run can wait for it and hand back its value.
template <typename T> QCoro::Task<T> awaitFuture(SharedFuture<T> future)
{
    co_return co_await future;
}

// Waits for the store's queued writes, so the backend's entries reflect them.
QCoro::Task<> awaitWrites(SharedFuture<std::monostate> writes)
{
    co_await writes;
}

// Collects every message given to the handler installed in diagnosticsCarryNoSecrets, which clears
// it before use.
QStringList g_messages;
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

// Invalid JSON yields an empty object, because QJsonDocument::fromJson returns a null document.
QJsonObject meReply(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

class TestAuthController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> server;
    // Shared by the token store and the device id holder. It is made in init and outlives any
    // rebuild inside a test.
    std::shared_ptr<MemorySecureStore> backend;
    std::unique_ptr<PersistentTokenStore> store;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<AuthApi> api;
    std::unique_ptr<DeviceIdHolder> device;
    std::unique_ptr<AuthController> ctl;

    // Builds the object graph in start-up order over the stored session in `backend`.
    void startUp()
    {
        // Opening reads the backend, so a session written by storeSession before startUp comes
        // back as stored tokens.
        store = testing::run(PersistentTokenStore::open(backend));
        ApiClientOptions options;
        // A short attempt limit and two 20 ms read retries keep the dropped-connection cases
        // quick.
        options.attemptLimit = 2s;
        options.readRetryDelays = {20ms, 20ms};
        client = std::make_unique<ApiClient>(server->baseUrl(), store.get(), options);
        // The device id lives in the same backend as the session, so it survives a new controller.
        device = DeviceIdHolder::overSecureStore(backend);
        api = std::make_unique<AuthApi>(client.get());
        // The controller is built last. restoreAtStart checks its stage right after construction,
        // so a stored session must already be in the store.
        ctl = std::make_unique<AuthController>(api.get(), device.get());
    }

    void waitForStorage() { testing::run(awaitWrites(store->pendingWrites())); }

    // A stored session from an earlier run.
    void storeSession(const Profile &profile)
    {
        // A separate store instance writes the session, as an earlier run would, and its writes
        // are awaited so startUp finds them.
        PersistentTokenStore earlier(backend);
        earlier.write(Tokens{QStringLiteral("acc-stored"), QStringLiteral("ref-stored")});
        earlier.writeProfile(profile);
        testing::run(awaitWrites(earlier.pendingWrites()));
    }

    void signInByCode()
    {
        // The code challenge fixture carries challenge id ch-1, which verify then sends back.
        server->on("POST", "/auth/otp/request", CannedReply::ok(auth_fixtures::codeChallenge()));
        server->on("POST", "/auth/otp/verify", CannedReply::ok(auth_fixtures::session()));
        testing::run(ctl->requestCode(QStringLiteral("0555 12 34 56")));
        testing::run(ctl->verify(QStringLiteral("123456")));
        QCOMPARE(ctl->stage(), AuthStage::SignedIn);
    }

    void signInUnverified()
    {
        server->on("POST", "/auth/emergency/start", CannedReply::ok(auth_fixtures::session()));
        testing::run(ctl->continueUnverified(QStringLiteral("0555123456")));
        QCOMPARE(ctl->stage(), AuthStage::SignedIn);
    }

    // Stores a reverse challenge through the code request with reverse SMS on.
    void startReverse(const QString &requestId)
    {
        // refreshMethods forces a fresh load, so reverse SMS is in force before the code request.
        server->on("GET", "/auth/methods",
                   CannedReply::ok(QJsonObject{{"verification", "reverse_sms"}}));
        server->on("POST", "/auth/verify/start",
                   CannedReply::ok(auth_fixtures::reverseChallenge(requestId)));
        testing::run(awaitFuture(ctl->refreshMethods()));
        testing::run(ctl->requestCode(QStringLiteral("0555123456")));
        QVERIFY(ctl->reverseChallenge());
        QCOMPARE(ctl->reverseChallenge()->requestId, requestId);
    }

    void expectSignedOut()
    {
        // Everything tied to the session is back at its start, and the stored session entry is
        // gone once writes settle.
        QCOMPARE(ctl->stage(), AuthStage::Phone);
        QVERIFY(!ctl->user());
        QVERIFY(!ctl->challenge());
        QVERIFY(!ctl->reverseChallenge());
        QVERIFY(!ctl->busy());
        QCOMPARE(ctl->trust(), PhoneTrustStatus());
        QVERIFY(!ctl->phoneConfirmPostponed());
        QVERIFY(!store->tokens());
        waitForStorage();
        QVERIFY(!backend->entries.contains(kSessionEntry));
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<FakeServer>();
        // Defaults give every test an answer on these endpoints: no methods, a phone with no
        // verification field, and an empty 204 for logout.
        server->on("GET", "/auth/methods", CannedReply::ok(QJsonObject()));
        server->on("GET", "/me", CannedReply::ok(meReply(R"({"phone":"+213555123456"})")));
        server->on("POST", "/auth/logout", CannedReply::raw(204, ""));
        backend = std::make_shared<MemorySecureStore>();
    }

    void cleanup()
    {
        testing::drain();
        ctl.reset();
        api.reset();
        device.reset();
        client.reset();
        store.reset();
        server.reset();
    }

    void phoneValidation_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty string marks a phone the controller refuses before any request is sent.
        QTest::addColumn<QString>("sent"); // empty: refused without a request
        QTest::newRow("local with spaces") << "0555 12 34 56"
                                           << "0555 12 34 56";
        QTest::newRow("international") << "+213555123456"
                                       << "+213555123456";
        QTest::newRow("trimmed") << "  0555123456 "
                                 << "0555123456";
        // Six digits is the shortest accepted number; the five-digit row is refused.
        QTest::newRow("six digits") << "055512"
                                    << "055512";
        QTest::newRow("five digits") << "05551"
                                     << "";
        // Separators and a plus inside the number are refused; only a leading plus passes.
        QTest::newRow("dash") << "0555-123456"
                              << "";
        QTest::newRow("inner plus") << "0555+123456"
                                    << "";
        // 33 characters is refused while 32 passes, so the length limit is 32.
        QTest::newRow("33 characters") << QString(33, QLatin1Char('5')) << "";
        QTest::newRow("32 characters")
            << QString(32, QLatin1Char('5')) << QString(32, QLatin1Char('5'));
        // Only ASCII digits count; Arabic-Indic digits are refused.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٠٥٥٥١٢٣٤٥٦") << "";
    }

    void phoneValidation()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        server->on("POST", "/auth/otp/request", CannedReply::ok(auth_fixtures::codeChallenge()));
        startUp();
        testing::run(ctl->requestCode(typed));
        if (sent.isEmpty()) {
            QCOMPARE(ctl->error(), AuthError::PhoneInvalid);
            QCOMPARE(ctl->stage(), AuthStage::Phone);
            QCOMPARE(server->count("POST", "/auth/otp/request"), 0);
        } else {
            QCOMPARE(ctl->stage(), AuthStage::Code);
            QCOMPARE(server->requestsTo("POST", "/auth/otp/request").first().json(),
                     QJsonValue(QJsonObject{{"phone", sent}}));
        }
        // isPlausiblePhone agrees with the controller on every row.
        QCOMPARE(isPlausiblePhone(typed), !sent.isEmpty());
    }

    void codeRequest_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<AuthStage>("stage");
        QTest::addColumn<std::optional<AuthError>>("error");
        QTest::addColumn<std::optional<QString>>("code");
        QTest::newRow("sent") << CannedReply::ok(auth_fixtures::codeChallenge()) << AuthStage::Code
                              << std::optional<AuthError>() << std::optional<QString>();
        QTest::newRow("too many") << CannedReply::error(429, "RATE_LIMITED") << AuthStage::Phone
                                  << std::optional(AuthError::TooMany)
                                  << std::optional<QString>("RATE_LIMITED");
        QTest::newRow("suspended")
            << CannedReply::error(403, "ACCOUNT_SUSPENDED") << AuthStage::Phone
            << std::optional(AuthError::Suspended) << std::optional<QString>("ACCOUNT_SUSPENDED");
        // An empty 500 reply becomes code HTTP_500 with a Generic error.
        QTest::newRow("server error")
            << CannedReply::raw(500, "") << AuthStage::Phone << std::optional(AuthError::Generic)
            << std::optional<QString>("HTTP_500");
        QTest::newRow("no connection")
            << CannedReply::dropped() << AuthStage::Phone << std::optional(AuthError::Network)
            << std::optional<QString>("NETWORK");
        // A success reply without a challenge id is a Generic error with no code, and the stage
        // stays Phone.
        QTest::newRow("no challenge id")
            << CannedReply::ok(QJsonObject{{"phone", "+213555123456"}}) << AuthStage::Phone
            << std::optional(AuthError::Generic) << std::optional<QString>();
    }

    void codeRequest()
    {
        QFETCH(CannedReply, reply);
        server->on("POST", "/auth/otp/request", reply);
        startUp();
        QSignalSpy changes(ctl.get(), &AuthController::changed);
        bool busySeen = false;
        // changed fires exactly twice: busy on, then off. The lambda records that busy was true at
        // some change.
        connect(ctl.get(), &AuthController::changed, this, [&] { busySeen |= ctl->busy(); });
        testing::run(ctl->requestCode(QStringLiteral("0555123456")));
        QVERIFY(busySeen);
        QVERIFY(!ctl->busy());
        QCOMPARE(changes.size(), 2);
        QTEST(ctl->stage(), "stage");
        QTEST(ctl->error(), "error");
        QTEST(ctl->errorCode(), "code");
        // The code request goes out with no Authorization header.
        QCOMPARE(server->requestsTo("POST", "/auth/otp/request").first().hasHeader("Authorization"),
                 false);
        if (ctl->stage() == AuthStage::Code) {
            QCOMPARE(ctl->challenge()->challengeId, QStringLiteral("ch-1"));
            QCOMPARE(ctl->challenge()->resendAfterSeconds, 60);
        }
    }

    void reverseSmsCodeRequest()
    {
        // The methods reply is delayed 150 ms, so it is still on its way when the code request
        // starts.
        server->on("GET", "/auth/methods",
                   CannedReply::ok(QJsonObject{{"verification", "reverse_sms"}}).after(150ms));
        // The first verify/start reply is a reverse challenge; the second is a code challenge with
        // id ch-7.
        server->onSequence("POST", "/auth/verify/start",
                           {CannedReply::ok(auth_fixtures::reverseChallenge()),
                            CannedReply::ok(auth_fixtures::codeChallenge("ch-7"))});
        startUp();
        // The code request waits for the methods load that is still on its way.
        ctl->loadMethods();
        // reverseAttempt changes with each new reverse challenge, which is how a late session is
        // matched to its attempt.
        const quint64 before = ctl->reverseAttempt();
        testing::run(ctl->requestCode(QStringLiteral("0555123456")));
        QCOMPARE(server->count("POST", "/auth/otp/request"), 0);
        QCOMPARE(server->requestsTo("POST", "/auth/verify/start").first().json(),
                 QJsonValue(QJsonObject{{"phone", "0555123456"}}));
        // With a reverse challenge the stage stays Phone and no error is set.
        QCOMPARE(ctl->stage(), AuthStage::Phone);
        QVERIFY(ctl->reverseChallenge());
        QVERIFY(ctl->reverseAttempt() != before);
        QVERIFY(!ctl->error());

        // The server may choose to send a code instead.
        ctl->cancelReverse();
        // The second reply is a code challenge, so the controller moves to Code with the phone as
        // the server returned it.
        testing::run(ctl->requestCode(QStringLiteral("0555123456")));
        QCOMPARE(ctl->stage(), AuthStage::Code);
        QCOMPARE(ctl->challenge()->challengeId, QStringLiteral("ch-7"));
        QCOMPARE(ctl->challenge()->phone, QStringLiteral("+213555123456"));
    }

    void methodsLoadIsShared()
    {
        // The 50 ms delay keeps the first load pending while the second call arrives, so both
        // share one request. refreshMethods then forces another.
        server->on("GET", "/auth/methods",
                   CannedReply::ok(QJsonObject{{"phoneChange", true}}).after(50ms));
        startUp();
        const auto first = ctl->loadMethods();
        const auto second = ctl->loadMethods();
        QVERIFY(testing::run(awaitFuture(first)).phoneChange);
        QVERIFY(testing::run(awaitFuture(second)).phoneChange);
        QVERIFY(ctl->methods().phoneChange);
        QCOMPARE(server->count("GET", "/auth/methods"), 1);
        testing::run(awaitFuture(ctl->refreshMethods()));
        QCOMPARE(server->count("GET", "/auth/methods"), 2);
    }

    void codeValidation_data()
    {
        QTest::addColumn<QString>("code");
        // Every row is refused locally: a code must be exactly six ASCII digits, with nothing
        // trimmed.
        QTest::newRow("five digits") << "12345";
        QTest::newRow("seven digits") << "1234567";
        QTest::newRow("inner space") << "123 56";
        QTest::newRow("padded") << " 123456";
        QTest::newRow("letter") << "12345a";
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("١٢٣٤٥٦");
        QTest::newRow("trailing newline") << "123456\n";
    }

    void codeValidation()
    {
        QFETCH(QString, code);
        server->on("POST", "/auth/otp/request", CannedReply::ok(auth_fixtures::codeChallenge()));
        startUp();
        testing::run(ctl->requestCode(QStringLiteral("0555123456")));
        testing::run(ctl->verify(code));
        QCOMPARE(ctl->error(), AuthError::CodeInvalid);
        QCOMPARE(ctl->stage(), AuthStage::Code);
        QCOMPARE(server->count("POST", "/auth/otp/verify"), 0);
    }

    void verifyWithoutChallengeDoesNothing()
    {
        startUp();
        QSignalSpy changes(ctl.get(), &AuthController::changed);
        // Without a challenge, verify does nothing even for a malformed code: no signal, no error,
        // no request.
        testing::run(ctl->verify(QStringLiteral("12")));
        testing::run(ctl->verify(QStringLiteral("123456")));
        QCOMPARE(changes.size(), 0);
        QVERIFY(!ctl->error());
        QVERIFY(server->requests().isEmpty());
    }

    void verifySignsIn()
    {
        startUp();
        signInByCode();
        QCOMPARE(ctl->user(), SessionUser({"u-1", "+213555123456"}));
        // The challenge is kept after sign-in.
        QCOMPARE(ctl->challenge()->challengeId, QStringLiteral("ch-1"));
        QCOMPARE(server->requestsTo("POST", "/auth/otp/verify").first().json(),
                 QJsonValue(QJsonObject{{"challengeId", "ch-1"}, {"code", "123456"}}));
        QCOMPARE(store->tokens(), Tokens({"acc-secret-1", "ref-secret-1"}));
        waitForStorage();
        // The session written to the secure store holds the new access token.
        QVERIFY(backend->entries.value(kSessionEntry).contains(QLatin1String("acc-secret-1")));
        // The phone's trust is checked with the new token.
        QTRY_COMPARE(server->count("GET", "/me"), 1);
        QCOMPARE(server->requestsTo("GET", "/me").first().header("Authorization"),
                 QByteArray("Bearer acc-secret-1"));
        QTRY_COMPARE(ctl->trust().phone, std::optional<QString>("+213555123456"));
        // The default /me reply has no verification field, so no confirmation prompt shows.
        QVERIFY(!ctl->showPhoneConfirm());
    }

    void verifyRefused_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<AuthError>("error");
        QTest::addColumn<std::optional<QString>>("code");
        QTest::newRow("wrong code")
            << CannedReply::error(400, "OTP_INVALID") << AuthError::OtpInvalid
            << std::optional<QString>("OTP_INVALID");
        // A 429 status wins over the code: TooMany even with OTP_INVALID.
        QTest::newRow("too many") << CannedReply::error(429, "OTP_INVALID") << AuthError::TooMany
                                  << std::optional<QString>("OTP_INVALID");
        QTest::newRow("no connection")
            << CannedReply::dropped() << AuthError::Network << std::optional<QString>("NETWORK");
        // A malformed reply stores nothing: no tokens without a user.
        QJsonObject noPhone = auth_fixtures::session();
        noPhone.insert("user", QJsonObject{{"id", "u-1"}});
        QTest::newRow("user without phone")
            << CannedReply::ok(noPhone) << AuthError::Generic << std::optional<QString>();
        QJsonObject emptyToken = auth_fixtures::session();
        emptyToken.insert("refreshToken", "");
        QTest::newRow("empty refresh token")
            << CannedReply::ok(emptyToken) << AuthError::Generic << std::optional<QString>();
        // The user comes as a string instead of an object.
        QTest::newRow("user a text")
            << CannedReply::ok(
                   QJsonObject{{"accessToken", "a"}, {"refreshToken", "r"}, {"user", "u-1"}})
            << AuthError::Generic << std::optional<QString>();
    }

    void verifyRefused()
    {
        QFETCH(CannedReply, reply);
        server->on("POST", "/auth/otp/request", CannedReply::ok(auth_fixtures::codeChallenge()));
        server->on("POST", "/auth/otp/verify", reply);
        startUp();
        testing::run(ctl->requestCode(QStringLiteral("0555123456")));
        testing::run(ctl->verify(QStringLiteral("123456")));
        // The stage stays Code, so the user can try again.
        QCOMPARE(ctl->stage(), AuthStage::Code);
        QTEST(*ctl->error(), "error");
        QTEST(ctl->errorCode(), "code");
        QVERIFY(!ctl->busy());
        QVERIFY(!ctl->user());
        QVERIFY(!store->tokens());
        waitForStorage();
        // The backend log is empty: a refused verify neither writes nor removes anything.
        QVERIFY(backend->log.isEmpty());
    }

    void staffCode_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<std::optional<AuthError>>("error");
        QTest::addColumn<std::optional<QString>>("code");
        QTest::newRow("accepted") << CannedReply::ok(auth_fixtures::session())
                                  << std::optional<AuthError>() << std::optional<QString>();
        // PARTNER_CODE_INVALID has no error of its own and maps to Generic, but its code is kept.
        QTest::newRow("refused") << CannedReply::error(403, "PARTNER_CODE_INVALID")
                                 << std::optional(AuthError::Generic)
                                 << std::optional<QString>("PARTNER_CODE_INVALID");
        QTest::newRow("suspended")
            << CannedReply::error(403, "ACCOUNT_SUSPENDED") << std::optional(AuthError::Suspended)
            << std::optional<QString>("ACCOUNT_SUSPENDED");
        QTest::newRow("no connection")
            << CannedReply::dropped() << std::optional(AuthError::Network)
            << std::optional<QString>("NETWORK");
        QTest::newRow("malformed session")
            << CannedReply::ok(QJsonObject{{"accessToken", "a"}})
            << std::optional(AuthError::Generic) << std::optional<QString>();
    }

    void staffCode()
    {
        QFETCH(CannedReply, reply);
        QFETCH(std::optional<AuthError>, error);
        server->on("POST", "/auth/partner-code", reply);
        startUp();
        testing::run(
            ctl->signInWithStaffCode(QStringLiteral(" 0555123456 "), QStringLiteral(" 9876 ")));
        // Phone and staff code are sent trimmed.
        QCOMPARE(server->requestsTo("POST", "/auth/partner-code").first().json(),
                 QJsonValue(QJsonObject{{"phone", "0555123456"}, {"code", "9876"}}));
        QCOMPARE(ctl->error(), error);
        QTEST(ctl->errorCode(), "code");
        QVERIFY(!ctl->busy());
        if (error) {
            QCOMPARE(ctl->stage(), AuthStage::Phone);
            QVERIFY(!store->tokens());
        } else {
            QCOMPARE(ctl->stage(), AuthStage::SignedIn);
            QCOMPARE(ctl->user()->id, QStringLiteral("u-1"));
            QTRY_COMPARE(server->count("GET", "/me"), 1);
        }
    }

    void staffCodeNeedsAPlausiblePhone()
    {
        startUp();
        // The phone is refused locally, so neither request nor code check happens.
        testing::run(ctl->signInWithStaffCode(QStringLiteral("05-55"), QStringLiteral("9876")));
        QCOMPARE(ctl->error(), AuthError::PhoneInvalid);
        QVERIFY(server->requests().isEmpty());
    }

    void emergencyAccess()
    {
        startUp();
        signInUnverified();
        const auto request = server->requestsTo("POST", "/auth/emergency/start").first();
        // The emergency request carries a generated device id and the phone exactly as typed.
        const QString deviceId = request.json()[QLatin1String("deviceId")].toString();
        QVERIFY(isValidDeviceId(deviceId));
        QCOMPARE(request.json()[QLatin1String("phone")].toString(), QStringLiteral("0555123456"));
        QCOMPARE(backend->entries.value(kDeviceEntry), deviceId);
        // Trust is set from the emergency session alone, without a /me check.
        QCOMPARE(ctl->trust(), PhoneTrustStatus({"+213555123456", "UNVERIFIED", false}));
        QVERIFY(ctl->trust().partnerNeedsConfirm());
        // The confirmation is postponed, so no prompt shows and no /me request is made.
        QVERIFY(ctl->phoneConfirmPostponed());
        QVERIFY(!ctl->showPhoneConfirm());
        QVERIFY(testing::quiet(client.get()));
        QCOMPARE(server->count("GET", "/me"), 0);

        // The same identity on the next emergency access of this installation.
        testing::run(ctl->logout());
        // A new holder and controller over the same backend read back the stored device id.
        device = DeviceIdHolder::overSecureStore(backend);
        ctl = std::make_unique<AuthController>(api.get(), device.get());
        signInUnverified();
        QCOMPARE(server->requestsTo("POST", "/auth/emergency/start")
                     .last()
                     .json()[QLatin1String("deviceId")]
                     .toString(),
                 deviceId);
    }

    void emergencyRefused_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<AuthError>("error");
        QTest::newRow("paused") << CannedReply::error(403, "EMERGENCY_INACTIVE")
                                << AuthError::Generic;
        QTest::newRow("no connection") << CannedReply::dropped() << AuthError::Network;
    }

    void emergencyRefused()
    {
        QFETCH(CannedReply, reply);
        server->on("POST", "/auth/emergency/start", reply);
        startUp();
        testing::run(ctl->continueUnverified(QStringLiteral("0555123456")));
        QTEST(*ctl->error(), "error");
        QCOMPARE(ctl->stage(), AuthStage::Phone);
        QCOMPARE(ctl->trust(), PhoneTrustStatus());
        QVERIFY(!ctl->phoneConfirmPostponed());
    }

    void restoreAtStart_data()
    {
        QTest::addColumn<QByteArray>("me");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("methodLoads");
        // A trusted phone needs no prompt and no methods load. An unverified or reassigned phone
        // prompts and loads the methods once.
        QTest::newRow("trusted") << QByteArray(R"({"phone":"+213555123456"})") << false << 0;
        QTest::newRow("unverified")
            << QByteArray(R"({"phone":"+213555123456","phoneVerification":"UNVERIFIED"})") << true
            << 1;
        QTest::newRow("reassigned") << QByteArray(R"({"phoneReassigned":true})") << true << 1;
    }

    void restoreAtStart()
    {
        QFETCH(QByteArray, me);
        QFETCH(bool, confirm);
        server->on("GET", "/me", CannedReply::ok(meReply(me)));
        // The stored profile's phone differs from /me's; the user comes from the profile.
        storeSession({{"id", "u-9"}, {"phone", "+213666000111"}});
        startUp();
        QCOMPARE(ctl->stage(), AuthStage::SignedIn);
        QCOMPARE(ctl->user(), SessionUser({"u-9", "+213666000111"}));
        QTRY_COMPARE(server->count("GET", "/me"), 1);
        QCOMPARE(server->requestsTo("GET", "/me").first().header("Authorization"),
                 QByteArray("Bearer acc-stored"));
        QTRY_COMPARE(ctl->showPhoneConfirm(), confirm);
        QTEST(server->count("GET", "/auth/methods"), "methodLoads");
        ctl->confirmLater();
        // Only a reassigned number without a phone cannot be put off.
        QCOMPARE(ctl->showPhoneConfirm(), confirm && ctl->trust().phoneReassigned);
    }

    void restoreWithoutUsableProfile_data()
    {
        QTest::addColumn<Profile>("profile");
        // A stored profile without an id or a phone is thrown away: no user, no tokens, and no
        // request at all.
        QTest::newRow("no phone") << Profile{{"id", "u-9"}};
        QTest::newRow("no id") << Profile{{"phone", "+213666000111"}};
    }

    void restoreWithoutUsableProfile()
    {
        QFETCH(Profile, profile);
        storeSession(profile);
        startUp();
        QCOMPARE(ctl->stage(), AuthStage::Phone);
        QVERIFY(!ctl->user());
        QVERIFY(!store->tokens());
        waitForStorage();
        QVERIFY(!backend->entries.contains(kSessionEntry));
        QVERIFY(testing::quiet(client.get()));
        QVERIFY(server->requests().isEmpty());
    }

    // The server ends the session: a refused refresh drops it and everything that belonged to
    // it, so the next user starts clean.
    void expiryThroughRefusedRefresh()
    {
        // /me says the token expired and the refresh is refused, which ends the session.
        server->on("GET", "/me", CannedReply::error(401, "TOKEN_EXPIRED"));
        server->on("POST", "/auth/refresh", CannedReply::error(401, "REFRESH_INVALID"));
        startUp();
        signInUnverified();
        ctl->loadMethods();
        QSignalSpy changes(ctl.get(), &AuthController::changed);
        testing::run(ctl->checkTrust());
        QCOMPARE(server->count("POST", "/auth/refresh"), 1);
        // The refresh body carries the refresh token of the emergency session.
        QCOMPARE(server->requestsTo("POST", "/auth/refresh").first().json(),
                 QJsonValue(QJsonObject{{"refreshToken", "ref-secret-1"}}));
        QCOMPARE(ctl->error(), AuthError::SessionExpired);
        // Expiry is a local error with no server code.
        QVERIFY(!ctl->errorCode());
        QVERIFY(changes.size() >= 1);
        expectSignedOut();

        // Expiry outside a session changes nothing.
        changes.clear();
        // Without a session, a second check emits no signal and leaves the error as it was.
        testing::run(ctl->checkTrust());
        QCOMPARE(changes.size(), 0);
        QCOMPARE(ctl->error(), AuthError::SessionExpired);
    }

    void expiryDropsReverseVerification()
    {
        server->on("POST", "/auth/partner-code", CannedReply::ok(auth_fixtures::session()));
        // A 400 refusal of the refresh ends the session as well.
        server->on("POST", "/auth/refresh", CannedReply::error(400, "REFRESH_INVALID"));
        startUp();
        startReverse("req-1");
        const quint64 attempt = ctl->reverseAttempt();
        // A staff-code sign-in drops the pending reverse challenge and moves the attempt on.
        testing::run(ctl->signInWithStaffCode("0555123456", "9876"));
        QVERIFY(!ctl->reverseChallenge());
        QVERIFY(ctl->reverseAttempt() != attempt);
        server->on("GET", "/me", CannedReply::error(401, "TOKEN_EXPIRED"));
        testing::run(ctl->checkTrust());
        expectSignedOut();
    }

    void signOut_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::newRow("accepted") << CannedReply::raw(204, "");
        QTest::newRow("server error") << CannedReply::error(500, "BOOM");
        QTest::newRow("no connection") << CannedReply::dropped();
        // Whatever the server answers, including a non-JSON 200, the sign-out completes locally.
        QTest::newRow("odd reply") << CannedReply::raw(200, "not json");
    }

    void signOut()
    {
        QFETCH(CannedReply, reply);
        server->on("POST", "/auth/logout", reply);
        startUp();
        signInUnverified();
        waitForStorage();
        QVERIFY(backend->entries.contains(kSessionEntry));
        bool busySeen = false;
        connect(ctl.get(), &AuthController::changed, this, [&] { busySeen |= ctl->busy(); });
        testing::run(ctl->logout());
        QVERIFY(busySeen);
        // (Qt itself may resend once over a fresh connection when a kept-alive one drops.)
        const auto requests = server->requestsTo("POST", "/auth/logout");
        QVERIFY(!requests.isEmpty());
        // The logout carries the bearer token of the session it ends.
        QCOMPARE(requests.first().header("Authorization"), QByteArray("Bearer acc-secret-1"));
        QVERIFY(!ctl->error());
        expectSignedOut();
        // The device identity stays with the installation.
        QVERIFY(backend->entries.contains(kDeviceEntry));
    }

    // The previous user's trust check finishes after sign-out: its answer is dropped.
    void lateTrustAnswerAfterSignOut()
    {
        // The unverified answer comes 300 ms late, after the sign-out below.
        server->on("GET", "/me",
                   CannedReply::ok(meReply(R"({"phone":"+213555123456",
                                               "phoneVerification":"UNVERIFIED"})"))
                       .after(300ms));
        startUp();
        signInByCode();
        QTRY_COMPARE(server->count("GET", "/me"), 1);
        testing::run(ctl->logout());
        // testing::quiet returns once the client has no requests in flight, so the late answer has
        // been handled.
        QVERIFY(testing::quiet(client.get())); // the late answer has come
        QCOMPARE(ctl->trust(), PhoneTrustStatus());
        QVERIFY(!ctl->showPhoneConfirm());
    }

    void abandonedReverseVerification()
    {
        startUp();
        startReverse("req-1");
        const quint64 first = ctl->reverseAttempt();
        ctl->cancelReverse();
        QVERIFY(!ctl->reverseChallenge());
        // A session for a cancelled attempt is refused and signs nobody in.
        QVERIFY(!ctl->adoptV2Session(auth_fixtures::session("acc-old"), first));
        QCOMPARE(ctl->stage(), AuthStage::Phone);

        startReverse("req-2");
        const quint64 second = ctl->reverseAttempt();
        // An older attempt number stays refused after a new challenge starts.
        QVERIFY(!ctl->adoptV2Session(auth_fixtures::session("acc-old"), first));
        QVERIFY(!store->tokens());

        // A session that does not read signs nobody in and keeps the attempt open.
        QVERIFY(!ctl->adoptV2Session(QJsonObject{{"accessToken", "x"}}, second));
        QCOMPARE(ctl->error(), AuthError::Generic);
        QVERIFY(!store->tokens());
        QVERIFY(ctl->reverseChallenge());

        // The matching attempt signs in and clears the challenge.
        QVERIFY(ctl->adoptV2Session(auth_fixtures::session("acc-new"), second));
        QCOMPARE(ctl->stage(), AuthStage::SignedIn);
        QVERIFY(!ctl->error());
        QVERIFY(!ctl->reverseChallenge());
        QCOMPARE(store->tokens()->access, QStringLiteral("acc-new"));
        QTRY_COMPARE(server->count("GET", "/me"), 1);
        // The same answer delivered twice is ignored the second time.
        QVERIFY(!ctl->adoptV2Session(auth_fixtures::session("acc-again"), second));
        QCOMPARE(store->tokens()->access, QStringLiteral("acc-new"));
    }

    void phoneConfirmation()
    {
        server->on("GET", "/me", CannedReply::ok(meReply(R"({"phone":"+213555123456",
                                               "phoneVerification":"UNVERIFIED"})")));
        startUp();
        signInByCode();
        QTRY_VERIFY(ctl->showPhoneConfirm());
        // The new session replaces the tokens and the user's phone and resets trust.
        QVERIFY(ctl->phoneConfirmed(auth_fixtures::session("acc-2", "ref-2", "u-1", "+213777")));
        QCOMPARE(ctl->user()->phone, QStringLiteral("+213777"));
        QCOMPARE(store->tokens(), Tokens({"acc-2", "ref-2"}));
        QCOMPARE(ctl->trust(), PhoneTrustStatus());
        QVERIFY(!ctl->showPhoneConfirm());

        // A confirmation finishing after sign-out signs nobody back in.
        testing::run(ctl->logout());
        // After sign-out, a confirmation is refused.
        QVERIFY(!ctl->phoneConfirmed(auth_fixtures::session("acc-3")));
        QCOMPARE(ctl->stage(), AuthStage::Phone);
        QVERIFY(!store->tokens());
    }

    void changePhoneReturnsToPhoneStage()
    {
        server->on("POST", "/auth/otp/request", CannedReply::ok(auth_fixtures::codeChallenge()));
        startUp();
        testing::run(ctl->requestCode(QStringLiteral("0555123456")));
        // A one-digit code sets CodeInvalid; changePhone clears it along with the challenge.
        testing::run(ctl->verify(QStringLiteral("1")));
        ctl->changePhone();
        QCOMPARE(ctl->stage(), AuthStage::Phone);
        QVERIFY(!ctl->challenge());
        QVERIFY(!ctl->error());
    }

    void mapAuthError_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<AuthError>("expected");
        // Status 0 means no reply, so the result is Network whatever the code.
        QTest::newRow("no reply") << 0 << "OTP_INVALID" << AuthError::Network;
        QTest::newRow("429 first") << 429 << "ACCOUNT_SUSPENDED" << AuthError::TooMany;
        QTest::newRow("otp") << 400 << "OTP_INVALID" << AuthError::OtpInvalid;
        QTest::newRow("suspended") << 403 << "ACCOUNT_SUSPENDED" << AuthError::Suspended;
        // Codes match case-sensitively; a lower-case code is Generic.
        QTest::newRow("other") << 400 << "otp_invalid" << AuthError::Generic;
    }

    void mapAuthError()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QTEST(::mapAuthError(ApiException(status, code)), "expected");
        // Both exception types map the same way.
        QTEST(::mapAuthError(AuthV2Exception(status, code)), "expected");
    }

    // Codes, tokens, staff codes and device identities never reach a diagnostic line, even when
    // the server echoes them in its messages.
    void diagnosticsCarryNoSecrets()
    {
        server->on("POST", "/auth/otp/request", CannedReply::ok(auth_fixtures::codeChallenge()));
        // The refusal's message echoes the typed code; the next verify succeeds.
        server->onSequence(
            "POST", "/auth/otp/verify",
            {CannedReply::error(400, "OTP_INVALID", "code 246810 is wrong"),
             CannedReply::ok(auth_fixtures::session("acc-secret-1", "ref-secret-1"))});
        server->on("POST", "/auth/partner-code",
                   CannedReply::error(403, "PARTNER_CODE_INVALID", "staff code 97531 refused"));
        // The first emergency reply has only an access token and is refused; the second is a full
        // session.
        server->onSequence(
            "POST", "/auth/emergency/start",
            {CannedReply::ok(QJsonObject{{"accessToken", "acc-secret-2"}}),
             CannedReply::ok(auth_fixtures::session("acc-secret-3", "ref-secret-3"))});
        server->on("GET", "/me", CannedReply::error(401, "TOKEN_EXPIRED"));
        server->on("POST", "/auth/refresh", CannedReply::error(401, "REFRESH_INVALID"));
        // Every secure-store write fails, which adds failure messages to check.
        backend->failWrites = true;

        g_messages.clear();
        // The handler is swapped only for the run and restored before the checks.
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        startUp();
        testing::run(ctl->requestCode(QStringLiteral("0555123456")));
        testing::run(ctl->verify(QStringLiteral("246810")));
        testing::run(ctl->verify(QStringLiteral("135790")));
        testing::run(ctl->logout());
        testing::run(ctl->signInWithStaffCode("0555123456", "97531"));
        testing::run(ctl->continueUnverified("0555123456"));
        testing::run(ctl->continueUnverified("0555123456"));
        testing::run(ctl->checkTrust());
        // Read at the end, so the device id can be searched for in the messages.
        const QString deviceId = testing::run(awaitFuture(device->id()));
        QVERIFY(testing::quiet(client.get()));
        qInstallMessageHandler(previous);

        QCOMPARE(ctl->error(), AuthError::SessionExpired);
        // Requires some messages, so the search below cannot pass on an empty list.
        QVERIFY2(g_messages.size() >= 3, "the failures are reported");
        const QStringList secrets{"246810",     "135790", "97531", "acc-secret",
                                  "ref-secret", deviceId, "poll-1"};
        for (const QString &line : std::as_const(g_messages)) {
            for (const QString &secret : secrets)
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }

    void pushFollowsTheSession()
    {
        storeSession({{"id", "u-9"}, {"phone", "+213666000111"}});
        server->on("POST", "/auth/otp/request", CannedReply::ok(auth_fixtures::codeChallenge()));
        server->on("POST", "/auth/otp/verify", CannedReply::ok(auth_fixtures::session()));
        startUp();
        // Counts calls to the registration callback; none are expected.
        int registrations = 0;
        PushRegistrar registrar(PushApp::Stay, std::make_unique<FirebasePushTransport>(),
                                [&](QJsonObject) -> QCoro::Task<> {
                                    ++registrations;
                                    co_return;
                                });
        AuthController *controller = ctl.get();
        // The binding is started while this returns true, that is, while signed in.
        PushSessionBinding binding(&registrar, controller, [controller] {
            return controller->stage() == AuthStage::SignedIn;
        });
        // A restored session starts the binding at once, with the registrar still Off.
        QVERIFY(binding.started());
        QCOMPARE(registrar.state(), PushState::Off);
        testing::run(ctl->logout());
        QVERIFY(!binding.started());
        // Sign-out moves the generation to 1 and drops the token.
        QCOMPARE(registrar.generation(), 1);
        QVERIFY(!registrar.token());
        testing::run(ctl->requestCode(QStringLiteral("0555123456")));
        // The Code stage is not signed in, so the binding stays stopped.
        QVERIFY(!binding.started());
        testing::run(ctl->verify(QStringLiteral("123456")));
        QVERIFY(binding.started());
        // Signing in again leaves the generation at 1, and nothing registers.
        QCOMPARE(registrar.generation(), 1);
        QCOMPARE(registrations, 0);
    }

    // The start-up assembly: a stored session comes back signed in with push bound to it.
    void startUpAssembly()
    {
        storeSession({{"id", "u-9"}, {"phone", "+213666000111"}});
        server->on("POST", "/auth/emergency/start", CannedReply::ok(auth_fixtures::session()));
        startUp();
        // Drops startUp's controller so AuthSession builds its own over the same client and
        // backend.
        ctl.reset();
        QVERIFY(testing::quiet(client.get()));
        // Clears the log so the /me count covers only the session's own check.
        server->clearLog();
        AuthSession session(client.get(), backend);
        QCOMPARE(session.controller->stage(), AuthStage::SignedIn);
        QVERIFY(session.pushBinding->started());
        QTRY_COMPARE(server->count("GET", "/me"), 1);
        testing::run(session.controller->logout());
        QVERIFY(!session.pushBinding->started());
        // An emergency sign-in starts the binding again and stores a valid device id.
        testing::run(session.controller->continueUnverified("0555123456"));
        QVERIFY(session.pushBinding->started());
        QVERIFY(isValidDeviceId(backend->entries.value(kDeviceEntry)));
    }
};

QTEST_GUILESS_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
