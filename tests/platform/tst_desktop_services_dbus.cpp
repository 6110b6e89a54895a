/*
 * Tests against a session D-Bus: DbusNotificationSender talking to a FakeNotifications service,
 * DesktopNotifier over that sender, and SystemWakeLock against FakeScreenSaver exported on a
 * connection of its own. Cases that need a service skip unless a session bus is connected, while
 * the no-bus cases connect through noBus() to a socket path that does not exist. Bus calls
 * complete through the event loop, so cases run coroutines with testing::run and wait with
 * QTRY_COMPARE or qWaitFor before checking what the service saw.
 */
#include "platform/dbus_notification_sender.h"
#include "platform/desktop_notifier.h"
#include "platform/system_wake_lock.h"

#include "support/async_test.h"
#include "support/fake_notifications.h"

#include <QDBusConnection>
#include <QRegularExpression>
#include <QTest>

// The screen-saver service's inhibit calls, on a connection of its own.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Opens a named connection to the session bus; the destructor closes it by the same name.
    FakeScreenSaver() : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kName)) {}
    // Drops the object and the well-known name, then closes the named connection, so a later case
    // can register the service again.
    ~FakeScreenSaver() override
    {
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        m_bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        QDBusConnection::disconnectFromBus(kName);
    }
    // Exports only the Q_SCRIPTABLE methods at the ScreenSaver path, then claims the name; false
    // if either step fails, and the object stays exported if only the name fails.
    bool start()
    {
        return m_bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this,
                                    QDBusConnection::ExportScriptableInvokables) &&
               m_bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }

    // Records the caller's application name and returns a new cookie; the first is 41, since
    // m_nextCookie starts at 40 and is incremented before use.
    Q_SCRIPTABLE uint Inhibit(const QString &appName, const QString &reason)
    {
        Q_UNUSED(reason);
        inhibitedBy << appName;
        active << ++m_nextCookie;
        return m_nextCookie;
    }
    // Removes every entry equal to the cookie; an unknown cookie changes nothing.
    Q_SCRIPTABLE void UnInhibit(uint cookie) { active.removeAll(cookie); }

    // Every Inhibit call appends here, so a repeated inhibit would show as a second entry.
    QStringList inhibitedBy;
    // Cookies still inhibiting; empty means the screen is released.
    QList<uint> active;

private:
    static inline const QString kName = QStringLiteral("fake-screensaver");
    QDBusConnection m_bus;
    uint m_nextCookie = 40;
};

namespace {
// A unix socket path that does not exist gives a connection that never connects, for the no-bus
// cases.
QDBusConnection noBus()
{
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/quelmar-bus"),
                                         QStringLiteral("no-bus"));
}

// Cases that talk to a service need the private session bus of with_session_bus.sh.
#define REQUIRE_SESSION_BUS()                                                                      \
    if (!QDBusConnection::sessionBus().isConnected())                                              \
    QSKIP("no private D-Bus session bus here (dbus-run-session is missing)")

// Matches the notification-initialisation warning with any non-empty reason after the fixed
// prefix.
const QRegularExpression kInitLine(QStringLiteral("^\\[toast\\] تعذّر تهيئة الإشعارات: .+"));
} // namespace

class TestDesktopServicesDbus : public QObject
{
    Q_OBJECT

private slots:
    void notificationCarriesTitleAndBodyAndClickComesBack()
    {
        REQUIRE_SESSION_BUS();
        FakeNotifications service;
        QVERIFY(service.start());
        DbusNotificationSender sender;
        int clicks = 0;
        // testing::run waits for the send coroutine, so the service already holds the notification
        // on the next line.
        testing::run(sender.send(1, QStringLiteral("طلب حجز جديد"), QStringLiteral("#12 #15"),
                                 [&clicks] { ++clicks; }));
        QCOMPARE(service.shown().size(), 1);
        const FakeNotifications::Shown shown = service.shown().constFirst();
        QCOMPARE(shown.appName, QStringLiteral("Quelmar Stay"));
        QCOMPARE(shown.summary, QStringLiteral("طلب حجز جديد"));
        QCOMPARE(shown.body, QStringLiteral("#12 #15"));
        QVERIFY(shown.actions.contains(QStringLiteral("default")));
        // The sender is expected to offer a default action and to ask for no sound.
        QCOMPARE(shown.hints.value(QStringLiteral("suppress-sound")).toBool(), true);

        // Clicking the default action of our id must run the click action once.
        service.click(shown.id);
        QTRY_COMPARE(clicks, 1);

        // Clicks on other programs' notifications and other actions are not ours. A click of
        // ours sent after them arrives after them.
        service.click(shown.id + 100);
        service.click(shown.id, QStringLiteral("other"));
        service.click(shown.id);
        QTRY_COMPARE(clicks, 2);
    }

    void aClickRunsTheLatestAction()
    {
        REQUIRE_SESSION_BUS();
        FakeNotifications service;
        QVERIFY(service.start());
        DbusNotificationSender sender;
        QStringList ran;
        // Two sends in a row; clicking the first notification's id must run only the second send's
        // action.
        testing::run(sender.send(1, "t", "first", [&ran] { ran << "first"; }));
        testing::run(sender.send(2, "t", "second", [&ran] { ran << "second"; }));
        QCOMPARE(service.shown().size(), 2);
        service.click(service.shown().constFirst().id);
        QTRY_COMPARE(ran, QStringList{"second"});
    }

    void bodyIsEscapedForAServiceThatReadsMarkup_data()
    {
        // The rows differ only in whether the service advertises body-markup: with it, angle
        // brackets and ampersands arrive as entities, without it the body arrives as typed.
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringList{"body", "actions"} << "<b>Ali & Sara</b> #3";
        QTest::newRow("markup") << QStringList{"body", "actions", "body-markup"}
                                << "&lt;b&gt;Ali &amp; Sara&lt;/b&gt; #3";
    }

    void bodyIsEscapedForAServiceThatReadsMarkup()
    {
        REQUIRE_SESSION_BUS();
        QFETCH(QStringList, capabilities);
        QFETCH(QString, expected);
        FakeNotifications service(capabilities);
        QVERIFY(service.start());
        DbusNotificationSender sender;
        testing::run(sender.send(1, "t", "<b>Ali & Sara</b> #3", [] {}));
        QCOMPARE(service.shown().size(), 1);
        QCOMPARE(service.shown().constFirst().body, expected);
    }

    // From the alert's point of view: shown while the window is behind, the click restores it.
    void notifierShowsOverTheBusAndAClickBringsTheWindowBack()
    {
        REQUIRE_SESSION_BUS();
        FakeNotifications service;
        QVERIFY(service.start());
        int flashes = 0;
        int raised = 0;
        DesktopNotifier notifier(
            std::make_shared<DbusNotificationSender>(),
            AppWindowOps{[] { return false; }, [&flashes] { ++flashes; }, [&raised] { ++raised; }});
        notifier.show(QStringLiteral("#7"), QStringLiteral("New booking request"));
        QTRY_COMPARE(service.shown().size(), 1);
        QCOMPARE(flashes, 1);
        // The service may show it before the sender has read the reply that tells it the id;
        // clicks on an id it does not know yet are (rightly) ignored, so click until one lands
        // (one more may be on its way when it does).
        const uint id = service.shown().constFirst().id;
        // qWaitFor processes events between checks and clicks again on each pass until the raise
        // has run, for up to 2000 ms.
        const bool landed = QTest::qWaitFor(
            [&] {
                if (raised == 0)
                    service.click(id);
                return raised > 0;
            },
            2000);
        QVERIFY(landed);
        // raised may exceed 1, because a click sent just before the one that landed can still
        // arrive.
        QVERIFY(raised >= 1);
    }

    void noServiceIsLoggedOnceAndNothingFails()
    {
        REQUIRE_SESSION_BUS();
        // No notification service is registered in this case, so the first send's initialisation
        // fails and logs the line once.
        DbusNotificationSender sender;
        QTest::ignoreMessage(QtWarningMsg, kInitLine);
        testing::run(sender.send(1, "t", "b", [] {}));
        // Initialisation is not retried: no second line.
        QTest::failOnWarning(kInitLine);
        testing::run(sender.send(2, "t", "b", [] {}));
    }

    void noBusIsLoggedAndNothingFails()
    {
        // Registered before the notifier is built, so the line is accepted whenever the failing
        // initialisation logs it.
        QTest::ignoreMessage(QtWarningMsg, kInitLine);
        DesktopNotifier notifier(std::make_shared<DbusNotificationSender>(noBus()),
                                 AppWindowOps{[] { return false; }, [] {}, [] {}});
        notifier.show("b", "t");
        testing::drain();
        // An id is used even without a bus: the first show takes id 1.
        QCOMPARE(notifier.lastId(), 1);
    }

    void wakeLockInhibitsOnceAndReleases()
    {
        REQUIRE_SESSION_BUS();
        FakeScreenSaver saver;
        QVERIFY(saver.start());
        {
            // The lock lives only in this block, so its destruction at the block's end is what the
            // final check waits on.
            SystemWakeLock lock;
            testing::run(lock.enable());
            // A second enable while held must not inhibit again: one caller name and one active
            // cookie.
            testing::run(lock.enable());
            QCOMPARE(saver.inhibitedBy, QStringList{"Quelmar Stay"});
            QCOMPARE(saver.active.size(), 1);
            QVERIFY(lock.isHeld());
            testing::run(lock.disable());
            QVERIFY(saver.active.isEmpty());
            QVERIFY(!lock.isHeld());

            // Enabled and disabled again before the first answer: ends released.
            auto first = lock.enable();
            auto second = lock.disable();
            testing::run(std::move(first));
            testing::run(std::move(second));
            // QTRY because releasing a cookie that arrived late may need a further round trip.
            QTRY_VERIFY(!lock.isHeld());
            QTRY_VERIFY(saver.active.isEmpty());

            // Left held so that destroying the lock is what must release it.
            testing::run(lock.enable());
            QCOMPARE(saver.active.size(), 1);
        }
        // Dropping the lock lets go of the screen.
        QTRY_VERIFY(saver.active.isEmpty());
    }

    void wakeLockWithoutServiceOrBusIsLoggedAndNothingFails()
    {
        // The fixed prefix of the wake-lock warning; any reason may follow.
        const QRegularExpression line(
            QStringLiteral("^\\[alert\\] screen wake lock unavailable: "));
        // No screen-saver service is registered here, so enable logs the warning and the lock
        // stays not held.
        SystemWakeLock noService;
        QTest::ignoreMessage(QtWarningMsg, line);
        testing::run(noService.enable());
        QVERIFY(!noService.isHeld());

        SystemWakeLock noBusLock(noBus());
        QTest::ignoreMessage(QtWarningMsg, line);
        // A disable after the failed enable must return normally, and the lock stays not held.
        testing::run(noBusLock.enable());
        testing::run(noBusLock.disable());
        QVERIFY(!noBusLock.isHeld());
    }
};

QTEST_GUILESS_MAIN(TestDesktopServicesDbus)
#include "tst_desktop_services_dbus.moc"
