#include "alert_fakes.h"
#include "domain/alert_scheduler.h"

#include <QTest>

using namespace alertfakes;

namespace {
const QDateTime t0(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);

QString toneLetter(std::optional<AlertTone> tone)
{
    if (!tone)
        return QStringLiteral("-");
    return *tone == AlertTone::newOrder ? QStringLiteral("N") : QStringLiteral("R");
}
} // namespace

class TestAlertScheduler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One request checked every second: the rings, written "second:tone" (N new, R reminder).
    void timeline_data()
    {
        QTest::addColumn<int>("created");   // seconds after t0; -1: no creation time
        QTest::addColumn<int>("respondBy"); // -1: no deadline
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("rings");
        QTest::newRow("fresh, then older")
            << 0 << -1 << 0 << 300
            << "0:N 12:N 24:N 36:N 48:N 60:N 72:N 84:N 96:N 108:N 168:R 228:R 288:R";
        QTest::newRow("first looked at exactly 120 s old")
            << 0 << -1 << 120 << 300 << "120:R 180:R 240:R 300:R";
        QTest::newRow("no creation time rings every 12 s")
            << -1 << -1 << 0 << 50 << "0:N 12:N 24:N 36:N 48:N";
        QTest::newRow("silent from its deadline on") << 0 << 36 << 0 << 100 << "0:N 12:N 24:N";
        QTest::newRow("already expired") << 0 << 10 << 10 << 100 << "";
    }
    void timeline()
    {
        QFETCH(int, created);
        QFETCH(int, respondBy);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, rings);
        const auto request =
            item("a", 1, created < 0 ? std::nullopt : std::optional(t0.addSecs(created)),
                 respondBy < 0 ? std::nullopt : std::optional(t0.addSecs(respondBy)));
        AlertScheduler scheduler;
        QStringList got;
        for (int s = from; s <= to; ++s) {
            const auto tone = scheduler.due({request}, t0.addSecs(s));
            if (tone)
                got.append(QString::number(s) + ":" + toneLetter(tone));
        }
        QCOMPARE(got.join(' '), rings);
    }

    // One tone per check however many are due; every due request's ring time is renewed.
    void requestsDueTogether()
    {
        const auto fresh1 = item("f1", 1, t0), fresh2 = item("f2", 2, t0);
        const auto older = item("old", 3, t0.addSecs(-600));
        AlertScheduler scheduler;
        QCOMPARE(toneLetter(scheduler.due({fresh1, fresh2}, t0)), "N");

        AlertScheduler mixed;
        QCOMPARE(toneLetter(mixed.due({older, fresh1}, t0)), "N");
        QCOMPARE(toneLetter(mixed.due({older, fresh1}, t0.addSecs(12))), "N");
        // The older one rang silently with the new one at t0: its next ring is 60 s later.
        QCOMPARE(toneLetter(mixed.due({older}, t0.addSecs(59))), "-");
        QCOMPARE(toneLetter(mixed.due({older}, t0.addSecs(60))), "R");
        QCOMPARE(toneLetter(mixed.due({older}, t0.addSecs(61))), "-");
    }

    void forgettingRingTimes()
    {
        const auto a = item("a", 1, t0);
        AlertScheduler scheduler;
        QCOMPARE(toneLetter(scheduler.due({a}, t0)), "N");
        scheduler.clear();
        QCOMPARE(toneLetter(scheduler.due({a}, t0.addSecs(1))), "N");
        // Left the list: forgotten, so it rings at once when it comes back.
        QCOMPARE(toneLetter(scheduler.due({}, t0.addSecs(2))), "-");
        QCOMPARE(toneLetter(scheduler.due({a}, t0.addSecs(3))), "N");
        // Expired but still listed: its ring time is kept.
        const auto expired = item("a", 1, t0, t0.addSecs(4));
        QCOMPARE(toneLetter(scheduler.due({expired}, t0.addSecs(5))), "-");
        const auto extended = item("a", 1, t0, t0.addSecs(100));
        QCOMPARE(toneLetter(scheduler.due({extended}, t0.addSecs(6))), "-");
        QCOMPARE(toneLetter(scheduler.due({extended}, t0.addSecs(15))), "N");
    }
};

QTEST_GUILESS_MAIN(TestAlertScheduler)
#include "tst_alert_scheduler.moc"
