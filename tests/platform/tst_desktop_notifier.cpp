/*
 * Unit tests of DesktopNotifier, driven through a RecordingSender and counters for the three
 * window operations, so each case can check what was flashed, raised and sent. notifier() builds a
 * new DesktopNotifier over the shared sender, with lambdas that read and bump this object's
 * fields, and init() resets those fields before every case. Sending is asynchronous, so cases
 * either drain pending work with testing::drain or wait with QTRY_COMPARE before reading the
 * sender's record.
 */
#include "platform/desktop_notifier.h"

#include "support/async_test.h"

#include <QTest>

namespace {
// One recorded call of send; the click action is kept so a case can invoke it later.
struct Sent
{
    int id;
    QString title;
    QString body;
    std::function<void()> onClick;
};

class RecordingSender : public NotificationSender
{
public:
    // When refusal is non-empty it throws before appending, so a refused send leaves sent
    // unchanged.
    QCoro::Task<> send(int id, QString title, QString body, std::function<void()> onClick) override
    {
        if (!refusal.isEmpty())
            throw NotificationError(refusal.toStdString());
        sent.append({id, title, body, onClick});
        co_return;
    }
    QList<Sent> sent;
    QString refusal;
};
} // namespace

class TestDesktopNotifier : public QObject
{
    Q_OBJECT

    std::shared_ptr<RecordingSender> m_sender;
    bool m_foreground = false;
    int m_flashes = 0;
    int m_raised = 0;

    // The lambdas capture this, so the returned notifier must not outlive the test object; the
    // first answers whether the window is in front, the second counts flashes, the third counts
    // raises.
    DesktopNotifier notifier()
    {
        return DesktopNotifier(m_sender,
                               AppWindowOps{[this] { return m_foreground; },
                                            [this] { ++m_flashes; }, [this] { ++m_raised; }});
    }

private slots:
    // Runs before every case, so each one starts with an empty sender, the window behind and both
    // counts at zero.
    void init()
    {
        m_sender = std::make_shared<RecordingSender>();
        m_foreground = false;
        m_flashes = m_raised = 0;
    }

    void windowInFrontShowsNothing()
    {
        // With the window in front nothing is flashed or sent and no id is used, yet permission
        // still reports granted.
        m_foreground = true;
        DesktopNotifier n = notifier();
        n.show("#1", "t");
        testing::drain();
        QCOMPARE(m_flashes, 0);
        QVERIFY(m_sender->sent.isEmpty());
        QCOMPARE(n.lastId(), 0);
        QCOMPARE(n.permission(), QStringLiteral("granted"));
        QVERIFY(n.supported());
    }

    void windowBehindFlashesAndNotifies()
    {
        DesktopNotifier n = notifier();
        n.show("#12 #15", "New booking request");
        QTRY_COMPARE(m_sender->sent.size(), 1);
        QCOMPARE(m_flashes, 1);
        const Sent sent = m_sender->sent.constFirst();
        QCOMPARE(sent.id, 1);
        QCOMPARE(sent.title, QStringLiteral("New booking request"));
        QCOMPARE(sent.body, QStringLiteral("#12 #15"));
        // Calling the action the sender was given must reach the raise callback exactly once.
        sent.onClick();
        QCOMPARE(m_raised, 1);
        QCOMPARE(testing::run(n.requestPermission()), QStringLiteral("granted"));
    }

    // Ids run 1 to 99999 and the next show wraps to 0, so 100000 shows give 100000 sends with the
    // last one carrying id 0.
    void idsWrapAfter99999()
    {
        DesktopNotifier n = notifier();
        for (int i = 0; i < 99999; ++i)
            n.show("b", "t");
        QCOMPARE(n.lastId(), 99999);
        n.show("b", "t");
        QCOMPARE(n.lastId(), 0);
        QTRY_COMPARE(m_sender->sent.size(), 100000);
        QCOMPARE(m_sender->sent.constLast().id, 0);
    }

    void refusedNotificationIsLogged()
    {
        m_sender->refusal = QStringLiteral("refused");
        DesktopNotifier n = notifier();
        // Registered before show, because the warning appears only when the deferred send throws
        // during drain.
        QTest::ignoreMessage(QtWarningMsg, "[toast] تعذّر الإشعار: refused");
        n.show("b", "t");
        testing::drain();
        // The window is flashed even though the sender refused.
        QCOMPARE(m_flashes, 1);
    }

    void testModeGivesTheInertNotifier()
    {
        // This notifier must report unsupported both for permission and for a permission request;
        // show is called only to check that it returns without failing.
        const auto inert = createBrowserNotifier();
        QCOMPARE(inert->permission(), QStringLiteral("unsupported"));
        QVERIFY(!inert->supported());
        QCOMPARE(testing::run(inert->requestPermission()), QStringLiteral("unsupported"));
        inert->show("b", "t");
    }
};

QTEST_MAIN(TestDesktopNotifier)
#include "tst_desktop_notifier.moc"
