// Runs inside a private D-Bus session (the _keyring suffix), where it plays the desktop portal.
#include "platform/desktop_start.h"
#include "platform/theme_mode.h"
#include "theme/qm_colors.h"
#include "ui/gate/stay_start.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace Qt::StringLiterals;

// The settings interface of the desktop portal, answering for the colour scheme only.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Served as a uint; the rows use 1 for a dark preference, 2 for light and 0 for none.
    std::atomic<int> scheme = 0;
    // When set, the value is wrapped in a second QDBusVariant.
    std::atomic<bool> nested = true; // older portals wrap the value twice
    // When set, every read gets an InvalidArgs error reply.
    std::atomic<bool> fail = false;
    // A slow desktop: the answer waits until the test lets it go.
    std::atomic<bool> hold = false;
    // Released by the test once for each held answer.
    QSemaphore letGo;

public Q_SLOTS:
    QDBusVariant Read(const QString &space, const QString &key)
    {
        // Blocks the portal's thread for up to 20 seconds, so a case that never releases it still
        // ends.
        if (hold)
            letGo.tryAcquire(1, 20000);
        // Only the color-scheme key in the appearance namespace is answered; any other read fails.
        if (fail || space != u"org.freedesktop.appearance" || key != u"color-scheme") {
            sendErrorReply(QDBusError::InvalidArgs, u"no such setting"_s);
            // Once an error reply is sent, the returned value is not sent back.
            return {};
        }
        const QVariant value = QVariant::fromValue(uint(scheme.load()));
        return nested ? QDBusVariant(QVariant::fromValue(QDBusVariant(value)))
                      : QDBusVariant(value);
    }
};

class TestThemeMode : public QObject
{
    Q_OBJECT
    QThread m_thread;
    FakePortal *m_portal = nullptr;
    // A named connection of its own, on which the fake portal is registered.
    QDBusConnection m_bus{u"portal"_s};

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no private D-Bus session here");
        m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"portal"_s);
        QVERIFY(m_bus.isConnected());
        // The portal answers from its own thread: the call under test blocks the main one.
        m_thread.start();
        // Made without a parent, since moveToThread refuses objects that have one.
        m_portal = new FakePortal;
        m_portal->moveToThread(&m_thread);
        QVERIFY(m_bus.registerObject(u"/org/freedesktop/portal/desktop"_s, m_portal,
                                     QDBusConnection::ExportAllSlots));
    }

    void cleanupTestCase()
    {
        if (m_portal) {
            m_bus.unregisterObject(u"/org/freedesktop/portal/desktop"_s);
            // Deletion is queued to the portal's thread, which owns the object.
            QMetaObject::invokeMethod(m_portal, &QObject::deleteLater);
        }
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(u"portal"_s);
    }

    // No service name is registered yet, so the preference falls back to light.
    void noPortalMeansLight() { QVERIFY(!systemPrefersDark()); }

    void scheme_data()
    {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<bool>("nested");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("dark");
        QTest::newRow("prefer dark") << 1 << true << false << true;
        QTest::newRow("prefer dark, value wrapped once") << 1 << false << false << true;
        QTest::newRow("prefer light") << 2 << true << false << false;
        QTest::newRow("no preference") << 0 << true << false << false;
        QTest::newRow("portal error") << 1 << true << true << false;
    }
    void scheme()
    {
        QFETCH(int, scheme);
        QFETCH(bool, nested);
        QFETCH(bool, fail);
        QFETCH(bool, dark);
        // The service name is claimed for each row and released after it, so later rows and the
        // no-portal case see no portal.
        QVERIFY(m_bus.registerService(u"org.freedesktop.portal.Desktop"_s));
        m_portal->scheme = scheme;
        m_portal->nested = nested;
        m_portal->fail = fail;
        // Called on the main thread; it waits for the reply from the portal's thread.
        QCOMPARE(systemPrefersDark(), dark);
        QVERIFY(m_bus.unregisterService(u"org.freedesktop.portal.Desktop"_s));
    }

    void startFrameDoesNotWait_data()
    {
        QTest::addColumn<bool>("portal");
        QTest::addColumn<bool>("dark");
        QTest::newRow("slow portal, prefer dark") << true << true;
        QTest::newRow("slow portal, prefer light") << true << false;
        QTest::newRow("no portal") << false << false;
    }
    // The start frame is painted while the desktop has not answered, then takes the answer's
    // brightness.
    void startFrameDoesNotWait()
    {
        QFETCH(bool, portal);
        QFETCH(bool, dark);
        if (portal)
            QVERIFY(m_bus.registerService(u"org.freedesktop.portal.Desktop"_s));
        m_portal->scheme = dark ? 1 : 2;
        m_portal->nested = true;
        m_portal->fail = false;
        m_portal->hold = true;
        // The expected first colour comes from any answer already known, or light if there is
        // none.
        const QColor before = QmColors::of(knownPrefersDark().value_or(false) ? QmBrightness::dark
                                                                              : QmBrightness::light)
                                  .canvas;
        const QColor after = QmColors::of(dark ? QmBrightness::dark : QmBrightness::light).canvas;

        StartFrame frame;
        frame.resize(320, 200);
        bool painted = false;
        afterFirstFrame(&frame, [&painted] { painted = true; });
        frame.show();
        QTRY_VERIFY(painted);
        // The first frame has the earlier colour, so it was painted while the answer was still
        // held.
        QCOMPARE(frame.palette().color(QPalette::Window), before);
        m_portal->letGo.release();
        QTRY_COMPARE(frame.palette().color(QPalette::Window), after);
        // The answer is remembered; in the no-portal row it is light.
        QCOMPARE(knownPrefersDark(), std::optional<bool>(dark));

        m_portal->hold = false;
        // Drains leftover permits, so the next row starts with none.
        m_portal->letGo.tryAcquire(m_portal->letGo.available());
        if (portal)
            QVERIFY(m_bus.unregisterService(u"org.freedesktop.portal.Desktop"_s));
    }
};

QTEST_MAIN(TestThemeMode)
#include "tst_theme_mode_keyring.moc"
