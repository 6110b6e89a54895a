/*
 * Drives NewOrderTracker with lists of fake alert items and a shared FakeMemory, and checks three
 * things: which request ids each update returns to notify, which ids stay pending, and what the
 * memory records as notified or muted. Each test builds a tracker over a fresh memory and calls
 * update with a list and a clock value. acknowledge and acknowledgeAll mute requests through that
 * memory. Building a second tracker over the same memory models a restart, so only what the memory
 * holds carries over.
 */
#include "alert_fakes.h"

#include <QTest>

using namespace alertfakes;

namespace {
// Fixed UTC instant: every creation time and every update time is an offset from it, so each
// request's age is an exact number of seconds.
const QDateTime t0(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);

// Keeps the list order, so each comparison checks the order of the returned requests as well as
// which ones came back.
QStringList ids(const QList<AlertItem> &items)
{
    QStringList out;
    for (const AlertItem &i : items)
        out.append(i.id);
    return out;
}
} // namespace

class TestNewOrderTracker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Notification freshness is "at most 120 s old"; every first-seen unmuted request rings.
    void freshness_data()
    {
        // The creation time becomes t0 minus this age, and update runs at t0, so the age seen is
        // exactly this value.
        QTest::addColumn<qint64>("ageSeconds"); // -1: no creation time
        QTest::addColumn<bool>("notified");
        QTest::newRow("no creation time") << qint64(-1) << true;
        QTest::newRow("just made") << qint64(0) << true;
        // The boundary is inclusive: 120 s still counts as fresh, while 121 s is one second too
        // old.
        QTest::newRow("exactly 120 s") << qint64(120) << true;
        QTest::newRow("121 s") << qint64(121) << false;
        QTest::newRow("an hour") << qint64(3600) << false;
    }
    void freshness()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(bool, notified);
        auto memory = std::make_shared<FakeMemory>();
        NewOrderTracker tracker(memory);
        std::optional<QDateTime> created;
        if (ageSeconds >= 0)
            created = t0.addSecs(-ageSeconds);
        const auto result = tracker.update({item("a", 1, created)}, t0);
        QCOMPARE(ids(result), notified ? QStringList{"a"} : QStringList{});
        // Being pending does not depend on freshness: a request too old to notify still rings.
        QVERIFY(tracker.isPending("a"));
        // Marked even when too old to show: it is never notified later.
        QCOMPARE(memory->notified, QStringList{"a"});
    }

    void newRequestsAreReportedOnceInListOrder()
    {
        auto memory = std::make_shared<FakeMemory>();
        NewOrderTracker tracker(memory);
        const auto a = item("a", 1, t0), b = item("b", 2, t0), c = item("c", 3, t0);
        // The result follows the order of the list passed in, b before a, not the order of the
        // ids.
        QCOMPARE(ids(tracker.update({b, a}, t0)), (QStringList{"b", "a"}));
        // At +8 s only c is first seen; b and a were already reported and are not returned again.
        QCOMPARE(ids(tracker.update({c, b, a}, t0.addSecs(8))), QStringList{"c"});
        QCOMPARE(ids(tracker.update({c, b, a}, t0.addSecs(16))), QStringList{});
        // pendingIds keeps first-seen order: b and a from the first update, then c, not the latest
        // list order c, b, a.
        QCOMPARE(tracker.pendingIds(), (QStringList{"b", "a", "c"}));
        QCOMPARE(tracker.pendingCount(), 3);
    }

    // What the memory already holds after a restart decides ringing and notifying.
    void memoryFromAnEarlierRun()
    {
        auto memory = std::make_shared<FakeMemory>();
        // Fills the memory the way an earlier run would. The notified list is then emptied so the
        // last comparison sees only what this tracker writes.
        memory->markNotified("rung");
        memory->mute("silenced");
        memory->notified.clear();
        NewOrderTracker tracker(memory);
        const auto result =
            tracker.update({item("rung", 1, t0), item("silenced", 2, t0), item("new", 3, t0)}, t0);
        QCOMPARE(ids(result), QStringList{"new"});
        // The already-notified request still rings but is not returned. The muted one neither
        // rings nor is returned.
        QCOMPARE(tracker.pendingIds(), (QStringList{"rung", "new"}));
        QCOMPARE(memory->notified, QStringList{"new"});
    }

    // Confirming or declining silences one request: on later polls, and after a restart.
    void acknowledgedRequestStaysSilent()
    {
        auto memory = std::make_shared<FakeMemory>();
        NewOrderTracker tracker(memory);
        const QList<AlertItem> list{item("a", 1, t0), item("b", 2, t0)};
        tracker.update(list, t0);
        tracker.acknowledge("a");
        QCOMPARE(memory->muted, QStringList{"a"});
        QCOMPARE(tracker.pendingIds(), QStringList{"b"});
        // a is muted and b was already notified, so the same list at +8 s returns nothing and
        // leaves b alone pending.
        QCOMPARE(ids(tracker.update(list, t0.addSecs(8))), QStringList{});
        QCOMPARE(tracker.pendingIds(), QStringList{"b"});

        // A new tracker over the same memory sees a's mute and b's notification, so b rings again
        // without being notified.
        NewOrderTracker restarted(memory);
        QCOMPARE(ids(restarted.update(list, t0.addSecs(30))), QStringList{});
        QCOMPARE(restarted.pendingIds(), QStringList{"b"});
    }

    void acknowledgeAllMutesInFirstSeenOrder()
    {
        auto memory = std::make_shared<FakeMemory>();
        NewOrderTracker tracker(memory);
        // b is first seen alone; c and a are first seen in the next list. First-seen order is
        // therefore b, c, a.
        tracker.update({item("b", 2, t0)}, t0);
        tracker.update({item("c", 3, t0), item("b", 2, t0), item("a", 1, t0)}, t0);
        tracker.acknowledgeAll();
        // The mutes are written in first-seen order, not in the order of the latest list.
        QCOMPARE(memory->muted, (QStringList{"b", "c", "a"}));
        QVERIFY(!tracker.hasPending());
        // Every id is muted now, so the same list brings nothing back to pending.
        tracker.update({item("c", 3, t0), item("b", 2, t0), item("a", 1, t0)}, t0);
        QVERIFY(!tracker.hasPending());
    }

    // A request that leaves the list and comes back is looked at again, but never notified twice.
    void requestLeavingAndComingBack()
    {
        auto memory = std::make_shared<FakeMemory>();
        NewOrderTracker tracker(memory);
        const auto a = item("a", 1, t0), b = item("b", 2, t0);
        tracker.update({a, b}, t0);
        tracker.acknowledge("b");
        // An empty list drops both requests from pending.
        tracker.update({}, t0.addSecs(8));
        QVERIFY(!tracker.hasPending());
        // On return a is pending again but not notified a second time; b stays muted.
        QCOMPARE(ids(tracker.update({a, b}, t0.addSecs(16))), QStringList{});
        QCOMPARE(tracker.pendingIds(), QStringList{"a"});
        // Each id was recorded once, on first sight only.
        QCOMPARE(memory->notified, (QStringList{"a", "b"}));
    }
};

QTEST_GUILESS_MAIN(TestNewOrderTracker)
#include "tst_new_order_tracker.moc"
