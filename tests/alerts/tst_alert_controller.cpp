/*
 * Tests AlertController against the recording fakes. Fixture builds one controller over a
 * FakeSource, with a 5 ms tick, and points the fake sound's clock at the source's clock so that
 * every play is stamped with fake time. Tests set source->clock, then wait for the ring timer to
 * read pendingAlerts again (advanceTo) or to fire twice (letTheTimerLook) before they check.
 * timeline turns the recorded plays into "seconds:tone" text, so the expected ring schedules can
 * be compared as one string.
 */
#include "alert_fakes.h"
#include "state/alert_controller.h"
#include "support/async_test.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace alertfakes;

namespace {

// A short tick lets the ring timer look many times within the 2 s waits below.
constexpr auto kTick = 5ms;

// One controller over a fake live state and recording devices; the ring policy is the real one,
// driven by the source's clock, and the tick is short.
struct Fixture
{
    Fixture()
    {
        // The lambda reads source through this, so a Fixture must stay where it was built; play
        // times then follow the fake clock and not the wall time.
        sound->clock = [this] { return source->clock; };
        // Built last, once the sound's clock is wired, so that plays made during construction are
        // stamped too.
        controller = std::make_unique<AlertController>(platform());
    }

    AlertPlatform platform() const
    {
        AlertPlatform p;
        p.sound = sound;
        p.notifier = notifier;
        p.wakeLock = wakeLock;
        p.memory = memory;
        p.tick = kTick;
        return p;
    }

    // Fake time relative to start; negative seconds give items created before the test begins.
    QDateTime at(int seconds) const { return start.addSecs(seconds); }

    // Moves the clock and lets the ring timer look at least twice.
    void advanceTo(int seconds)
    {
        source->clock = at(seconds);
        const int before = source->reads;
        // Two more reads make sure at least one whole tick has run with the new time in place.
        QTRY_VERIFY_WITH_TIMEOUT(source->reads >= before + 2, 2000);
    }

    // Lets the ring timer tick twice more at the current time (a stopped one does nothing more).
    void letTheTimerLook()
    {
        // The controller may already have been reset; its first QTimer child is taken to be the
        // ring timer.
        QTimer *ring = controller ? controller->findChild<QTimer *>() : nullptr;
        if (!ring || !ring->isActive())
            return;
        QSignalSpy ticks(ring, &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 2, 2000);
    }

    std::shared_ptr<FakeSound> sound = std::make_shared<FakeSound>();
    std::shared_ptr<FakeNotifier> notifier = std::make_shared<FakeNotifier>();
    std::shared_ptr<FakeWakeLock> wakeLock = std::make_shared<FakeWakeLock>();
    std::shared_ptr<FakeMemory> memory = std::make_shared<FakeMemory>();
    std::unique_ptr<FakeSource> source = std::make_unique<FakeSource>(memory);
    QDateTime start = source->clock;
    std::unique_ptr<AlertController> controller;
};

// Example: a new-order tone at fake second 0 and a reminder at second 168 give "0:N 168:R". Any
// tone other than newOrder or reminder shows as L.
QString timeline(const Fixture &f)
{
    QStringList out;
    for (qsizetype i = 0; i < f.sound->plays.size(); ++i) {
        const auto tone = f.sound->plays[i];
        out.append(QString::number(f.start.secsTo(f.sound->playedAt[i])) + ":" +
                   (tone == AlertTone::newOrder   ? "N"
                    : tone == AlertTone::reminder ? "R"
                                                  : "L"));
    }
    return out.join(' ');
}

} // namespace

class TestAlertController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fresh request rings at once, every 12 s while fresh, every 60 s after, until its deadline.
    void ringScheduleOverTime()
    {
        Fixture f;
        f.controller->attach(f.source.get());
        // Item a is created at 0 and must be answered by 250.
        f.source->poll({item("a", 12, f.at(0), f.at(250))});
        QCOMPARE(timeline(f), "0:N");
        for (int s = 6; s <= 300; s += 6)
            f.advanceTo(s);
        // After the ring at 108 the next comes 60 s later as a reminder, at 168, then at 228; 288
        // would fall past the deadline at 250, so nothing more rings up to 300.
        QCOMPARE(timeline(f), "0:N 12:N 24:N 36:N 48:N 60:N 72:N 84:N 96:N 108:N 168:R 228:R");
        // The wake lock is taken once for the whole schedule and not again on each ring.
        QCOMPARE(f.wakeLock->enables, 1);
    }

    // Stop silences at once, on later polls and after a restart; a later request still rings.
    void stopSilencesForGood()
    {
        Fixture f;
        f.controller->attach(f.source.get());
        const QList<AlertItem> list{item("a", 1, f.at(0)), item("b", 2, f.at(0))};
        f.source->poll(list);
        // Two new items arriving in one poll give a single ring.
        QCOMPARE(f.sound->plays.size(), 1);
        f.controller->stop();
        // stop mutes every pending item, in list order.
        QCOMPARE(f.memory->muted, (QStringList{"a", "b"}));
        QCOMPARE(f.sound->stops, 1);
        f.source->clock = f.at(60);
        f.source->poll(list);
        f.letTheTimerLook();
        QCOMPARE(f.sound->plays.size(), 1);

        // A second source and controller share the first memory, so the mutes outlast the restart.
        FakeSource restarted(f.memory);
        restarted.clock = f.at(90);
        AlertController again(f.platform());
        again.attach(&restarted);
        restarted.poll(list);
        QVERIFY(!restarted.hasAlert());
        QCOMPARE(f.sound->plays.size(), 1);

        // Only c is new; a and b stay muted, so c alone makes the second ring.
        f.source->poll({list[0], list[1], item("c", 3, f.at(60))});
        QCOMPARE(f.sound->plays.size(), 2);
    }

    // Confirming one request silences it; the other keeps ringing.
    void acknowledgingOneRequest()
    {
        Fixture f;
        f.controller->attach(f.source.get());
        f.source->poll({item("a", 1, f.at(0)), item("b", 2, f.at(0))});
        f.source->acknowledge("a");
        f.advanceTo(12);
        // b keeps its 12 s schedule after a is confirmed.
        QCOMPARE(timeline(f), "0:N 12:N");
        QCOMPARE(f.source->pendingAlerts().size(), 1);
        f.source->acknowledge("b");
        // Confirming the last pending item stops the sound once.
        QCOMPARE(f.sound->stops, 1);
        f.source->clock = f.at(24);
        f.letTheTimerLook();
        QCOMPARE(timeline(f), "0:N 12:N");
    }

    // A failed play turns sound off and stops ringing; switching it on again rings at once.
    void failedPlayAndEnable_data()
    {
        QTest::addColumn<Outcome>("failure");
        QTest::newRow("play gives false") << Outcome::no;
        QTest::newRow("play throws") << Outcome::fails;
    }
    void failedPlayAndEnable()
    {
        QFETCH(Outcome, failure);
        Fixture f;
        QSignalSpy changed(f.controller.get(), &AlertController::changed);
        f.controller->attach(f.source.get());
        f.sound->playOutcome = failure;
        f.source->poll({item("a", 1, f.at(0))});
        QVERIFY(!f.controller->soundEnabled());
        // Expects at least two changed signals from the failed play.
        QVERIFY(changed.count() >= 2);
        QCOMPARE(f.sound->stops, 1);
        f.source->clock = f.at(5);
        f.letTheTimerLook();
        QCOMPARE(f.sound->plays.size(), 1);

        // While sound is off the test sound stays silent.
        testing::run(f.controller->testSound());
        // testSound plays nothing while sound is off.
        QCOMPARE(f.sound->plays.size(), 1);

        f.sound->playOutcome = Outcome::yes;
        testing::run(f.controller->enable());
        QVERIFY(f.controller->soundEnabled());
        // Ringing starts afresh: at once, not 12 s after the last ring.
        QCOMPARE(timeline(f), "0:N 5:N");
        f.advanceTo(16);
        // The next ring is due 12 s after the ring at 5, so nothing plays at 16 and the ring comes
        // at 17.
        QCOMPARE(timeline(f), "0:N 5:N");
        f.advanceTo(17);
        QCOMPARE(timeline(f), "0:N 5:N 17:N");
    }

    void enable_data()
    {
        QTest::addColumn<Outcome>("unlock");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("notifierPermission");
        QTest::addColumn<bool>("requestFails");
        QTest::addColumn<bool>("soundEnabled");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<int>("requests");
        QTest::newRow("all granted")
            << Outcome::yes << true << "granted" << false << true << "granted" << 1;
        QTest::newRow("unlock refused")
            << Outcome::no << true << "granted" << false << false << "granted" << 1;
        QTest::newRow("unlock throws, inert notifier")
            << Outcome::fails << false << "unsupported" << false << false << "unsupported" << 0;
        QTest::newRow("permission request fails")
            << Outcome::yes << true << "granted" << true << true << "denied" << 1;
    }
    void enable()
    {
        QFETCH(Outcome, unlock);
        QFETCH(bool, supported);
        QFETCH(QString, notifierPermission);
        QFETCH(bool, requestFails);
        QFETCH(bool, soundEnabled);
        QFETCH(QString, permission);
        QFETCH(int, requests);
        Fixture f;
        f.sound->unlockOutcome = unlock;
        f.notifier->isSupported = supported;
        f.notifier->permissionText = notifierPermission;
        f.notifier->requestFails = requestFails;
        f.wakeLock->fails = true; // ignored
        // Before attach the controller reports "default" and does not ask the notifier.
        QCOMPARE(f.controller->permission(), "default");
        f.controller->attach(f.source.get());
        QCOMPARE(f.controller->permission(), notifierPermission);
        QSignalSpy changed(f.controller.get(), &AlertController::changed);
        testing::run(f.controller->enable());
        QCOMPARE(f.controller->soundEnabled(), soundEnabled);
        QCOMPARE(f.controller->permission(), permission);
        QCOMPARE(f.notifier->requests, requests);
        // Expects two enable calls even though each one throws, and the throws do not change the
        // outcome.
        QCOMPARE(f.wakeLock->enables, 2);
        QVERIFY(changed.count() >= 1);
    }

    // One desktop notification per batch of new requests, only with "granted".
    void notifications_data()
    {
        QTest::addColumn<QString>("permission");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("customTitle");
        QTest::addColumn<QString>("shown"); // "body|title", empty for none
        // The body lists each request number after #; the default title reads the same for any
        // count.
        QTest::newRow("granted") << "granted" << 0 << false << "#12 #15|New booking request";
        QTest::newRow("localised title") << "granted" << 30 << true << "#12 #15|2 new requests";
        // Created 121 s ago: no notification, and the ring uses the reminder tone.
        QTest::newRow("too old to notify") << "granted" << 121 << false << "";
        QTest::newRow("inert notifier") << "unsupported" << 0 << false << "";
        QTest::newRow("not yet asked") << "default" << 0 << false << "";
    }
    void notifications()
    {
        QFETCH(QString, permission);
        QFETCH(int, ageSeconds);
        QFETCH(bool, customTitle);
        QFETCH(QString, shown);
        Fixture f;
        f.notifier->permissionText = permission;
        f.controller->attach(f.source.get());
        if (customTitle)
            f.controller->setTitle(
                [](qsizetype n) { return QString::number(n) + " new requests"; });
        const QList<AlertItem> list{item("a", 12, f.at(-ageSeconds)),
                                    item("b", 15, f.at(-ageSeconds))};
        f.source->poll(list);
        // The second poll of the same list has no fresh items, so it neither notifies nor rings
        // again.
        f.source->poll(list);
        QStringList got;
        for (const auto &s : f.notifier->shown)
            got.append(s.body + "|" + s.title);
        QCOMPARE(got, shown.isEmpty() ? QStringList{} : QStringList{shown});
        // Notified or not, both ring.
        QCOMPARE(f.sound->plays.size(), 1);
        // Worked check: age 30 is under 120, so newOrder; age 121 gives reminder.
        QCOMPARE(f.sound->plays[0], ageSeconds < 120 ? AlertTone::newOrder : AlertTone::reminder);

        // An empty batch shows nothing.
        f.source->newOrdersCallback()({});
        QCOMPARE(f.notifier->shown.size(), got.size());
    }

    void testSoundAndConnectionLost()
    {
        Fixture f;
        f.controller->attach(f.source.get());
        testing::run(f.controller->testSound());
        testing::run(f.controller->connectionLost());
        // testSound uses the newOrder tone; connectionLost plays its own tone.
        QCOMPARE(f.sound->plays,
                 (QList<AlertTone>{AlertTone::newOrder, AlertTone::connectionLost}));
        QVERIFY(f.controller->soundEnabled());

        f.sound->playOutcome = Outcome::no;
        // A connection-lost play that returns false turns sound off, just as a failed ring does.
        testing::run(f.controller->connectionLost());
        QVERIFY(!f.controller->soundEnabled());
        testing::run(f.controller->connectionLost());
        // With sound off, the second connectionLost plays nothing, so the count stays at 3.
        QCOMPARE(f.sound->plays.size(), 3);
    }

    // After dispose nothing rings and nothing is announced, even when a play under way fails;
    // the gate may also delete the controller before the play completes.
    void disposeWhilePlaying_data()
    {
        QTest::addColumn<bool>("deleteIt");
        QTest::newRow("disposed") << false;
        QTest::newRow("disposed and deleted") << true;
    }
    void disposeWhilePlaying()
    {
        QFETCH(bool, deleteIt);
        Fixture f;
        // The 30 ms delay keeps the first play running while dispose happens.
        f.sound->playDelay = 30ms;
        f.sound->playOutcome = Outcome::no;
        f.controller->attach(f.source.get());
        f.source->poll({item("a", 1, f.at(0))});
        QCOMPARE(f.sound->plays.size(), 1);
        QSignalSpy changed(f.controller.get(), &AlertController::changed);
        f.controller->dispose();
        QCOMPARE(f.wakeLock->disables, 1);
        QCOMPARE(f.sound->stops, 1);
        // dispose clears the source's new-orders callback.
        QVERIFY(!f.source->newOrdersCallback());
        if (deleteIt)
            f.controller.reset();

        // Waits for the play that was under way to end with false.
        QTRY_COMPARE(f.sound->playsDone, 1);
        f.source->poll({item("a", 1, f.at(0)), item("b", 2, f.at(0))});
        f.source->clock = f.at(60);
        f.letTheTimerLook();
        if (!deleteIt) {
            // The late failure leaves soundEnabled unchanged.
            QVERIFY(f.controller->soundEnabled());
            testing::run(f.controller->testSound());
            testing::run(f.controller->connectionLost());
        }
        QCOMPARE(f.sound->plays.size(), 1);
        QCOMPARE(changed.count(), 0);
    }

    // An unlock that completes after dispose takes neither the wake lock nor the sound again.
    void disposedDuringEnable()
    {
        Fixture f;
        f.sound->unlockDelay = 30ms;
        f.sound->unlockOutcome = Outcome::no;
        f.controller->attach(f.source.get());
        QSignalSpy changed(f.controller.get(), &AlertController::changed);
        // The unlock is now sleeping for 30 ms; dispose runs before it ends.
        auto task = f.controller->enable();
        f.controller->dispose();
        testing::run(std::move(task));
        // Only the enable made before dispose happened; dispose released it once and nothing took
        // it again.
        QCOMPARE(f.wakeLock->enables, 1);
        QCOMPARE(f.wakeLock->disables, 1);
        QCOMPARE(f.notifier->requests, 0);
        QVERIFY(f.controller->soundEnabled());
        QCOMPARE(changed.count(), 0);

        // And deleted outright while unlocking.
        Fixture g;
        g.sound->unlockDelay = 30ms;
        g.controller->attach(g.source.get());
        auto pending = g.controller->enable();
        // The controller is deleted while its enable task is still waiting on the unlock.
        g.controller.reset();
        testing::run(std::move(pending));
        QCOMPARE(g.notifier->requests, 0);
        QCOMPARE(g.wakeLock->enables, 1);
    }

    // The live state going away first leaves the controller harmless.
    void sourceDeletedFirst()
    {
        Fixture f;
        f.controller->attach(f.source.get());
        f.source->poll({item("a", 1, f.at(0))});
        // The source is deleted while an alert is still pending.
        f.source.reset();
        f.letTheTimerLook();
        f.controller->stop();
        f.controller->dispose();
        QCOMPARE(f.sound->plays.size(), 1);
    }
};

// The controller tests need an event loop for timers and coroutines, but no widgets.
QTEST_GUILESS_MAIN(TestAlertController)
#include "tst_alert_controller.moc"
