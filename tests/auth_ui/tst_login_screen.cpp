/*
 * Drives the login screen end to end against a scripted HTTP server. Each slot gets a fresh
 * ScreenRig from init, scripts replies for the auth endpoints and opens a LoginScreen through
 * openScreen. It then types, clicks and waits on widgets found by key, and checks both what the
 * screen shows and the requests the server received. The screen and the tests share the rig's
 * AuthController, whose stage and busy flag are inspected directly. Countdown and poll ticks are
 * shortened to milliseconds so timed steps finish quickly. The last slots exercise TestEnvBanner,
 * which loads the auth methods through a callable it is given.
 */
#include "config/env.h"
#include "l10n/tables/account_strings.h"
#include "support/auth_fixtures.h"
#include "support/screen_rig.h"
#include "ui/login_screen.h"
#include "ui/test_env_banner.h"

#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Adds the resend delay and the dev-SMS flag to the fixture challenge. With resendAfter 0, Resend
// is enabled as soon as the code stage opens, as signInWithCode checks.
QJsonObject codeChallenge(const QString &id, int resendAfter, bool devSms = false)
{
    QJsonObject json = auth_fixtures::codeChallenge(id);
    json.insert("resendAfterSeconds", resendAfter);
    json.insert("devSms", devSms);
    return json;
}

// The throw happens when the task runs, so the banner sees a failed load without any HTTP request.
// The unreachable co_return is what makes this function a coroutine.
QCoro::Task<AuthMethods> failingMethods()
{
    throw std::runtime_error("no methods");
    co_return AuthMethods();
}
} // namespace

class TestLoginScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<testrig::ScreenRig> rig;
    // QPointer turns null once the screen is deleted, as closedMidRequest does by hand.
    QPointer<LoginScreen> screen;

    // Replaces the /auth/methods reply with the given methods and builds the screen with 20 ms
    // reverse-view ticks and polls. It then shows the screen and waits for exactly one methods
    // request and for the client to go quiet, so each test starts with the methods already
    // applied.
    void openScreen(const QJsonObject &methods = {}, std::chrono::milliseconds tick = 20ms)
    {
        rig->http().on("GET", "/auth/methods", CannedReply::ok(methods));
        LoginScreenTiming timing;
        timing.countdownTick = tick;
        timing.reverse.tick = 20ms;
        timing.reverse.pollSecond = 20ms;
        screen = new LoginScreen(rig->auth.get(), &rig->locale, timing);
        rig->show(screen);
        QTRY_COMPARE(rig->http().count("GET", "/auth/methods"), 1);
        QVERIFY(testing::quiet(rig->client.get()));
    }

private Q_SLOTS:
    // init runs before every slot and every data row, so each one gets its own rig and server. The
    // phone in the /me reply is the one the code stage later shows and resends to.
    void init()
    {
        rig = std::make_unique<testrig::ScreenRig>(
            testrig::Options{.language = u"en"_s, .size = {900, 800}, .scripted = true});
        rig->http().on("GET", "/auth/methods", CannedReply::ok(QJsonObject()));
        rig->http().on("GET", "/me", CannedReply::ok(QJsonObject{{"phone", "+213555123456"}}));
    }
    // Destroys the rig, and with it the window and screen, before the next init builds a new one.
    void cleanup() { rig.reset(); }

    // Phone stage, code stage, signed in.
    void signInWithCode()
    {
        // The verify reply is held back 100 ms so the busy state can be observed before the
        // session arrives.
        rig->http().on("POST", "/auth/otp/request", CannedReply::ok(codeChallenge("ch-1", 0)));
        rig->http().on("POST", "/auth/otp/verify",
                       CannedReply::ok(auth_fixtures::session()).after(100ms));
        openScreen();
        // The screen is made before it enters the window: the phone field still has the keyboard.
        QTRY_VERIFY(rig->find<QLineEdit>(u"login-phone"_s)->hasFocus());
        QCOMPARE(rig->text(u"login-heading"_s), u"Sign in"_s);
        QCOMPARE(rig->text(u"login-intro"_s),
                 u"Enter your phone number and we'll send you a verification code."_s);
        QCOMPARE(rig->text(u"login-send"_s), u"Send code"_s);
        QVERIFY(!rig->shown(u"emergency-continue"_s));
        QVERIFY(rig->shown(u"staff-code-open"_s));
        QVERIFY(!rig->shown(u"login-code"_s));

        // The number is typed with spaces at both ends; the request body receives it trimmed, with
        // the inner spaces kept.
        testrig::retype(*rig, u"login-phone"_s, u" 0555 12 34 56 "_s);
        QTest::keyClick(rig->find<QLineEdit>(u"login-phone"_s), Qt::Key_Return);
        QTRY_VERIFY(rig->shown(u"login-code"_s));
        QCOMPARE(rig->http().requestsTo("POST", "/auth/otp/request").first().json().toObject(),
                 (QJsonObject{{"phone", "0555 12 34 56"}}));
        // The intro shows the number between isolate marks, so it keeps its order in right-to-left
        // languages too.
        QCOMPARE(rig->text(u"login-intro"_s), u"Code sent to \u2066+213555123456\u2069"_s);
        QVERIFY(!rig->shown(u"login-phone"_s));
        QCOMPARE(rig->text(u"login-resend"_s), u"Resend code"_s);
        QVERIFY(rig->find<QPushButton>(u"login-resend"_s)->isEnabled());
        QVERIFY(rig->find<QLineEdit>(u"login-code"_s)->hasFocus());

        testrig::retype(*rig, u"login-code"_s, u"12a34567"_s); // digits only, six at most
        QCOMPARE(rig->find<QLineEdit>(u"login-code"_s)->text(), u"123456"_s);
        rig->click(u"login-verify"_s);
        // Busy: the button shows progress instead of its label and nothing else can start.
        QTRY_VERIFY(rig->auth->busy());
        QCOMPARE(rig->find<QPushButton>(u"login-verify"_s)->text(), QString());
        QVERIFY(!rig->find<QPushButton>(u"login-verify"_s)->isEnabled());
        QVERIFY(!rig->find<QPushButton>(u"login-resend"_s)->isEnabled());
        QTRY_COMPARE(rig->auth->stage(), AuthStage::SignedIn);
        QCOMPARE(rig->http().count("POST", "/auth/otp/verify"), 1);
        // The body carries the challenge id from the request reply and the code after filtering.
        QCOMPARE(rig->http().requestsTo("POST", "/auth/otp/verify").first().json().toObject(),
                 (QJsonObject{{"challengeId", "ch-1"}, {"code", "123456"}}));
    }

    // OTP_INVALID maps to a sign-in text that differs from the phone-change text for the same
    // code, and any unknown code gets the generic message.
    void wrongCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("code of the table")
            << u"INVALID_LOGIN_CODE"_s
            << u"Invalid or expired code. Ask your agent or the admin for a new one."_s;
        QTest::newRow("code of the session")
            << u"OTP_INVALID"_s << u"The code is wrong or has expired."_s;
        QTest::newRow("unknown code") << u"SOMETHING_ELSE"_s << u"An unexpected error occurred."_s;
    }

    void wrongCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        rig->http().on("POST", "/auth/otp/request", CannedReply::ok(codeChallenge("ch-1", 0)));
        // Verify answers 400 with the row's error code as its body.
        rig->http().on("POST", "/auth/otp/verify", CannedReply::error(400, code));
        openScreen();
        testrig::retype(*rig, u"login-phone"_s, u"0555123456"_s);
        rig->click(u"login-send"_s);
        QTRY_VERIFY(rig->shown(u"login-code"_s));
        testrig::retype(*rig, u"login-code"_s, u"000000"_s);
        auto *field = rig->find<QLineEdit>(u"login-code"_s);
        QTRY_VERIFY(field->hasFocus());
        // Return in the code field submits the code, just as the verify button does.
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(rig->shown(u"auth-error"_s));
        QCOMPARE(rig->text(u"auth-error"_s), shown);
        QCOMPARE(rig->auth->stage(), AuthStage::Code);
        QVERIFY(rig->find<QPushButton>(u"login-verify"_s)->isEnabled());
        QCOMPARE(rig->find<QPushButton>(u"login-verify"_s)->text(), u"Verify"_s);
        // The field was disabled while the code was checked; the keyboard is back in it, so the
        // code is typed again at once.
        QTRY_VERIFY(field->hasFocus());
        // Keys are sent to whatever widget holds focus, which proves the keyboard really is back
        // in the code field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), u"1"_s);
        QCOMPARE(field->text(), u"000001"_s);
        // A short code is refused before any request.
        testrig::retype(*rig, u"login-code"_s, u"123"_s);
        rig->click(u"login-verify"_s);
        QCOMPARE(rig->text(u"auth-error"_s), u"The code is 6 digits."_s);
        // Still only one verify request: the three-digit code was refused on the client side.
        QCOMPARE(rig->http().count("POST", "/auth/otp/verify"), 1);
    }

    // The note appears only when the address was refused and no answer came. A refused address
    // that still got an HTTP refusal, or an accepted address with no answer, shows no note.
    void refusedServerAddress_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<bool>("said");
        QTest::newRow("refused address, no answer") << true << CannedReply::dropped() << true;
        QTest::newRow("accepted address, no answer") << false << CannedReply::dropped() << false;
        QTest::newRow("refused address, server refusal")
            << true << CannedReply::error(429, u"TOO_MANY_REQUESTS"_s) << false;
    }

    // A server address of config.json refused by the plain-http rule is why nothing answers:
    // sign-in says so beside "no connection", in the no-property screen's words.
    void refusedServerAddress()
    {
        QFETCH(bool, refused);
        QFETCH(CannedReply, reply);
        QFETCH(bool, said);
        // Env is global state. The scope guard restores the defaults even when a failing QCOMPARE
        // returns early.
        const auto restore = qScopeGuard([] { Env::resetToDefaults(); });
        if (refused)
            Env::apply(u"{\"apiUrl\": \"http://192.168.1.20:8787/v1\"}"_s);
        QCOMPARE(Env::refusedApiUrl().has_value(), refused);
        rig->http().on("POST", "/auth/otp/request", reply);
        openScreen();
        testrig::retype(*rig, u"login-phone"_s, u"0555123456"_s);
        rig->click(u"login-send"_s);
        QTRY_VERIFY(rig->shown(u"auth-error"_s));
        QCOMPARE(rig->shown(u"auth-refused-url"_s), said);
        if (said)
            QCOMPARE(rig->text(u"auth-refused-url"_s),
                     AccountStrings::forLanguage(u"en"_s)(u"regRefusedUrl"_s));
    }

    // The resend countdown follows each new challenge; "Change number" keeps the phone.
    void resendCountdown()
    {
        // The first request answers with a 3 s resend delay and the second with 2 s, so the
        // countdown can be seen restarting from the new challenge's value.
        rig->http().onSequence(
            "POST", "/auth/otp/request",
            {CannedReply::ok(codeChallenge("ch-1", 3)), CannedReply::ok(codeChallenge("ch-2", 2))});
        // Seconds long enough to read each one.
        openScreen({}, 250ms);
        testrig::retype(*rig, u"login-phone"_s, u"0555123456"_s);
        rig->click(u"login-send"_s);
        QTRY_VERIFY(rig->shown(u"login-resend"_s));
        auto *resend = rig->find<QPushButton>(u"login-resend"_s);
        QCOMPARE(resend->text(), u"Resend in 3s"_s);
        QVERIFY(!resend->isEnabled());
        QTRY_COMPARE(resend->text(), u"Resend in 2s"_s);
        QTRY_COMPARE(resend->text(), u"Resend code"_s);
        QVERIFY(resend->isEnabled());
        QCOMPARE(screen->resendCountdown(), 0);

        testrig::retype(*rig, u"login-code"_s, u"12"_s);
        rig->click(u"login-resend"_s);
        // Resend posts the number the controller holds (the normalised +213 form), not the typed
        // text. It also empties the partly typed code.
        QTRY_COMPARE(rig->http().count("POST", "/auth/otp/request"), 2);
        QCOMPARE(rig->http().requestsTo("POST", "/auth/otp/request").last().json().toObject(),
                 (QJsonObject{{"phone", "+213555123456"}}));
        QTRY_COMPARE(resend->text(), u"Resend in 2s"_s);
        QCOMPARE(rig->find<QLineEdit>(u"login-code"_s)->text(), QString());

        // Another notification with the same challenge changes nothing.
        testrig::retype(*rig, u"login-code"_s, u"45"_s);
        // A bare change notification with the challenge unchanged leaves "45" in the field,
        // whereas the new challenge above emptied it.
        emit rig->auth->changed();
        QCOMPARE(rig->find<QLineEdit>(u"login-code"_s)->text(), u"45"_s);

        rig->click(u"login-change-number"_s);
        QVERIFY(rig->shown(u"login-phone"_s));
        QCOMPARE(rig->find<QLineEdit>(u"login-phone"_s)->text(), u"0555123456"_s);
        QCOMPARE(rig->auth->stage(), AuthStage::Phone);
    }

    // Escape in the code field goes back to the number, as "Change number" does; on the
    // number's step it does nothing.
    void escapeGoesBackToTheNumber()
    {
        rig->http().on("POST", "/auth/otp/request", CannedReply::ok(codeChallenge("ch-1", 30)));
        openScreen();
        testrig::retype(*rig, u"login-phone"_s, u"0555123456"_s);
        // Escape on the phone step neither changes the stage nor sends a request.
        QTest::keyClick(rig->find<QLineEdit>(u"login-phone"_s), Qt::Key_Escape);
        QCOMPARE(rig->auth->stage(), AuthStage::Phone);
        QCOMPARE(rig->http().count("POST", "/auth/otp/request"), 0);
        rig->click(u"login-send"_s);
        QTRY_VERIFY(rig->shown(u"login-code"_s));
        auto *code = rig->find<QLineEdit>(u"login-code"_s);
        // Focus is set by hand so that the Escape key event reaches the code field.
        code->setFocus();
        QTest::keyClick(code, Qt::Key_Escape);
        QTRY_COMPARE(rig->auth->stage(), AuthStage::Phone);
        QVERIFY(rig->shown(u"login-phone"_s));
        QCOMPARE(rig->find<QLineEdit>(u"login-phone"_s)->text(), u"0555123456"_s);
    }

    // The staff code needs six digits and a phone. Five digits shows no error and sends nothing;
    // six digits without a phone shows the phone error and still sends nothing. Once the phone is
    // filled in, Return in the code field posts both and signs in.
    void staffCode()
    {
        rig->http().on("POST", "/auth/partner-code", CannedReply::ok(auth_fixtures::session()));
        openScreen();
        QVERIFY(!rig->shown(u"staff-code-field"_s));
        QCOMPARE(rig->text(u"staff-code-open"_s), u"I have a code from the admin or my agent"_s);
        rig->click(u"staff-code-open"_s);
        QVERIFY(!rig->shown(u"staff-code-open"_s));
        QVERIFY(rig->text(u"staff-code-help"_s).startsWith(u"If you cannot sign in"_s));

        testrig::retype(*rig, u"staff-code-field"_s, u"12345"_s);
        rig->click(u"staff-code-submit"_s);
        QVERIFY(testing::quiet(rig->client.get()));
        QVERIFY(!rig->shown(u"auth-error"_s));

        testrig::retype(*rig, u"staff-code-field"_s, u"123456"_s);
        rig->click(u"staff-code-submit"_s);
        QCOMPARE(rig->text(u"auth-error"_s), u"Enter a valid phone number."_s);
        QCOMPARE(rig->http().count("POST", "/auth/partner-code"), 0);

        testrig::retype(*rig, u"login-phone"_s, u"0555123456"_s);
        QTest::keyClick(rig->find<QLineEdit>(u"staff-code-field"_s), Qt::Key_Return);
        QTRY_COMPARE(rig->auth->stage(), AuthStage::SignedIn);
        QCOMPARE(rig->http().requestsTo("POST", "/auth/partner-code").first().json().toObject(),
                 (QJsonObject{{"phone", "0555123456"}, {"code", "123456"}}));
    }

    void emergencyAccess()
    {
        rig->http().on("POST", "/auth/emergency/start", CannedReply::ok(auth_fixtures::session()));
        // An active emergency in the methods makes the continue button appear. Pressing it posts
        // the typed phone to emergency/start and signs in without any code.
        openScreen(QJsonObject{{"emergency", QJsonObject{{"active", true}}}});
        QTRY_VERIFY(rig->shown(u"emergency-continue"_s));
        QVERIFY(rig->text(u"emergency-note"_s).startsWith(u"Verification is paused."_s));
        QCOMPARE(rig->text(u"emergency-continue"_s), u"Continue without confirming"_s);
        testrig::retype(*rig, u"login-phone"_s, u"0555123456"_s);
        rig->click(u"emergency-continue"_s);
        QTRY_COMPARE(rig->auth->stage(), AuthStage::SignedIn);
        const QJsonObject body =
            rig->http().requestsTo("POST", "/auth/emergency/start").first().json().toObject();
        QCOMPARE(body.value("phone").toString(), u"0555123456"_s);
    }

    // Without the methods the screen offers the one-time code and nothing more.
    void methodsUnavailable()
    {
        rig->http().on("GET", "/auth/methods", CannedReply::error(500, u"DOWN"_s));
        // The screen is built here rather than through openScreen, because the failing methods
        // read may be requested more than once and openScreen expects exactly one request.
        screen = new LoginScreen(rig->auth.get(), &rig->locale);
        rig->show(screen);
        QTRY_VERIFY(rig->http().count("GET", "/auth/methods") >= 1);
        QVERIFY(testing::quiet(rig->client.get()));
        QCOMPARE(rig->text(u"login-send"_s), u"Send code"_s);
        QVERIFY(!rig->shown(u"emergency-continue"_s));
        QVERIFY(!rig->shown(u"auth-error"_s));
    }

    // Reverse SMS: the view takes the place of the form, and a verified session signs in.
    void reverseSmsSignIn()
    {
        // Status answers PENDING once, then VERIFIED with a session, so the view polls at least
        // twice before signing in.
        rig->http().onSequence(
            "POST", "/auth/verify/status",
            {CannedReply::ok(QJsonObject{{"status", "PENDING"}}),
             CannedReply::ok(
                 QJsonObject{{"status", "VERIFIED"}, {"session", auth_fixtures::session()}})});
        // The fixture's challenge ends in the past: the view would expire at once.
        rig->http().on("POST", "/auth/verify/start", CannedReply::ok([] {
                           // Built by a lambda that is called at once, so the reply's expiry lies
                           // five minutes after the test starts.
                           QJsonObject json = auth_fixtures::reverseChallenge();
                           json.insert("expiresAt",
                                       QDateTime::currentDateTimeUtc().addSecs(300).toString(
                                           Qt::ISODateWithMs));
                           return json;
                       }()));
        // With reverse_sms as the verification method, the phone step's button and intro switch to
        // the SMS flow.
        openScreen(QJsonObject{{"verification", "reverse_sms"}});
        QTRY_COMPARE(rig->text(u"login-send"_s), u"Confirm your number by SMS"_s);
        QCOMPARE(rig->text(u"login-intro"_s),
                 u"Enter your phone number, then send a ready-made SMS from it to confirm it."_s);
        testrig::retype(*rig, u"login-phone"_s, u"0555123456"_s);
        rig->click(u"login-send"_s);
        QTRY_VERIFY(rig->shown(u"rsms-send"_s));
        QVERIFY(!rig->shown(u"login-phone"_s));
        QVERIFY(!rig->shown(u"login-intro"_s));
        QVERIFY(rig->shown(u"login-heading"_s));
        QTRY_COMPARE(rig->auth->stage(), AuthStage::SignedIn);
        // The session from the VERIFIED status ends up in the rig's token store.
        QCOMPARE(rig->store->tokens()->access, u"acc-secret-1"_s);
    }

    // Back from the reverse view brings the phone form back as it was.
    void reverseSmsBack()
    {
        QJsonObject json = auth_fixtures::reverseChallenge();
        json.insert("expiresAt",
                    QDateTime::currentDateTimeUtc().addSecs(300).toString(Qt::ISODateWithMs));
        rig->http().on("POST", "/auth/verify/start", CannedReply::ok(json));
        // Status stays PENDING, so the reverse view stays up until Back is pressed.
        rig->http().on("POST", "/auth/verify/status",
                       CannedReply::ok(QJsonObject{{"status", "PENDING"}}));
        openScreen(QJsonObject{{"verification", "reverse_sms"}});
        testrig::retype(*rig, u"login-phone"_s, u"0555123456"_s);
        rig->click(u"login-send"_s);
        QTRY_VERIFY(rig->shown(u"rsms-back"_s));
        rig->click(u"rsms-back"_s);
        // Back clears the controller's reverse challenge at once. The later checks show that
        // polling stopped and that the view was destroyed, not merely hidden.
        QVERIFY(!rig->auth->reverseChallenge());
        QTRY_VERIFY(rig->shown(u"login-phone"_s));
        QCOMPARE(rig->find<QLineEdit>(u"login-phone"_s)->text(), u"0555123456"_s);
        QVERIFY(testing::quiet(rig->client.get()));
        QVERIFY(!screen->reverseView());
        QVERIFY(!rig->window->findChild<ReverseVerifyView *>());
    }

    void devHint_data()
    {
        QTest::addColumn<bool>("testEnvironment");
        QTest::addColumn<bool>("shown");
        // A devSms challenge shows the code hint in development and hides it when the methods name
        // the test environment.
        QTest::newRow("development") << false << true;
        QTest::newRow("test environment") << true << false;
    }

    void devHint()
    {
        QFETCH(bool, testEnvironment);
        QFETCH(bool, shown);
        rig->http().on("POST", "/auth/otp/request",
                       CannedReply::ok(codeChallenge("ch-1", 0, true)));
        QJsonObject methods;
        if (testEnvironment)
            methods.insert("environment", "test");
        openScreen(methods);
        QVERIFY(!rig->shown(u"dev-otp-hint"_s));
        testrig::retype(*rig, u"login-phone"_s, u"0555123456"_s);
        rig->click(u"login-send"_s);
        QTRY_VERIFY(rig->shown(u"login-code"_s));
        QCOMPARE(rig->shown(u"dev-otp-hint"_s), shown);
    }

    // The texts follow the chosen language.
    void languageSwitch()
    {
        openScreen();
        // Changing the locale rewrites the open screen's texts in place, and switching to Arabic
        // also turns the screen right-to-left.
        rig->locale.set(u"fr"_s);
        QCOMPARE(rig->text(u"login-heading"_s), u"Connexion"_s);
        QCOMPARE(rig->text(u"login-send"_s), u"Envoyer le code"_s);
        QCOMPARE(rig->text(u"staff-code-open"_s),
                 u"J’ai un code de l’administrateur ou de mon agent"_s);
        rig->locale.set(u"ar"_s);
        QCOMPARE(rig->text(u"login-heading"_s), u"تسجيل الدخول"_s);
        QVERIFY(screen->isRightToLeft());
    }

    // A screen closed while its request runs is simply gone when the answer arrives.
    void closedMidRequest()
    {
        // The request reply is delayed 200 ms, so the screen can be deleted while the request is
        // still in flight.
        rig->http().on("POST", "/auth/otp/request",
                       CannedReply::ok(codeChallenge("ch-1", 30)).after(200ms));
        openScreen();
        testrig::retype(*rig, u"login-phone"_s, u"0555123456"_s);
        rig->click(u"login-send"_s);
        QTRY_COMPARE(rig->http().count("POST", "/auth/otp/request"), 1);
        delete screen;
        // The controller still moves to the code stage when the late reply arrives, and no request
        // is left open.
        QTRY_COMPARE(rig->auth->stage(), AuthStage::Code);
        QVERIFY(testing::quiet(rig->client.get()));
    }

    void testEnvBanner_data()
    {
        QTest::addColumn<QJsonObject>("methods");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("on");
        // The banner turns on only for the test environment; a production environment or a failed
        // load leaves it off.
        QTest::newRow("test environment") << QJsonObject{{"environment", "test"}} << false << true;
        QTest::newRow("production") << QJsonObject{{"environment", "production"}} << false << false;
        QTest::newRow("load fails") << QJsonObject() << true << false;
    }

    void testEnvBanner()
    {
        QFETCH(QJsonObject, methods);
        QFETCH(bool, failing);
        QFETCH(bool, on);
        rig->http().on("GET", "/auth/methods", CannedReply::ok(methods));
        AuthV2Api *api = rig->auth->v2Api();
        // The banner receives a callable that returns a methods task; the failing row swaps in one
        // whose task throws.
        TestEnvBanner::LoadMethods load = [api] { return api->methods(); };
        if (failing)
            load = [] { return failingMethods(); };
        auto *child = new QLabel(u"screen"_s);
        // The banner wraps the child screen. It keeps the child visible in every row, and when on,
        // it places a strip of height kHeight above it.
        auto *banner = new TestEnvBanner(load, child);
        rig->show(banner);
        QVERIFY(testing::quiet(rig->client.get()));
        QCOMPARE(banner->isOn(), on);
        QCOMPARE(rig->shown(u"test-env-banner"_s), on);
        QVERIFY(child->isVisible());
        if (on) {
            auto *strip = rig->find<QLabel>(u"test-env-banner"_s);
            QCOMPARE(strip->accessibleName(), u"Test version: the data is for testing only"_s);
            // Shown after the window was, in a window wide enough: the whole line.
            QCOMPARE(strip->text(), strip->accessibleName());
            QCOMPARE(strip->height(), TestEnvBanner::kHeight);
            QCOMPARE(child->y(), TestEnvBanner::kHeight);
            // Too narrow a window cuts the line with an ellipsis.
            rig->window->resize(120, 400);
            QTRY_VERIFY(strip->text().endsWith(u"…"_s));
        }
        // Shown again, it does not ask again.
        const int asked = rig->http().count("GET", "/auth/methods");
        // Hiding and showing fires the show event again, but the methods request count must stay
        // where it was.
        banner->hide();
        banner->show();
        QVERIFY(testing::quiet(rig->client.get()));
        QCOMPARE(rig->http().count("GET", "/auth/methods"), asked);
    }

    void testEnvBannerClosedWhileLoading()
    {
        // The methods reply is delayed 150 ms, so the banner can be deleted while its load is
        // still pending.
        rig->http().on("GET", "/auth/methods",
                       CannedReply::ok(QJsonObject{{"environment", "test"}}).after(150ms));
        AuthV2Api *api = rig->auth->v2Api();
        auto *banner = new TestEnvBanner([api] { return api->methods(); }, new QLabel);
        rig->show(banner);
        QTRY_COMPARE(rig->http().count("GET", "/auth/methods"), 1);
        // The late reply then finds no banner, and the client still finishes quietly.
        delete banner;
        QVERIFY(testing::quiet(rig->client.get()));
    }
};

// QTEST_MAIN supplies the QApplication and the event loop that the QTRY macros spin while waiting.
QTEST_MAIN(TestLoginScreen)
#include "tst_login_screen.moc"
