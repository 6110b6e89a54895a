// The phone number screen against the development server: a change by code and by reverse SMS,
// the confirm and reassigned modes, refusals, and the More page's entry.
#include "data/auth_v2_api.h"
#include "support/auth_fixtures.h"
#include "support/fake_server.h"
#include "support/screen_rig.h"
#include "ui/account/phone_change_screen.h"
#include "ui/kit/navigator.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(CannedReply)

class TestPhoneChange : public QObject
{
    Q_OBJECT

    std::unique_ptr<testrig::ScreenRig> rig;
    // init resets this to 0, and the rig's clock lambda reads it on every call. Raising it in the
    // middle of a test therefore moves the rig's time at once, with no need to rebuild the rig.
    qint64 shift = 0; // seconds the development server's clock is ahead
    // Every session handed to a confirm callback built in this class is appended here. Tests check
    // its size to prove that exactly one confirmation reached the client, or that none did.
    QList<QJsonObject> sessions;
    // Counts calls of the "Later" callback. That callback is attached only when open() gets
    // withLater set to true.
    int laters = 0;

    // Builds a screen against the rig's own v2 API. Its confirm callback records the session and
    // returns the result of phoneConfirmed, so a success on screen depends on the auth layer
    // accepting that session. The screen is returned with no parent, so the caller places it with
    // rig->show or pushPage.
    PhoneChangeScreen *open(PhoneFlowMode mode, std::optional<QString> current,
                            bool emergency = false, bool withLater = false)
    {
        // A default OnLater stays empty, so without withLater no counter is wired to the screen.
        PhoneChangeScreen::OnLater later;
        if (withLater)
            later = [this] { ++laters; };
        // The arguments are the API, the current number, the mode, the emergency flag, the confirm
        // callback and the later callback. In pausedVerification, the emergency flag set to true
        // is what brings up the paused view.
        auto *screen = new PhoneChangeScreen(
            rig->auth->v2Api(), current, mode, emergency,
            [this](const QJsonObject &session) {
                sessions.append(session);
                return rig->auth->phoneConfirmed(session);
            },
            later);
        // Both reverse-SMS intervals are cut to 20 ms. The screen can then poll many times within
        // the default five-second timeout of the QTRY macros.
        ReverseVerifyTiming timing;
        timing.tick = 20ms;
        timing.pollSecond = 20ms;
        screen->setReverseTiming(timing);
        return screen;
    }

    // Sends a blocking GET /me through the rig's client and returns its "phone" field. A missing
    // field comes back as an empty string. The change tests use it to show that the server stores
    // the new number and that the client's current session works.
    QString mePhone()
    {
        const QJsonValue me = testing::run(rig->client->getJson(u"/me"_s));
        return me.toObject().value("phone").toString();
    }

private Q_SLOTS:
    // Each test gets a fresh 700×900 rig and cleared counters. That way no sign-in, session or
    // count from one test leaks into the next.
    void init()
    {
        shift = 0;
        // The clock lambda captures this rather than a copy of shift, so later writes to shift are
        // seen.
        rig = std::make_unique<testrig::ScreenRig>(testrig::Options{
            .size = QSize(700, 900),
            .start = false,
            .clock = [this] { return QDateTime::currentDateTimeUtc().addSecs(shift); },
            .phone = {}});
        sessions.clear();
        laters = 0;
    }
    void cleanup() { rig.reset(); }

    void changeByCode()
    {
        // Signs in as the account whose number is then passed, in international form, as the
        // current one.
        testrig::signIn(*rig, u"0555 12 34 56"_s);
        rig->show(open(PhoneFlowMode::change, u"+213555123456"_s));
        QCOMPARE(rig->text(u"page-title"_s), u"Change phone number"_s);
        // The number is shown in local form and wrapped in the Unicode left-to-right isolate marks
        // U+2066 and U+2069. Digits keep their order inside right-to-left text.
        QCOMPARE(rig->text(u"phone-change-current"_s), u"\u20660555 12 34 56\u2069"_s);
        QVERIFY(!rig->shown(u"phone-confirm-help"_s));
        QVERIFY(!rig->shown(u"phone-confirm-later"_s));
        QVERIFY(!rig->shown(u"phone-change-error"_s));
        // Start stays disabled while the new-number field is empty.
        QVERIFY(!testrig::enabled(*rig, u"phone-change-start"_s));

        // The current number, however written, is not a change.
        testrig::retype(*rig, u"phone-change-new"_s, u"05 55 12 34 56"_s);
        // Spacing differs, but the digits match the current number, so the form still refuses the
        // change.
        QVERIFY(!testrig::enabled(*rig, u"phone-change-start"_s));
        testrig::retype(*rig, u"phone-change-new"_s, u"0461 23 45 67"_s);
        // This number is refused by the form too, so a disabled Start is not only about matching
        // the current number.
        QVERIFY(!testrig::enabled(*rig, u"phone-change-start"_s));
        // Leading and trailing spaces are accepted; the field is judged on the number inside them.
        testrig::retype(*rig, u"phone-change-new"_s, u"  0661 23 45 67 "_s);
        QVERIFY(testrig::enabled(*rig, u"phone-change-start"_s));
        // Return in the number field starts the change just as the Start button does.
        QTest::keyClick(rig->find<QLineEdit>(u"phone-change-new"_s), Qt::Key_Return);
        QTRY_VERIFY(rig->shown(u"phone-change-code"_s));
        // The code prompt echoes the new number in local form, inside the same isolate marks.
        QCOMPARE(rig->text(u"phone-change-code-sent"_s),
                 u"We sent a code to \u20660661 23 45 67\u2069"_s);
        QVERIFY(!rig->shown(u"phone-change-new"_s));
        QCOMPARE(rig->text(u"phone-change-confirm"_s), u"Confirm the new number"_s);

        // A wrong code keeps the code entry with the server's refusal.
        testrig::retype(*rig, u"phone-change-code"_s, u"654321"_s);
        rig->click(u"phone-change-confirm"_s);
        QTRY_COMPARE(rig->text(u"phone-change-error"_s), u"Wrong or expired code."_s);
        QVERIFY(rig->shown(u"phone-change-code"_s));

        // Five digits keep Confirm disabled, so a code needs six characters before it can be sent.
        testrig::retype(*rig, u"phone-change-code"_s, u"12345"_s);
        QVERIFY(!testrig::enabled(*rig, u"phone-change-confirm"_s));
        testrig::retype(*rig, u"phone-change-code"_s, u"123456"_s);
        rig->click(u"phone-change-confirm"_s);
        QTRY_VERIFY(rig->shown(u"phone-changed"_s));
        QVERIFY(!rig->shown(u"phone-change-error"_s));
        QCOMPARE(rig->text(u"phone-changed"_s),
                 u"Your number is now \u20660661 23 45 67\u2069. Other devices were signed out."_s);
        // The callback ran once. Its session carries the new number in international form: the
        // local leading 0 becomes +213.
        QCOMPARE(sessions.size(), 1);
        QCOMPARE(sessions.first()["user"].toObject()["phone"].toString(), u"+213661234567"_s);
        // The new session is the one in use, and the server knows the new number.
        QCOMPARE(mePhone(), u"+213661234567"_s);
    }

    // Enter sends six characters that are not all digits; the server refuses them.
    void enterSendsAnySixCharacters()
    {
        // Same path as changeByCode up to the code step, but the code is typed with letters in it.
        testrig::signIn(*rig, u"0555 12 34 56"_s);
        rig->show(open(PhoneFlowMode::change, u"+213555123456"_s));
        testrig::retype(*rig, u"phone-change-new"_s, u"0661234567"_s);
        rig->click(u"phone-change-start"_s);
        QTRY_VERIFY(rig->shown(u"phone-change-code"_s));
        testrig::retype(*rig, u"phone-change-code"_s, u"12ab56"_s);
        // The button rejects a code that is not all digits, yet Return in the field still submits
        // it. The server's refusal reads the same as a wrong code.
        QVERIFY(!testrig::enabled(*rig, u"phone-change-confirm"_s));
        QTest::keyClick(rig->find<QLineEdit>(u"phone-change-code"_s), Qt::Key_Return);
        QTRY_COMPARE(rig->text(u"phone-change-error"_s), u"Wrong or expired code."_s);
        // Back keeps the typed number and the error line.
        rig->click(u"phone-change-back"_s);
        QVERIFY(rig->shown(u"phone-change-new"_s));
        QCOMPARE(rig->find<QLineEdit>(u"phone-change-new"_s)->text(), u"0661234567"_s);
        QVERIFY(rig->shown(u"phone-change-error"_s));
    }

    void numberOfAnotherAccount()
    {
        // Creates the account that owns 0661 23 45 67, then signs out, so the later change asks
        // for a number already taken.
        testrig::signIn(*rig, u"0661 23 45 67"_s);
        testing::run(rig->auth->logout());
        testrig::signIn(*rig, u"0555 12 34 56"_s);
        rig->show(open(PhoneFlowMode::change, u"+213555123456"_s));
        testrig::retype(*rig, u"phone-change-new"_s, u"0661 23 45 67"_s);
        rig->click(u"phone-change-start"_s);
        QTRY_COMPARE(rig->text(u"phone-change-error"_s),
                     u"This number is linked to another account."_s);
        // After this refusal the form stays, and Start remains enabled for another try.
        QVERIFY(rig->shown(u"phone-change-new"_s));
        QVERIFY(testrig::enabled(*rig, u"phone-change-start"_s));
    }

    // Each row pairs one canned reply for POST /auth/phone/start with the text the screen must
    // show. The replies are a dropped connection, an error code with a text of its own, an unknown
    // code that falls back to the generic text, and a success whose body lacks the expected
    // challenge. The reply travels as a QVariant, which the metatype declaration above makes
    // possible.
    void failuresAsTexts_data()
    {
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no reply") << QVariant::fromValue(CannedReply::dropped())
                                  << u"Could not connect. Check the internet and try again."_s;
        QTest::newRow("code of its own")
            << QVariant::fromValue(CannedReply::error(429, u"OTP_TOO_SOON"_s))
            << u"Wait a little before asking for a new code."_s;
        QTest::newRow("code without a text")
            << QVariant::fromValue(CannedReply::error(400, u"SOMETHING_NEW"_s))
            << u"Something went wrong, try again."_s;
        QTest::newRow("reply that does not read")
            << QVariant::fromValue(CannedReply::ok(QJsonObject{{"phone", "+213661234567"}}))
            << u"Something went wrong, try again."_s;
    }

    void failuresAsTexts()
    {
        QFETCH(QVariant, reply);
        QFETCH(QString, shown);
        // Only /auth/phone/start is scripted here. The screen's requests go to this server through
        // scripted.v2(), not to the development server.
        testrig::ScriptedServer scripted(rig->store.get());
        scripted.server.on("POST", u"/auth/phone/start"_s, reply.value<CannedReply>());
        auto *screen =
            new PhoneChangeScreen(scripted.v2(), u"+213555123456"_s, PhoneFlowMode::change, false,
                                  [](const QJsonObject &) { return true; });
        rig->show(screen);
        testrig::retype(*rig, u"phone-change-new"_s, u"0661234567"_s);
        rig->click(u"phone-change-start"_s);
        QTRY_COMPARE(rig->text(u"phone-change-error"_s), shown);
        // After any failure the user can press Start again.
        QVERIFY(testrig::enabled(*rig, u"phone-change-start"_s));
        // The screen is deleted here, before the scripted server is destroyed at the end of the
        // scope.
        delete screen;
    }

    // A confirmation whose session the client refuses (here it does not read) shows no success.
    void refusedSessionIsNoSuccess()
    {
        testrig::signIn(*rig, u"0555 12 34 56"_s);
        testrig::ScriptedServer scripted(rig->store.get());
        scripted.server.on("POST", u"/auth/phone/start"_s,
                           CannedReply::ok(auth_fixtures::codeChallenge()));
        // The confirm reply carries only an access token. This is the body the test's own comment
        // calls unreadable to the client.
        scripted.server.on("POST", u"/auth/phone/confirm"_s,
                           CannedReply::ok(QJsonObject{{"accessToken", "acc-new"}}));
        // Starts as true, so the check below proves the callback ran and returned false, not
        // merely that it never ran.
        bool taken = true;
        auto *screen =
            new PhoneChangeScreen(scripted.v2(), u"+213555123456"_s, PhoneFlowMode::change, false,
                                  [this, &taken](const QJsonObject &session) {
                                      taken = rig->auth->phoneConfirmed(session);
                                      return taken;
                                  });
        rig->show(screen);
        testrig::retype(*rig, u"phone-change-new"_s, u"0661234567"_s);
        rig->click(u"phone-change-start"_s);
        QTRY_VERIFY(rig->shown(u"phone-change-code"_s));
        testrig::retype(*rig, u"phone-change-code"_s, u"123456"_s);
        rig->click(u"phone-change-confirm"_s);
        // A session refused by the client gets the generic error text.
        QTRY_COMPARE(rig->text(u"phone-change-error"_s), u"Something went wrong, try again."_s);
        QVERIFY(!taken);
        QVERIFY(!rig->shown(u"phone-changed"_s));
        // The confirm request was sent once and not retried after the client refused the session.
        QCOMPARE(scripted.server.count("POST", u"/auth/phone/confirm"_s), 1);
        delete screen;
    }

    // An answer that arrives after the screen was closed changes nothing and reaches no one.
    void answerAfterTheScreenClosed()
    {
        testrig::ScriptedServer scripted(rig->store.get());
        // The start reply is held back 200 ms, which leaves time to delete the screen while it is
        // still pending.
        scripted.server.on("POST", u"/auth/phone/start"_s,
                           CannedReply::ok(auth_fixtures::codeChallenge()).after(200ms));
        // A QPointer becomes null when the screen is destroyed.
        QPointer<PhoneChangeScreen> screen =
            new PhoneChangeScreen(scripted.v2(), u"+213555123456"_s, PhoneFlowMode::change, false,
                                  [this](const QJsonObject &s) {
                                      sessions.append(s);
                                      return true;
                                  });
        rig->show(screen);
        testrig::retype(*rig, u"phone-change-new"_s, u"0661234567"_s);
        rig->click(u"phone-change-start"_s);
        // Waits until the server has really received the start request, so the deletion below
        // happens during the pending reply.
        QTRY_COMPARE(scripted.server.count("POST", u"/auth/phone/start"_s), 1);
        // Deletes the screen while its start request is still waiting for the delayed answer.
        delete screen;
        QVERIFY(testing::quiet(scripted.client.get())); // the late answer has come
        // No session reached the callback of the deleted screen.
        QVERIFY(sessions.isEmpty());
    }

    // A Djezzy number proves itself by a reverse SMS; the server sees it after a while.
    void changeByReverseSms()
    {
        testrig::signIn(*rig, u"0555 12 34 56"_s);
        rig->show(open(PhoneFlowMode::change, u"+213555123456"_s));
        // With this number the server chooses the reverse-SMS view instead of a code entry.
        testrig::retype(*rig, u"phone-change-new"_s, u"0770 12 34 56"_s);
        rig->click(u"phone-change-start"_s);
        QTRY_VERIFY(rig->shown(u"rsms-view"_s));
        QVERIFY(!rig->shown(u"phone-change-new"_s));
        // The receiver number comes from the server's reply. It is shown in the same isolated
        // local form as other numbers.
        QCOMPARE(rig->text(u"rsms-receiver"_s), u"\u20660770 00 00 01\u2069"_s);
        // Back abandons it; a new start asks for a new request.
        rig->click(u"rsms-back"_s);
        QTRY_VERIFY(rig->shown(u"phone-change-new"_s));
        rig->click(u"phone-change-start"_s);
        QTRY_VERIFY(rig->shown(u"rsms-view"_s));
        QVERIFY(testing::landed(rig->client.get()));
        QVERIFY(sessions.isEmpty());
        // Moves the rig's clock six seconds ahead. The next 20 ms poll then finds the SMS
        // received, and the change completes without further input.
        shift = 6; // the SMS has arrived
        QTRY_VERIFY(rig->shown(u"phone-changed"_s));
        QCOMPARE(sessions.size(), 1);
        QCOMPARE(rig->text(u"phone-changed"_s),
                 u"Your number is now \u20660770 12 34 56\u2069. Other devices were signed out."_s);
        QCOMPARE(mePhone(), u"+213770123456"_s);
    }

    void confirmMode()
    {
        testrig::signIn(*rig, u"0555 12 34 56"_s);
        // Confirm mode, not paused, with a Later callback attached.
        rig->show(open(PhoneFlowMode::confirm, u"+213555123456"_s, false, true));
        QCOMPARE(rig->text(u"page-title"_s), u"Confirm your number to activate your account"_s);
        QCOMPARE(rig->text(u"phone-confirm-help"_s),
                 u"You signed up while verification was paused. Your account will not be "
                 u"activated until you confirm your number by SMS. Your data is kept."_s);
        QVERIFY(!rig->shown(u"phone-confirm-waiting"_s));
        QVERIFY(!rig->shown(u"phone-change-current"_s));
        // The current number, prefilled, may be confirmed at once.
        QCOMPARE(rig->find<QLineEdit>(u"phone-change-new"_s)->text(), u"0555 12 34 56"_s);
        QVERIFY(testrig::enabled(*rig, u"phone-change-start"_s));
        // Later calls the callback once and leaves the screen usable, as the steps below show.
        rig->click(u"phone-confirm-later"_s);
        QCOMPARE(laters, 1);

        rig->click(u"phone-change-start"_s);
        QTRY_VERIFY(rig->shown(u"phone-change-code"_s));
        // The confirm button's text depends on the mode.
        QCOMPARE(rig->text(u"phone-change-confirm"_s), u"Confirm my number now"_s);
        testrig::retype(*rig, u"phone-change-code"_s, u"123456"_s);
        rig->click(u"phone-change-confirm"_s);
        QTRY_VERIFY(rig->shown(u"phone-changed"_s));
        // Success names the confirmed number rather than a new one.
        QCOMPARE(rig->text(u"phone-changed"_s),
                 u"Your number \u20660555 12 34 56\u2069 is confirmed. Other devices were "
                 u"signed out."_s);
    }

    void pausedVerification_data()
    {
        // The mode is stored as an int and cast back with PhoneFlowMode(mode) in the test.
        QTest::addColumn<int>("mode");
        QTest::newRow("confirm") << int(PhoneFlowMode::confirm);
        QTest::newRow("reassigned") << int(PhoneFlowMode::reassigned);
    }

    // Nothing to type while verification is paused: the help, the waiting text and "Later".
    void pausedVerification()
    {
        QFETCH(int, mode);
        testrig::signIn(*rig, u"0555 12 34 56"_s);
        // The emergency flag is true and Later is supplied in both rows.
        rig->show(open(PhoneFlowMode(mode), u"+213555123456"_s, true, true));
        QVERIFY(rig->shown(u"phone-confirm-help"_s));
        QCOMPARE(rig->text(u"phone-confirm-waiting"_s),
                 u"Verification is paused right now. Keep setting up your account and confirm "
                 u"your number when the service is back."_s);
        QVERIFY(!rig->shown(u"phone-change-new"_s));
        QVERIFY(!rig->shown(u"phone-change-start"_s));
        // Only confirm mode shows Later, even though both rows pass a Later callback.
        QCOMPARE(rig->shown(u"phone-confirm-later"_s),
                 PhoneFlowMode(mode) == PhoneFlowMode::confirm);
    }

    // Reassigned: the user must finish; no way back, no "Later", even over the window.
    void reassignedMode()
    {
        testrig::signIn(*rig, u"0555 12 34 56"_s);
        // A base page is shown first, so the screen is pushed over an existing page, as it would
        // be in the app.
        auto *base = new QWidget;
        rig->show(base);
        QPointer<PhoneChangeScreen> screen =
            open(PhoneFlowMode::reassigned, std::nullopt, false, true);
        pushPage(base, screen);
        QTRY_VERIFY(screen->isVisible());
        QCOMPARE(rig->text(u"page-title"_s), u"Add another number"_s);
        QVERIFY(rig->shown(u"phone-confirm-help"_s));
        // Neither a Back nor a Later control is shown, although a Later callback was given.
        QVERIFY(!rig->shown(u"page-back"_s));
        QVERIFY(!rig->shown(u"phone-confirm-later"_s));
        testrig::retype(*rig, u"phone-change-new"_s, u"0661 23 45 67"_s);
        rig->click(u"phone-change-start"_s);
        QTRY_VERIFY(rig->shown(u"phone-change-code"_s));
        testrig::retype(*rig, u"phone-change-code"_s, u"123456"_s);
        rig->click(u"phone-change-confirm"_s);
        QTRY_VERIFY(rig->shown(u"phone-changed"_s));
        QCOMPARE(sessions.size(), 1);
        // "Done" closes the page.
        rig->click(u"phone-change-done"_s);
        // Done destroyed the screen, so the QPointer is now null.
        QTRY_VERIFY(!screen);
    }

    // The entry shows once the server offers the change, and opens the screen over the window.
    void tile()
    {
        testrig::signIn(*rig, u"0555 12 34 56"_s);
        // The tile's confirm callback only records sessions; this test never reaches confirmation.
        auto *tile = new PhoneChangeTile(rig->auth->v2Api(), u"+213555123456"_s,
                                         [this](const QJsonObject &s) {
                                             sessions.append(s);
                                             return true;
                                         });
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->addWidget(tile);
        column->addStretch();
        rig->show(page);
        // The tile stays hidden until the server's offer has loaded and offered() turns true.
        QVERIFY(!rig->shown(u"phone-change-tile"_s));
        QTRY_VERIFY(tile->offered());
        QVERIFY(rig->shown(u"phone-change-tile"_s));
        rig->click(u"phone-change-tile"_s);
        QTRY_VERIFY(rig->shown(u"phone-change-screen"_s));
        // Opened from the tile, the screen has a Back control, unlike reassigned mode.
        QVERIFY(rig->shown(u"page-back"_s));
        QCOMPARE(rig->text(u"phone-change-current"_s), u"\u20660555 12 34 56\u2069"_s);
        rig->click(u"page-back"_s);
        QTRY_VERIFY(!rig->shown(u"phone-change-screen"_s));
    }

    // Opened from its entry, the page takes the keyboard: the number is typed at once, Enter
    // sends it, the code is typed where the keyboard then is, and Enter confirms it.
    void typedFromTheKeyboardAlone()
    {
        testrig::signIn(*rig, u"0555 12 34 56"_s);
        auto *tile = new PhoneChangeTile(rig->auth->v2Api(), u"+213555123456"_s,
                                         [this](const QJsonObject &s) {
                                             sessions.append(s);
                                             return rig->auth->phoneConfirmed(s);
                                         });
        rig->show(tile);
        QTRY_VERIFY(tile->offered());
        // The window must be active, or QApplication::focusWidget() returns null and the focus
        // checks below mean nothing.
        rig->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig->window.get()));
        rig->click(u"phone-change-tile"_s);
        QTRY_VERIFY(rig->shown(u"phone-change-screen"_s));
        // Read anew at each use, because focus moves from field to field as the steps change.
        const auto keyboard = [] { return QApplication::focusWidget(); };
        QVERIFY(keyboard());
        // Opening the screen puts focus straight into the new-number field.
        QCOMPARE(keyboard()->objectName(), u"phone-change-new"_s);
        QTest::keyClicks(keyboard(), u"0661234567"_s);
        QCOMPARE(rig->text(u"phone-change-new"_s), u"0661234567"_s);
        QTest::keyClick(keyboard(), Qt::Key_Return);
        QTRY_VERIFY(rig->shown(u"phone-change-code"_s));
        // Focus reaches the code field only after the view switches, so this check waits with
        // QTRY.
        QTRY_COMPARE(keyboard()->objectName(), u"phone-change-code"_s);
        QTest::keyClicks(keyboard(), u"123456"_s);
        QTest::keyClick(keyboard(), Qt::Key_Return);
        QTRY_VERIFY(rig->shown(u"phone-changed"_s));
        QCOMPARE(sessions.size(), 1);
        QCOMPARE(mePhone(), u"+213661234567"_s);
        // Enter on the last step closes the page.
        QTRY_COMPARE(keyboard()->objectName(), u"phone-change-done"_s);
        QTest::keyClick(keyboard(), Qt::Key_Return);
        QTRY_VERIFY(!rig->shown(u"phone-change-screen"_s));
    }

    void tileHiddenWithoutTheOffer()
    {
        testrig::ScriptedServer scripted(rig->store.get());
        // The server sends phoneChange as the string "true", not a JSON boolean.
        scripted.server.on("GET", u"/auth/methods"_s,
                           CannedReply::ok(QJsonObject{{"phoneChange", "true"}}));
        // An empty callback is passed, since the tile is never clicked here.
        auto *tile = new PhoneChangeTile(scripted.v2(), u"+213555123456"_s, {});
        QSignalSpy loaded(tile, &PhoneChangeTile::loaded);
        rig->show(tile);
        // Waits until the methods reply has been processed once before checking that the tile is
        // still hidden.
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(!rig->shown(u"phone-change-tile"_s));
        delete tile;
    }

    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // The old rig is dropped first, so each row builds one rig with its own language and
        // theme.
        rig.reset();
        rig = std::make_unique<testrig::ScreenRig>(testrig::Options{
            .language = language,
            .dark = dark,
            .size = QSize(700, 900),
            .start = false,
            .clock = [this] { return QDateTime::currentDateTimeUtc().addSecs(shift); },
            .phone = {}});
        testrig::signIn(*rig, u"0555 12 34 56"_s);
        rig->show(open(PhoneFlowMode::change, u"+213555123456"_s));
        testrig::retype(*rig, u"phone-change-new"_s, u"0661 23 45 67"_s);
        rig->screenshot(u"phone-change-form"_s);
        rig->click(u"phone-change-start"_s);
        QTRY_VERIFY(rig->shown(u"phone-change-code"_s));
        rig->screenshot(u"phone-change-code"_s);
        testrig::retype(*rig, u"phone-change-code"_s, u"123456"_s);
        rig->click(u"phone-change-confirm"_s);
        QTRY_VERIFY(rig->shown(u"phone-changed"_s));
        rig->screenshot(u"phone-change-done"_s);
        // Removes the screen shown first. deleteLater takes effect only once events are processed,
        // which drain is relied on to do before the next screen is shown.
        rig->window->layout()->itemAt(0)->widget()->deleteLater();
        testing::drain();
        // The paused confirm screen is shot last, in a window now free of the earlier screen.
        rig->show(open(PhoneFlowMode::confirm, u"+213555123456"_s, true, true));
        rig->screenshot(u"phone-confirm-paused"_s);
    }
};

// Creates the application, then runs each private slot as a test, with init before it and cleanup
// after it. Slots ending in _data supply the rows for the test of the same name.
QTEST_MAIN(TestPhoneChange)
#include "tst_phone_change.moc"
