/*
 * Exercises ReverseVerifyView, the panel that asks the user to send an SMS and then polls the
 * server until the challenge is verified, expired, locked or used up. Each test gets a fresh
 * ScreenRig with scripted HTTP replies in init. It opens the view through open(), which injects a
 * fake clock and short tick and poll periods from timing(), and records the host callbacks in
 * verifiedCalls, cancelCalls and deliveredSession. Tests move time with advance(), check whether
 * polling goes on with polling(), and wait for in-flight replies with testing::quiet or
 * testing::landed before checking that late replies change nothing.
 */
#include "packages/auth/reverse_verify_view.h"
#include "support/auth_fixtures.h"
#include "support/screen_rig.h"
#include "ui/kit/qr_code_view.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Fixed start for the fake clock. Every expiry is set relative to it so the countdown text is
// predictable: 300 s after it reads 5:00.
const QDateTime kStart = QDateTime::fromString(u"2026-12-14T14:00:00.000Z"_s, Qt::ISODateWithMs);

// Collects the links the view hands to the system.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open(), in arrival order.
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// Builds a reverse challenge from the fixture, expiring 300 s after kStart, with the given poll
// interval and receiver operator. The receiver object is copied, edited and put back because
// QJsonObject::value returns a copy.
QJsonObject challengeJson(const QString &requestId = u"req-1"_s, int pollSeconds = 3,
                          const QString &op = u"DJEZZY"_s)
{
    QJsonObject json = auth_fixtures::reverseChallenge(requestId);
    json.insert("expiresAt", kStart.addSecs(300).toString(Qt::ISODateWithMs));
    json.insert("pollIntervalSeconds", pollSeconds);
    QJsonObject receiver = json.value("receiver").toObject();
    receiver.insert("operator", op);
    json.insert("receiver", receiver);
    return json;
}

QJsonObject status(const char *state)
{
    return QJsonObject{{"status", QString::fromLatin1(state)}};
}

// Reads requestId from a recorded request's JSON body, giving an empty string when it is absent.
QString requestIdOf(const RecordedRequest &request)
{
    return request.json().toObject().value("requestId").toString();
}
} // namespace

class TestReverseVerifyView : public QObject
{
    Q_OBJECT

    std::unique_ptr<testrig::ScreenRig> rig;
    // The time the view's clock returns. Only init and advance change it.
    QDateTime now;
    int verifiedCalls = 0;
    int cancelCalls = 0;
    // How the onVerified callback answers: accept, refuse, or throw.
    enum class HostAnswer { Accept, Refuse, Throw } hostAnswer = HostAnswer::Accept;
    QJsonObject deliveredSession;

    // Scales the view's timing down so tests run fast. pollSecond of 20 ms turns a challenge's
    // pollIntervalSeconds of 3 into a 60 ms poll period.
    ReverseVerifyTiming timing()
    {
        ReverseVerifyTiming t;
        t.clock = [this] { return now; };
        t.tick = 20ms;
        t.pollSecond = 20ms;
        t.copiedFor = 150ms;
        return t;
    }

    ReverseVerifyView *open(const QJsonObject &json = challengeJson(), bool phoneChange = false)
    {
        // The call is counted and the session kept before answering, so a refusal or a throw is
        // still recorded as one host call.
        auto onVerified = [this](const QJsonObject &session) {
            ++verifiedCalls;
            deliveredSession = session;
            if (hostAnswer == HostAnswer::Throw)
                throw std::runtime_error("host failed");
            return hostAnswer == HostAnswer::Accept;
        };
        // phoneChange picks the renewal route: /auth/phone/start instead of /auth/verify/start, as
        // expiresThenRenews checks.
        auto *view = new ReverseVerifyView(
            ReverseChallenge::fromJson(json), rig->auth->v2Api(), phoneChange, onVerified,
            [this] { ++cancelCalls; }, timing());
        rig->show(view);
        return view;
    }

    // Moves the clock on and waits until a tick has shown the new time.
    void advance(std::chrono::seconds by)
    {
        // The text is read before the clock moves, so the wait ends only once a tick has redrawn
        // the countdown.
        const QString before = rig->text(u"rsms-waiting"_s);
        now = now.addSecs(by.count());
        QTRY_VERIFY(rig->text(u"rsms-waiting"_s) != before);
    }

    // Whether the view still asks for the status: its poll timer runs.
    static bool polling(const ReverseVerifyView *view)
    {
        // Only direct child timers count. Single-shot timers are skipped, and a repeating timer
        // matches only if its interval equals pollPeriod().
        for (const QTimer *t : view->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
            if (t->isActive() && !t->isSingleShot() &&
                t->intervalAsDuration() == view->pollPeriod())
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void init()
    {
        // A fresh rig per test keeps scripted replies and request logs from carrying over between
        // tests.
        rig = std::make_unique<testrig::ScreenRig>(
            testrig::Options{.language = u"en"_s, .size = {900, 800}, .scripted = true});
        now = kStart;
        verifiedCalls = 0;
        cancelCalls = 0;
        hostAnswer = HostAnswer::Accept;
        deliveredSession = {};
    }

    void cleanup() { rig.reset(); }

    // Overlapping polls both see the verification; the host hears of it once, then polling stops.
    void verifiedOnce()
    {
        // The verified reply is held 150 ms, longer than the 60 ms poll period, so more polls go
        // out while it is on its way. That is why at least three are counted yet the host is told
        // once.
        rig->http().onSequence("POST", "/auth/verify/status",
                               {CannedReply::ok(status("PENDING")),
                                CannedReply::ok(QJsonObject{{"status", "VERIFIED"},
                                                            {"session", auth_fixtures::session()}})
                                    .after(150ms)});
        ReverseVerifyView *view = open();
        QCOMPARE(view->pollPeriod(), 60ms);
        QTRY_COMPARE(view->outcome(), ReverseVerifyView::Outcome::Verified);
        QVERIFY(testing::quiet(rig->client.get())); // the replies still on their way arrive
        QVERIFY(rig->http().count("POST", "/auth/verify/status") >= 3);
        QCOMPARE(verifiedCalls, 1);
        QCOMPARE(deliveredSession, auth_fixtures::session());
        QCOMPARE(rig->text(u"rsms-verified"_s), u"Confirmed ✓"_s);
        QVERIFY(!polling(view));
        // The first status body carries only the challenge's requestId and pollToken from the
        // fixture.
        const auto first = rig->http().requestsTo("POST", "/auth/verify/status").first();
        QCOMPARE(first.json().toObject(),
                 (QJsonObject{{"requestId", "req-1"}, {"pollToken", "poll-1"}}));
    }

    // "Confirmed" only with a session that the host took.
    void verifiedWithoutUsableSession_data()
    {
        QTest::addColumn<bool>("withSession");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("hostCalls");
        // Rows give whether the reply has a session, the host's answer, and the expected host
        // calls. Without a session the host is never asked.
        QTest::newRow("no session") << false << int(HostAnswer::Accept) << 0;
        QTest::newRow("host refuses") << true << int(HostAnswer::Refuse) << 1;
        QTest::newRow("host throws") << true << int(HostAnswer::Throw) << 1;
    }

    void verifiedWithoutUsableSession()
    {
        QFETCH(bool, withSession);
        QFETCH(int, answer);
        QFETCH(int, hostCalls);
        // The column stores the enum as int, so it is cast back here.
        hostAnswer = HostAnswer(answer);
        QJsonObject reply = status("VERIFIED");
        if (withSession)
            reply.insert("session", auth_fixtures::session());
        rig->http().on("POST", "/auth/verify/status", CannedReply::ok(reply));
        ReverseVerifyView *view = open();
        // Every row ends in Failed, with the generic text and a back button that reaches the
        // host's cancel callback once.
        QTRY_COMPARE(view->outcome(), ReverseVerifyView::Outcome::Failed);
        QCOMPARE(verifiedCalls, hostCalls);
        QVERIFY(!rig->shown(u"rsms-verified"_s));
        QCOMPARE(rig->text(u"rsms-ended"_s), u"Something went wrong, try again."_s);
        rig->click(u"rsms-back"_s);
        QCOMPARE(cancelCalls, 1);
    }

    void serverEndings_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("ended");
        QTest::addColumn<bool>("renewable");
        QTest::addColumn<int>("cancels");
        // EXPIRED offers a "New code" button. LOCKED does not.
        QTest::newRow("expired") << u"EXPIRED"_s << int(ReverseVerifyView::Outcome::Expired)
                                 << u"The code has expired."_s << true << 0;
        QTest::newRow("locked") << u"LOCKED"_s << int(ReverseVerifyView::Outcome::Locked)
                                << u"Too many wrong attempts. Wait a little, then try again."_s
                                << false << 0;
        // Used up elsewhere: the host ends the verification, the view shows no ending of its own.
        QTest::newRow("consumed") << u"CONSUMED"_s << int(ReverseVerifyView::Outcome::Pending)
                                  << QString() << false << 1;
    }

    void serverEndings()
    {
        QFETCH(QString, state);
        QFETCH(int, outcome);
        QFETCH(QString, ended);
        QFETCH(bool, renewable);
        QFETCH(int, cancels);
        rig->http().on("POST", "/auth/verify/status",
                       CannedReply::ok(QJsonObject{{"status", state}}));
        ReverseVerifyView *view = open();
        // At least one poll has gone out and all replies have landed before the settled state is
        // checked.
        QTRY_VERIFY(rig->http().count("POST", "/auth/verify/status") >= 1);
        QVERIFY(testing::quiet(rig->client.get()));
        QCOMPARE(int(view->outcome()), outcome);
        QCOMPARE(cancelCalls, cancels);
        // Polling has stopped.
        QVERIFY(!polling(view));
        if (!ended.isEmpty()) {
            QCOMPARE(rig->text(u"rsms-ended"_s), ended);
            QCOMPARE(rig->shown(u"rsms-renew"_s), renewable);
            QVERIFY(rig->shown(u"rsms-back"_s));
        }
    }

    // The countdown ends the panel; a renewal starts over with the new challenge's period and
    // clock, in the mode of the host.
    void expiresThenRenews_data()
    {
        QTest::addColumn<bool>("phoneChange");
        QTest::addColumn<QString>("route");
        QTest::newRow("sign-in") << false << u"/auth/verify/start"_s;
        QTest::newRow("phone change") << true << u"/auth/phone/start"_s;
    }

    void expiresThenRenews()
    {
        QFETCH(bool, phoneChange);
        QFETCH(QString, route);
        rig->store->write(Tokens{u"acc"_s, u"ref"_s});
        rig->http().on("POST", "/auth/verify/status", CannedReply::ok(status("PENDING")));
        QJsonObject renewed = challengeJson(u"req-2"_s, 5);
        renewed.insert("expiresAt", kStart.addSecs(900).toString(Qt::ISODateWithMs));
        // The renewed challenge has req-2, a 5 s poll interval and an expiry 900 s after kStart.
        // Its reply is held 100 ms so the disabled button can be seen.
        rig->http().on("POST", route, CannedReply::ok(renewed).after(100ms));
        ReverseVerifyView *view = open(challengeJson(), phoneChange);
        // At kStart the 300 s expiry reads 5:00. The countdown sits between Unicode isolate marks
        // U+2066 and U+2069.
        QCOMPARE(
            rig->text(u"rsms-waiting"_s),
            u"Waiting for your SMS… confirmation is automatic. · Expires in \u20665:00\u2069"_s);
        // 300 − 75 = 225 s left, shown as 3:45.
        advance(75s);
        QTRY_COMPARE(
            rig->text(u"rsms-waiting"_s),
            u"Waiting for your SMS… confirmation is automatic. · Expires in \u20663:45\u2069"_s);

        // 75 + 225 = 300 s reaches the expiry.
        advance(225s);
        QTRY_COMPARE(view->outcome(), ReverseVerifyView::Outcome::Expired);
        QCOMPARE(rig->text(u"rsms-ended"_s), u"The code has expired."_s);
        QCOMPARE(rig->text(u"rsms-renew"_s), u"New code"_s);
        QVERIFY(testing::quiet(rig->client.get()));
        QVERIFY(!polling(view));

        rig->click(u"rsms-renew"_s);
        // Busy while the request runs: a second press sends nothing.
        QVERIFY(!rig->find<QPushButton>(u"rsms-renew"_s)->isEnabled());
        QTRY_COMPARE(view->outcome(), ReverseVerifyView::Outcome::Pending);
        QCOMPARE(rig->http().count("POST", route), 1);
        // The renewal body carries only the phone, in international form.
        QCOMPARE(rig->http().requestsTo("POST", route).first().json().toObject(),
                 (QJsonObject{{"phone", "+213555123456"}}));
        QCOMPARE(view->challenge().requestId, u"req-2"_s);
        // 5 s × 20 ms = 100 ms, taken from the renewed challenge.
        QCOMPARE(view->pollPeriod(), 100ms);
        // Clearing the log makes the next lookups see only polls made for the renewed challenge.
        rig->http().clearLog();
        QTRY_VERIFY(rig->http().count("POST", "/auth/verify/status") >= 1);
        QCOMPARE(requestIdOf(rig->http().requestsTo("POST", "/auth/verify/status").first()),
                 u"req-2"_s);
        // The new expiry is kStart + 900 s and the clock stands at kStart + 300 s, so 600 s
        // remain: 10:00.
        QVERIFY(rig->text(u"rsms-waiting"_s).endsWith(u"\u206610:00\u2069"_s));
        // The hint for a lost SMS counts from the renewal.
        QVERIFY(!rig->shown(u"rsms-manual"_s));
        // Hidden after 119 s and shown at 120 s, counted from the renewal rather than from the
        // first challenge.
        advance(119s);
        QVERIFY(!rig->shown(u"rsms-manual"_s));
        advance(1s);
        QTRY_VERIFY(rig->shown(u"rsms-manual"_s));
    }

    void renewalOutcomes_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("cancels");
        // A renewal answered with a code challenge instead of a reverse one hands control back to
        // the host: cancel is expected once and no error text is checked.
        QTest::newRow("code instead")
            << CannedReply::ok(auth_fixtures::codeChallenge()) << QString() << 1;
        QTest::newRow("no connection")
            << CannedReply::dropped() << u"Could not connect. Check the internet and try again."_s
            << 0;
        QTest::newRow("code with a text")
            << CannedReply::error(503, u"VERIFICATION_UNAVAILABLE"_s)
            << u"SMS verification is unavailable right now, try again soon."_s << 0;
        QTest::newRow("code without a text")
            << CannedReply::error(400, u"ODD_CODE"_s) << u"Something went wrong, try again."_s << 0;
    }

    void renewalOutcomes()
    {
        QFETCH(CannedReply, reply);
        QFETCH(QString, error);
        QFETCH(int, cancels);
        rig->http().on("POST", "/auth/verify/status", CannedReply::ok(status("EXPIRED")));
        rig->http().on("POST", "/auth/verify/start", reply);
        ReverseVerifyView *view = open();
        QTRY_COMPARE(view->outcome(), ReverseVerifyView::Outcome::Expired);
        rig->click(u"rsms-renew"_s);
        // (The network layer may resend a request whose connection was dropped.)
        QTRY_VERIFY(rig->http().count("POST", "/auth/verify/start") >= 1);
        QVERIFY(testing::landed(rig->client.get()));
        QCOMPARE(cancelCalls, cancels);
        if (!error.isEmpty()) {
            QCOMPARE(rig->text(u"rsms-error"_s), error);
            // After a failed renewal the button is enabled again so the user can retry.
            QVERIFY(rig->find<QPushButton>(u"rsms-renew"_s)->isEnabled());
        }
    }

    // Status failures: silent without a connection, the table's text or the generic one
    // otherwise, never the bare code.
    void statusFailures_data()
    {
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<QString>("error");
        // A dropped connection shows no error.
        QTest::newRow("no connection") << CannedReply::dropped() << QString();
        QTest::newRow("code with a text") << CannedReply::error(404, u"VERIFICATION_NOT_FOUND"_s)
                                          << u"The verification request ended, start again."_s;
        QTest::newRow("code without a text")
            << CannedReply::error(400, u"ODD_CODE"_s) << u"Something went wrong, try again."_s;
    }

    void statusFailures()
    {
        QFETCH(CannedReply, reply);
        QFETCH(QString, error);
        rig->http().on("POST", "/auth/verify/status", reply);
        ReverseVerifyView *view = open();
        // Two polls show that a failing status does not stop polling, and the outcome stays
        // Pending.
        QTRY_VERIFY(rig->http().count("POST", "/auth/verify/status") >= 2);
        QVERIFY(testing::landed(rig->client.get()));
        QCOMPARE(view->outcome(), ReverseVerifyView::Outcome::Pending);
        if (error.isEmpty())
            QVERIFY(!rig->shown(u"rsms-error"_s));
        else
            QCOMPARE(rig->text(u"rsms-error"_s), error);
    }

    void mismatchNotes()
    {
        // Shared so the handler, copied into the scripted HTTP, sees the test's later edits to the
        // mismatch.
        auto mismatch = std::make_shared<QString>(u"WRONG_RECEIVER"_s);
        rig->http().onHandler("POST", "/auth/verify/status", [mismatch](const RecordedRequest &) {
            QJsonObject reply = status("PENDING");
            // An empty mismatch leaves lastMismatch out of the reply, which hides the note.
            if (!mismatch->isEmpty())
                reply.insert("lastMismatch", *mismatch);
            return CannedReply::ok(reply);
        });
        open();
        QTRY_COMPARE(rig->text(u"rsms-mismatch"_s),
                     u"Your SMS reached another number. Send it to the number shown here."_s);
        *mismatch = u"WRONG_SENDER"_s;
        QTRY_COMPARE(rig->text(u"rsms-mismatch"_s),
                     u"Your SMS came from another number. Choose the SIM \u20660555 12 34 56\u2069 "
                     u"in Messages and send again."_s);
        mismatch->clear();
        QTRY_VERIFY(!rig->shown(u"rsms-mismatch"_s));
        // The SIM warning stays, with the phone in national form between isolate marks. No
        // failover note is shown for this challenge.
        QCOMPARE(rig->text(u"rsms-sim-warn"_s),
                 u"Send from the registered SIM \u20660555 12 34 56\u2069. On a dual-SIM phone, "
                 u"pick this SIM before sending."_s);
        QVERIFY(!rig->shown(u"rsms-failover"_s));
    }

    // A switch keeps the poll period; a failed one says why in words.
    void networkSwitch()
    {
        rig->http().on("POST", "/auth/verify/status", CannedReply::ok(status("PENDING")));
        // The switch answer keeps req-1 and gives a 10 s interval and a new receiver. The view is
        // still expected to keep its 60 ms period.
        QJsonObject switched = challengeJson(u"req-1"_s, 10, u"DJEZZY"_s);
        switched.insert("receiver",
                        QJsonObject{{"phone", "+213770999888"}, {"operator", "DJEZZY"}});
        // The first switch succeeds and the second one's connection is dropped.
        rig->http().onSequence("POST", "/auth/verify/switch",
                               {CannedReply::ok(switched), CannedReply::dropped()});
        ReverseVerifyView *view = open(challengeJson(u"req-1"_s, 3, u"MOBILIS"_s));
        // The picker is closed until opened, and then lists only the operators other than the
        // current one, MOBILIS.
        QVERIFY(!rig->shown(u"rsms-op-OOREDOO"_s));
        rig->click(u"rsms-other-network"_s);
        QVERIFY(rig->shown(u"rsms-op-OOREDOO"_s));
        QVERIFY(rig->shown(u"rsms-op-DJEZZY"_s));
        QVERIFY(!rig->shown(u"rsms-op-MOBILIS"_s));
        QCOMPARE(rig->text(u"rsms-op-OOREDOO"_s), u"Ooredoo"_s);

        rig->click(u"rsms-op-DJEZZY"_s);
        QVERIFY(!rig->shown(u"rsms-op-OOREDOO"_s)); // the picker closes at once
        QTRY_COMPARE(view->challenge().receiverPhone, u"+213770999888"_s);
        const QJsonObject body =
            rig->http().requestsTo("POST", "/auth/verify/switch").first().json().toObject();
        QCOMPARE(body.value("operator").toString(), u"DJEZZY"_s);
        // The switch body carries the chosen operator and the challenge's code from the fixture.
        QCOMPARE(body.value("code").toString(), u"QM-4821"_s);
        // +213770999888 is shown as 0770 99 98 88: the country code becomes a leading 0 and the
        // digits are grouped.
        QCOMPARE(rig->text(u"rsms-receiver"_s), u"\u20660770 99 98 88\u2069"_s);
        QCOMPARE(view->pollPeriod(), 60ms);

        rig->click(u"rsms-other-network"_s);
        QVERIFY(rig->shown(u"rsms-op-MOBILIS"_s));
        rig->click(u"rsms-op-MOBILIS"_s);
        QTRY_COMPARE(rig->text(u"rsms-error"_s),
                     u"Could not connect. Check the internet and try again."_s);
        // The failed switch leaves the receiver from the first switch in place.
        QCOMPARE(view->challenge().receiverPhone, u"+213770999888"_s);
    }

    // A status for a challenge since replaced is dropped.
    void staleStatusIgnored()
    {
        // The old request's first poll is answered "expired", and that answer comes only once
        // the switch has landed, however slow the machine; its overlapping polls meanwhile hear
        // "pending".
        auto asked = std::make_shared<int>(0);
        rig->http().onHandler("POST", "/auth/verify/status", [asked](const RecordedRequest &r) {
            if (requestIdOf(r) == u"req-1"_s && (*asked)++ == 0)
                return CannedReply::ok(status("EXPIRED"));
            return CannedReply::ok(status("PENDING"));
        });
        rig->http().on("POST", "/auth/verify/switch",
                       CannedReply::ok(challengeJson(u"req-9"_s, 3, u"OOREDOO"_s)));
        // The first status reply is held until releaseHeld, after the view already shows req-9.
        // The EXPIRED answer for req-1 therefore arrives stale and must leave the outcome Pending.
        rig->http().holdNext("POST", "/auth/verify/status");
        ReverseVerifyView *view = open();
        QTRY_VERIFY(rig->http().count("POST", "/auth/verify/status") >= 1);
        rig->click(u"rsms-other-network"_s);
        rig->click(u"rsms-op-OOREDOO"_s);
        QTRY_COMPARE(view->challenge().requestId, u"req-9"_s);
        rig->http().releaseHeld();
        QVERIFY(testing::landed(rig->client.get()));
        QCOMPARE(view->outcome(), ReverseVerifyView::Outcome::Pending);
    }

    void qrCodeOnWideWindows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // 599 and 600 sit on either side of the width at which the QR code appears.
        QTest::newRow("599") << 599 << false;
        QTest::newRow("600") << 600 << true;
    }

    void qrCodeOnWideWindows()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        rig->http().on("POST", "/auth/verify/status", CannedReply::ok(status("PENDING")));
        rig->window->resize(width, 900);
        open();
        QTRY_COMPARE(rig->shown(u"rsms-qr"_s), wide);
        QCOMPARE(rig->shown(u"rsms-scan"_s), wide);
        if (wide) {
            auto *qr = rig->find<QrCodeView>(u"rsms-qr"_s);
            // The QR encodes an smsto link with the receiver and the code. At least 21 modules is
            // the smallest QR symbol size.
            QCOMPARE(qr->text(), u"smsto:+213770000001:QM 4821"_s);
            QCOMPARE(qr->size(), QSize(150, 150));
            QVERIFY(qr->moduleCount() >= 21);
            QCOMPARE(qr->accessibleName(), rig->text(u"rsms-scan"_s));
        }
        // Crossing the threshold the other way follows the window.
        rig->window->resize(wide ? 599 : 600, 900);
        // After crossing the width the other way, only the QR's visibility is checked.
        QTRY_COMPARE(rig->shown(u"rsms-qr"_s), !wide);
    }

    void manualHintAfterItsTime()
    {
        rig->http().on("POST", "/auth/verify/status", CannedReply::ok(status("PENDING")));
        QJsonObject json = challengeJson();
        // manualAfterSeconds sets when the hint appears: hidden at 119 s, shown at 120 s.
        json.insert("manualAfterSeconds", 120);
        ReverseVerifyView *view = open(json);
        advance(119s);
        QVERIFY(!rig->shown(u"rsms-manual"_s));
        advance(1s);
        QTRY_COMPARE(
            rig->text(u"rsms-manual"_s),
            u"Didn’t arrive? Write a new SMS to the number above with exactly this code."_s);
        QCOMPARE(view->outcome(), ReverseVerifyView::Outcome::Pending);
    }

    void copyButtons()
    {
        rig->http().on("POST", "/auth/verify/status", CannedReply::ok(status("PENDING")));
        open();
        // Copying one value puts the other button's label back to "Copy". The "Copied" label
        // reverts after copiedFor, 150 ms here.
        rig->click(u"rsms-copy-to"_s);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"+213770000001"_s);
        QCOMPARE(rig->text(u"rsms-copy-to"_s), u"Copied"_s);
        QCOMPARE(rig->text(u"rsms-copy-code"_s), u"Copy"_s);
        rig->click(u"rsms-copy-code"_s);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"QM 4821"_s);
        QCOMPARE(rig->text(u"rsms-copy-code"_s), u"Copied"_s);
        QCOMPARE(rig->text(u"rsms-copy-to"_s), u"Copy"_s);
        QTRY_COMPARE(rig->text(u"rsms-copy-code"_s), u"Copy"_s);
    }

    // The send button opens the server's link only as a messaging link.
    void sendOpensOnlyMessagingLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        // sms and smsto pass in either letter case. https, file and scheme-less links are expected
        // not to be opened.
        QTest::newRow("sms") << u"sms:+213770000001?body=QM%204821"_s << true;
        QTest::newRow("smsto") << u"SMSTO:+213770000001:QM 4821"_s << true;
        QTest::newRow("https") << u"https://example.com/x"_s << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("no scheme") << u"+213770000001"_s << false;
    }

    void sendOpensOnlyMessagingLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        LinkCatcher catcher;
        // Handlers for four schemes catch what the view opens through QDesktopServices. They are
        // removed before the asserts, so a failing QCOMPARE leaves none behind.
        for (const char *scheme : {"sms", "smsto", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
        rig->http().on("POST", "/auth/verify/status", CannedReply::ok(status("PENDING")));
        QJsonObject json = challengeJson();
        QJsonObject links = json.value("links").toObject();
        links.insert("android", link);
        json.insert("links", links);
        open(json);
        rig->click(u"rsms-send"_s);
        for (const char *scheme : {"sms", "smsto", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // One caught link for allowed rows, none otherwise.
        QCOMPARE(catcher.opened.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(catcher.opened.first(), QUrl(link));
    }

    // Closing the view while a request is on its way changes nothing afterwards.
    void closedMidRequest_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("status") << u"status"_s;
        QTest::newRow("renewal") << u"renewal"_s;
        QTest::newRow("switch") << u"switch"_s;
    }

    void closedMidRequest()
    {
        QFETCH(QString, action);
        const QJsonObject verified{{"status", "VERIFIED"}, {"session", auth_fixtures::session()}};
        // Each row makes only its own request slow (200 ms), so the view can be deleted while that
        // request is in flight.
        rig->http().on("POST", "/auth/verify/status",
                       action == u"renewal"_s  ? CannedReply::ok(status("EXPIRED"))
                       : action == u"status"_s ? CannedReply::ok(verified).after(200ms)
                                               : CannedReply::ok(status("PENDING")));
        rig->http().on("POST", "/auth/verify/start",
                       CannedReply::ok(challengeJson(u"req-2"_s)).after(200ms));
        rig->http().on("POST", "/auth/verify/switch",
                       CannedReply::error(400, u"ODD_CODE"_s).after(200ms));
        // QPointer tracks the view so the delete below acts on the widget the rig is showing.
        QPointer<ReverseVerifyView> view = open();
        if (action == u"renewal"_s) {
            QTRY_COMPARE(view->outcome(), ReverseVerifyView::Outcome::Expired);
            rig->click(u"rsms-renew"_s);
            QTRY_COMPARE(rig->http().count("POST", "/auth/verify/start"), 1);
        } else if (action == u"switch"_s) {
            rig->click(u"rsms-other-network"_s);
            rig->click(u"rsms-op-OOREDOO"_s);
            QTRY_COMPARE(rig->http().count("POST", "/auth/verify/switch"), 1);
        } else {
            QTRY_VERIFY(rig->http().count("POST", "/auth/verify/status") >= 1);
        }
        delete view;
        // After the delete, waiting for every reply shows that none reaches the host callbacks.
        QVERIFY(testing::quiet(rig->client.get()));
        QCOMPARE(verifiedCalls, 0);
        QCOMPARE(cancelCalls, 0);
    }
};

QTEST_MAIN(TestReverseVerifyView)
#include "tst_reverse_verify_view.moc"
