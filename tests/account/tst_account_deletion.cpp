// Deleting the account against the development server (blockers, points, code and reverse SMS,
// sign-out at the end) and against a scripted server for the replies it cannot give.
#include "data/auth_v2_api.h"
#include "support/auth_fixtures.h"
#include "support/fake_server.h"
#include "support/screen_rig.h"
#include "ui/account/account_deletion.h"
#include "ui/kit/navigator.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Catches what the screen hands to the system.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // Each URL the slot receives is appended in order, so a test can check both how many were
    // opened and what the first one was.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices::setUrlHandler calls this slot by the name "open", so it must stay a slot
    // with that name and a single QUrl parameter.
    void open(const QUrl &url) { urls.append(url); }
};

// Each test gets a fresh rig from init. Tests then drive the deletion screen either through a
// signed-in rig against the development server, or through a local ScriptedServer that only
// answers the routes registered on it.
class TestAccountDeletion : public QObject
{
    Q_OBJECT

    std::unique_ptr<testrig::ScreenRig> rig;
    // The clock lambda reads this on every call, so assigning it during a test moves the rig's
    // time at once without rebuilding the rig.
    qint64 shift = 0; // seconds the development server's clock is ahead
    // Counts calls of the sign-out callback handed to the screen. Tests use it to prove that only
    // "done" signs out, and that it does so exactly once.
    int signOuts = 0;

    // The screen over a base page, as the More page opens it; "done" signs out.
    QPointer<AccountDeletionScreen> open(AuthV2Api *api, std::optional<QString> phone)
    {
        // pushPage stacks the screen on this base page. pointsLossByCode later checks that the
        // page stack is empty afterwards, with topPage returning nullptr.
        auto *base = new QWidget;
        rig->show(base);
        // The counter rises before logout starts, so signOuts is already 1 while the returned
        // logout task is still running.
        auto *screen = new AccountDeletionScreen(api, phone, [this]() -> QCoro::Task<> {
            ++signOuts;
            return rig->auth->logout();
        });
        // A 20 ms poll period lets the reverse-SMS status polling run several times within the
        // QTRY wait.
        screen->setPollSecond(20ms);
        pushPage(base, screen);
        // The caller gets a QPointer, which becomes null once the screen is deleted; that is how a
        // test sees the pages close.
        return screen;
    }

    // click() emits the same clicked and toggled signals a user would. QVERIFY2 only leaves this
    // helper when the box is missing, so the test is marked failed but the caller's next line
    // still runs.
    void tick(const QString &key)
    {
        auto *box = rig->find<QCheckBox>(key);
        QVERIFY2(box, qPrintable(key));
        box->click();
    }

private Q_SLOTS:
    // The clock lambda captures this rather than a copy of shift, which is why shift must be reset
    // here before each test.
    void init()
    {
        shift = 0;
        rig = std::make_unique<testrig::ScreenRig>(testrig::Options{
            .size = QSize(700, 900),
            .start = false,
            .clock = [this] { return QDateTime::currentDateTimeUtc().addSecs(shift); },
            .phone = {}});
        signOuts = 0;
    }
    // The next test builds its own rig in init, so nothing shown here carries over.
    void cleanup() { rig.reset(); }

    // Numbers ending in 1 are blocked on the development server.
    void blockers()
    {
        // signIn takes the local form of the number, while the screen below gets the same number
        // in +213 form.
        testrig::signIn(*rig, u"0555 12 34 51"_s);
        open(rig->auth->v2Api(), u"+213555123451"_s);
        // The preview arrives asynchronously, so the test waits for the blockers instead of
        // checking them straight away.
        QTRY_VERIFY(rig->shown(u"delete-blockers"_s));
        QCOMPARE(rig->text(u"page-title"_s), u"Delete your account"_s);
        // Each blocker row is keyed by the server's code and reads as a bullet followed by the
        // localized sentence.
        QCOMPARE(rig->text(u"delete-blocker-PARTNER_DEBT"_s),
                 u"• Your business owes commissions: settle them first."_s);
        QVERIFY(rig->shown(u"delete-blocker-ACTIVE_PARTNER"_s));
        // When blockers are present, neither the acknowledgement nor Start is shown, so deletion
        // cannot begin.
        QVERIFY(!rig->shown(u"delete-start"_s));
        QVERIFY(!rig->shown(u"delete-ack"_s));
        QVERIFY(rig->shown(u"legal-privacy"_s));
        QVERIFY(rig->shown(u"legal-terms"_s));
        // Retry asks for the preview again. The number is still blocked, so the blockers come back
        // and nothing signs out.
        rig->click(u"delete-retry"_s);
        QTRY_VERIFY(rig->shown(u"delete-blockers"_s));
        QCOMPARE(signOuts, 0);
    }

    // Numbers ending in 2 have points, and earn more before the confirmation: the server asks
    // once more; the answer deletes, "done" closes the pages and signs out.
    void pointsLossByCode()
    {
        testrig::signIn(*rig, u"0555 12 34 52"_s);
        QPointer<AccountDeletionScreen> screen = open(rig->auth->v2Api(), u"+213555123452"_s);
        QTRY_VERIFY(rig->shown(u"delete-forfeit"_s));
        QCOMPARE(rig->text(u"delete-cancel-apps"_s),
                 u"Your pending partner application will be cancelled and its documents "
                 u"deleted."_s);
        QCOMPARE(rig->find<QCheckBox>(u"delete-ack"_s)->text(),
                 u"I understand deletion is permanent and that I lose \u2066250\u2069 points."_s);
        // Start stays disabled until the acknowledgement box is ticked.
        QVERIFY(!testrig::enabled(*rig, u"delete-start"_s));
        tick(u"delete-ack"_s);
        QTRY_VERIFY(testrig::enabled(*rig, u"delete-start"_s));
        rig->click(u"delete-start"_s);
        QTRY_VERIFY(rig->shown(u"delete-code"_s));
        // The code message shows the number in local form, isolated the same way as the points.
        QCOMPARE(rig->text(u"delete-code-sent"_s), u"Code sent to \u20660555 12 34 52\u2069."_s);

        // A five-digit code leaves Confirm disabled; the six-digit codes below allow clicking it.
        testrig::retype(*rig, u"delete-code"_s, u"12345"_s);
        QVERIFY(!testrig::enabled(*rig, u"delete-confirm"_s));
        // The development server refuses 000000. The error appears and the screen stays on the
        // code step rather than going back.
        testrig::retype(*rig, u"delete-code"_s, u"000000"_s);
        rig->click(u"delete-confirm"_s);
        QTRY_COMPARE(rig->text(u"delete-error"_s), u"Wrong or expired code."_s);
        QVERIFY(rig->shown(u"delete-code"_s));

        testrig::retype(*rig, u"delete-code"_s, u"123456"_s);
        rig->click(u"delete-confirm"_s);
        QTRY_VERIFY(rig->shown(u"delete-loss-title"_s));
        // The question carries the server's current figure, 300, not the 250 from the preview.
        QCOMPARE(rig->text(u"delete-loss-title"_s), u"You will lose \u2066300\u2069 points"_s);
        QVERIFY(!rig->shown(u"delete-error"_s));
        rig->click(u"delete-loss-confirm"_s);
        QTRY_VERIFY(rig->shown(u"account-deleted"_s));
        // Once the account is deleted there is no back button, so "done" is the only way on.
        QVERIFY(!rig->shown(u"page-back"_s));
        QCOMPARE(signOuts, 0);
        rig->click(u"account-deleted-done"_s);
        QTRY_COMPARE(signOuts, 1);
        QTRY_COMPARE(rig->auth->stage(), AuthStage::Phone);
        // The screen has been deleted and topPage finds no page at all, so the base page closed
        // too.
        QTRY_VERIFY(!screen);
        QCOMPARE(topPage(rig->window.get()), nullptr);
    }

    // A Djezzy number proves itself by a reverse SMS; the poll sees the deletion.
    void reverseSms()
    {
        testrig::signIn(*rig, u"0770 12 34 56"_s);
        open(rig->auth->v2Api(), u"+213770123456"_s);
        // This account has no points, so the acknowledgement appears without a forfeit section and
        // with the shorter text.
        QTRY_VERIFY(rig->shown(u"delete-ack"_s));
        QVERIFY(!rig->shown(u"delete-forfeit"_s));
        QCOMPARE(rig->find<QCheckBox>(u"delete-ack"_s)->text(),
                 u"I understand deletion is permanent."_s);
        tick(u"delete-ack"_s);
        rig->click(u"delete-start"_s);
        QTRY_VERIFY(rig->shown(u"delete-send-sms"_s));
        QVERIFY(rig->text(u"delete-send-sms"_s).contains(u"to \u20660770 00 00 01\u2069."_s));
        // The code the user must send is shown with a QM- prefix.
        QVERIFY(rig->text(u"delete-sms-code"_s).startsWith(u"QM-"_s));
        QCOMPARE(rig->text(u"delete-waiting"_s), u"Waiting for your SMS…"_s);

        OpenedUrls opened;
        // sms: URLs go to opened instead of the system while the button is clicked. The handler is
        // removed right after, so nothing else is redirected.
        QDesktopServices::setUrlHandler(u"sms"_s, &opened, "open");
        rig->click(u"delete-open-sms"_s);
        QDesktopServices::unsetUrlHandler(u"sms"_s);
        QCOMPARE(opened.urls.size(), 1);
        // The URL carries the receiver number and a body that begins with the code, so the
        // messaging app opens already filled in.
        QVERIFY(opened.urls.first().toString().startsWith(u"sms:+213770000001?body=QM"_s));

        QVERIFY(testing::landed(rig->client.get()));
        // Until the clock moves, polling keeps the screen waiting on the send-SMS step.
        QVERIFY(rig->shown(u"delete-send-sms"_s));
        shift = 6; // the SMS has arrived
        // Once the clock has moved, a later poll reports the deletion and the done page appears
        // without any click.
        QTRY_VERIFY(rig->shown(u"account-deleted"_s));
        rig->click(u"account-deleted-done"_s);
        QTRY_COMPARE(rig->auth->stage(), AuthStage::Phone);
    }

    // ---- scripted replies -------------------------------------------------------------------

    void startArea_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QJsonObject>("preview");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // With a phone and no confirmWith, the phone path is offered: acknowledgement and Start,
        // with neither the no-phone note nor the Google hint.
        QTest::newRow("phone, no confirmWith")
            << u"+213555123456"_s << QJsonObject()
            << QStringList{u"delete-ack"_s, u"delete-start"_s}
            << QStringList{u"delete-no-phone"_s, u"delete-google-hint"_s};
        // Without a phone and without confirmWith, only the no-phone note shows, and deletion
        // cannot start.
        QTest::newRow("no phone, no confirmWith")
            << QString() << QJsonObject() << QStringList{u"delete-no-phone"_s}
            << QStringList{u"delete-ack"_s, u"delete-start"_s};
        // GOOGLE shows the acknowledgement together with a hint and an "unsupported" note, but no
        // Start.
        QTest::newRow("no phone, Google")
            << QString() << QJsonObject{{"confirmWith", "GOOGLE"}}
            << QStringList{u"delete-ack"_s, u"delete-google-hint"_s, u"delete-google-unsupported"_s}
            << QStringList{u"delete-start"_s, u"delete-no-phone"_s};
        QTest::newRow("blocked with unknown code")
            << u"+213555123456"_s
            << QJsonObject{{"blockers", QJsonArray{QJsonObject{{"code", "NEW_RULE"}}}}}
            << QStringList{u"delete-blockers"_s, u"delete-blocker-NEW_RULE"_s}
            << QStringList{u"delete-start"_s};
    }

    void startArea()
    {
        QFETCH(QString, phone);
        QFETCH(QJsonObject, preview);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        // The scripted server uses the rig's store but answers only the routes registered with
        // on().
        testrig::ScriptedServer scripted(rig->store.get());
        FakeServer &server = scripted.server;
        server.on("POST", u"/me/deletion/preview"_s, CannedReply::ok(preview));
        // An empty phone in a row becomes nullopt, which is the screen's no-phone case.
        open(scripted.v2(), phone.isEmpty() ? std::nullopt : std::optional<QString>(phone));
        // The test waits for loading to end, so the shown and hidden lists are checked against the
        // finished preview.
        QTRY_VERIFY(!rig->shown(u"delete-loading"_s));
        for (const QString &key : shown)
            QVERIFY2(rig->shown(key), qPrintable(key));
        for (const QString &key : hidden)
            QVERIFY2(!rig->shown(key), qPrintable(key));
        if (rig->shown(u"delete-blocker-NEW_RULE"_s))
            QCOMPARE(rig->text(u"delete-blocker-NEW_RULE"_s), u"• NEW_RULE"_s);
        // The screen uses scripted's api, so the window is dropped here, before scripted is
        // destroyed at the end of this scope.
        rig->window.reset();
    }

    void previewFailure()
    {
        testrig::ScriptedServer scripted(rig->store.get());
        FakeServer &server = scripted.server;
        // A 500 from the preview becomes the generic connection message.
        server.on("POST", u"/me/deletion/preview"_s, CannedReply::error(500, u"BOOM"_s));
        open(scripted.v2(), u"+213555123456"_s);
        QTRY_COMPARE(rig->text(u"delete-error"_s), u"Could not connect, try again shortly."_s);
        // Even after the preview fails, Start stays available.
        QVERIFY(rig->shown(u"delete-start"_s));
        rig->window.reset();
    }

    // The accepted loss travels with the confirmation only when points are at stake.
    void acceptedLoss_data()
    {
        // minor holds points in hundredths: the preview sends forfeitPoints = minor / 100, for
        // example 25000 gives 250.
        QTest::addColumn<int>("minor");
        QTest::newRow("points") << 25000;
        QTest::newRow("none") << 0;
    }

    void acceptedLoss()
    {
        QFETCH(int, minor);
        testrig::ScriptedServer scripted(rig->store.get());
        FakeServer &server = scripted.server;
        server.on("POST", u"/me/deletion/preview"_s,
                  CannedReply::ok(
                      QJsonObject{{"forfeitPoints", minor / 100}, {"forfeitPointsMinor", minor}}));
        server.on("POST", u"/me/deletion/start"_s,
                  CannedReply::ok(auth_fixtures::codeChallenge(u"ch-9"_s)));
        server.on("POST", u"/me/deletion/confirm"_s,
                  CannedReply::ok(QJsonObject{{"status", "CONFIRM_POINTS_LOSS"}, {"points", 7}}));
        open(scripted.v2(), u"+213555123456"_s);
        QTRY_VERIFY(rig->shown(u"delete-ack"_s));
        tick(u"delete-ack"_s);
        rig->click(u"delete-start"_s);
        QTRY_VERIFY(rig->shown(u"delete-code"_s));
        testrig::retype(*rig, u"delete-code"_s, u"123456"_s);
        rig->click(u"delete-confirm"_s);
        // The test waits for exactly one confirm request, so the body check below sees the only
        // one sent.
        QTRY_COMPARE(server.count("POST", u"/me/deletion/confirm"_s), 1);
        // The body holds the challenge id and the code. In the "points" row it also holds
        // acceptPointsLossMinor: 25000; with 0 points that key is absent.
        QJsonObject expected{{"challengeId", "ch-9"}, {"code", "123456"}};
        if (minor > 0)
            expected.insert("acceptPointsLossMinor", minor);
        QCOMPARE(server.requestsTo("POST", u"/me/deletion/confirm"_s).first().json().toObject(),
                 expected);
        // A question without a ticket returns to the preview, without a message.
        QTRY_VERIFY(rig->shown(u"delete-ack"_s));
        QVERIFY(!rig->shown(u"delete-loss-title"_s));
        QVERIFY(!rig->shown(u"delete-error"_s));
        rig->window.reset();
    }

    void refusedTicket()
    {
        testrig::ScriptedServer scripted(rig->store.get());
        FakeServer &server = scripted.server;
        server.on("POST", u"/me/deletion/preview"_s, CannedReply::ok(QJsonObject()));
        server.on("POST", u"/me/deletion/start"_s,
                  CannedReply::ok(auth_fixtures::codeChallenge(u"ch-9"_s)));
        server.on("POST", u"/me/deletion/confirm"_s,
                  CannedReply::ok(QJsonObject{
                      {"status", "CONFIRM_POINTS_LOSS"}, {"points", 120}, {"ticket", "t-1"}}));
        // Finalize refuses the ticket. The screen shows the expiry text and returns to the preview
        // without the loss question.
        server.on("POST", u"/me/deletion/finalize"_s, CannedReply::error(400, u"TICKET_INVALID"_s));
        open(scripted.v2(), u"+213555123456"_s);
        QTRY_VERIFY(rig->shown(u"delete-ack"_s));
        tick(u"delete-ack"_s);
        rig->click(u"delete-start"_s);
        QTRY_VERIFY(rig->shown(u"delete-code"_s));
        testrig::retype(*rig, u"delete-code"_s, u"123456"_s);
        rig->click(u"delete-confirm"_s);
        QTRY_COMPARE(rig->text(u"delete-loss-title"_s), u"You will lose \u2066120\u2069 points"_s);
        rig->click(u"delete-loss-confirm"_s);
        QTRY_COMPARE(rig->text(u"delete-error"_s), u"The request expired, start again."_s);
        QVERIFY(rig->shown(u"delete-ack"_s));
        QVERIFY(!rig->shown(u"delete-loss-title"_s));
        // The finalize body holds only the ticket.
        QCOMPARE(server.requestsTo("POST", u"/me/deletion/finalize"_s).first().json().toObject(),
                 (QJsonObject{{"ticket", "t-1"}}));
        rig->window.reset();
    }

    // An answer to an attempt the user has left does nothing; a link from the server opens
    // only as a messaging link.
    void staleAnswersAndLinks()
    {
        testrig::ScriptedServer scripted(rig->store.get());
        FakeServer &server = scripted.server;
        server.on("POST", u"/me/deletion/preview"_s, CannedReply::ok(QJsonObject()));
        QJsonObject challenge = auth_fixtures::reverseChallenge(u"req-1"_s);
        // expiresAt is ten minutes ahead, so the challenge cannot expire during the test.
        challenge.insert("expiresAt",
                         QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODateWithMs));
        QJsonObject links = challenge["links"].toObject();
        links.insert("android", "https://elsewhere.example/x");
        challenge.insert("links", links);
        server.on("POST", u"/me/deletion/start"_s, CannedReply::ok(challenge));
        // The DELETED status reply is delayed 400 ms, so it is still in flight when Back is
        // clicked.
        server.on("POST", u"/me/deletion/status"_s,
                  CannedReply::ok(QJsonObject{{"status", "DELETED"}}).after(400ms));
        QPointer<AccountDeletionScreen> screen = open(scripted.v2(), u"+213555123456"_s);
        QTRY_VERIFY(rig->shown(u"delete-ack"_s));
        tick(u"delete-ack"_s);
        rig->click(u"delete-start"_s);
        QTRY_VERIFY(rig->shown(u"delete-open-sms"_s));

        OpenedUrls opened;
        // https URLs are captured while the button is clicked, so any attempt to open the server's
        // link would be recorded.
        QDesktopServices::setUrlHandler(u"https"_s, &opened, "open");
        rig->click(u"delete-open-sms"_s);
        QDesktopServices::unsetUrlHandler(u"https"_s);
        QVERIFY(opened.urls.isEmpty());

        // The test waits until at least one status poll has gone out before leaving the attempt.
        QTRY_VERIFY(server.count("POST", u"/me/deletion/status"_s) >= 1);
        rig->click(u"delete-back"_s);
        QVERIFY(rig->shown(u"delete-ack"_s));
        QVERIFY(testing::quiet(scripted.client.get())); // the late answer has come
        // The late DELETED reply belongs to the attempt that was left, so the done page never
        // appears.
        QVERIFY(!rig->shown(u"account-deleted"_s));
        QVERIFY(rig->shown(u"delete-ack"_s));
        // Back stops the poll.
        QVERIFY(screen && !testing::ticking(screen));
        rig->window.reset();
    }

    void tile()
    {
        testrig::signIn(*rig, u"0555 12 34 51"_s);
        // The tile is given the number of a blocked account, so the screen it opens lands on the
        // blockers.
        auto *tile = new AccountDeletionTile(rig->auth->v2Api(), u"+213555123451"_s, {});
        rig->show(tile);
        QCOMPARE(rig->find<AccountListEntry>(u"account-delete-tile"_s)->accessibleName(),
                 u"Delete account"_s);
        rig->click(u"account-delete-tile"_s);
        QTRY_VERIFY(rig->shown(u"account-delete-screen"_s));
        QTRY_VERIFY(rig->shown(u"delete-blockers"_s));
        // Back pops the screen the tile pushed.
        rig->click(u"page-back"_s);
        QTRY_VERIFY(!rig->shown(u"account-delete-screen"_s));
    }

    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // The rig from init is dropped so the next one is built with this row's language and
        // theme.
        rig.reset();
        rig = std::make_unique<testrig::ScreenRig>(testrig::Options{
            .language = language,
            .dark = dark,
            .size = QSize(700, 900),
            .start = false,
            .clock = [this] { return QDateTime::currentDateTimeUtc().addSecs(shift); },
            .phone = {}});
        // The number ending in 2 has points, so every step gets a screenshot, including the loss
        // question.
        testrig::signIn(*rig, u"0555 12 34 52"_s);
        open(rig->auth->v2Api(), u"+213555123452"_s);
        QTRY_VERIFY(rig->shown(u"delete-ack"_s));
        tick(u"delete-ack"_s);
        rig->screenshot(u"delete-preview"_s);
        rig->click(u"delete-start"_s);
        QTRY_VERIFY(rig->shown(u"delete-code"_s));
        testrig::retype(*rig, u"delete-code"_s, u"123456"_s);
        rig->screenshot(u"delete-code"_s);
        rig->click(u"delete-confirm"_s);
        QTRY_VERIFY(rig->shown(u"delete-loss-title"_s));
        rig->screenshot(u"delete-loss"_s);
        rig->click(u"delete-loss-confirm"_s);
        QTRY_VERIFY(rig->shown(u"account-deleted"_s));
        rig->screenshot(u"delete-done"_s);
        // Each state needs its own account, so the rig is rebuilt before the next sign-in.
        rig.reset();
        rig = std::make_unique<testrig::ScreenRig>(testrig::Options{
            .language = language,
            .dark = dark,
            .size = QSize(700, 900),
            .start = false,
            .clock = [this] { return QDateTime::currentDateTimeUtc().addSecs(shift); },
            .phone = {}});
        // This number ends in 1, which the development server blocks, so the blocked preview is
        // captured.
        testrig::signIn(*rig, u"0770 12 34 51"_s);
        open(rig->auth->v2Api(), u"+213770123451"_s);
        QTRY_VERIFY(rig->shown(u"delete-blockers"_s));
        rig->screenshot(u"delete-blocked"_s);
        rig.reset();
        rig = std::make_unique<testrig::ScreenRig>(testrig::Options{
            .language = language,
            .dark = dark,
            .size = QSize(700, 900),
            .start = false,
            .clock = [this] { return QDateTime::currentDateTimeUtc().addSecs(shift); },
            .phone = {}});
        // This number takes the reverse-SMS path, so the send-SMS step is captured last.
        testrig::signIn(*rig, u"0770 12 34 56"_s);
        open(rig->auth->v2Api(), u"+213770123456"_s);
        QTRY_VERIFY(rig->shown(u"delete-ack"_s));
        tick(u"delete-ack"_s);
        rig->click(u"delete-start"_s);
        QTRY_VERIFY(rig->shown(u"delete-send-sms"_s));
        rig->screenshot(u"delete-sms"_s);
    }
};

QTEST_MAIN(TestAccountDeletion)
#include "tst_account_deletion.moc"
