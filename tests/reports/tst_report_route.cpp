/*
 * Qt Test cases for the period report read from a development server built inside a ScreenRig
 * whose clock the test controls. Each case calls start to build a fresh rig at a chosen instant,
 * then reads a report through the ops API and waits on it with testing::run; cleanup destroys the
 * rig after every case. The month cases check that the daily, per-source and per-unit figures add
 * up to the totals and that the ratios follow from them. Other cases cover a month with no stays,
 * rejected periods, the development override route and a member who lacks report access.
 */
#include "data/api_exception.h"
#include "data/ops_api.h"
#include "data/stay_api.h"
#include "domain/stay_days.h"
#include "support/async_test.h"
#include "support/screen_rig.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

namespace {
const QString kOrg = QStringLiteral("org-yasmine");

// Adds the integer under key across all rows; a row without the key adds 0, because an undefined
// QJsonValue converts to 0.
qint64 sumOf(const QList<QJsonObject> &rows, const char *key)
{
    qint64 sum = 0;
    for (const QJsonObject &row : rows)
        sum += row.value(QLatin1String(key)).toInteger();
    return sum;
}
} // namespace

// The development server's period report: what the reports page draws must add up, and every
// section must have something in it for the demo's month.
class TestReportRoute : public QObject
{
    Q_OBJECT

    QDateTime now;
    // Replaced by each start and destroyed in cleanup, so no case reuses another case's server.
    std::unique_ptr<testrig::ScreenRig> rig;

    // The development server at `at`, the partner signed in; the live state is not loaded.
    void start(const QDateTime &at)
    {
        now = at;
        rig = std::make_unique<testrig::ScreenRig>(
            testrig::Options{.start = false, .clock = [this] { return now; }});
        // A failing QVERIFY here only returns from start; the calling test still goes on and reads
        // from the rig.
        QVERIFY(rig->server->isListening());
    }

    StayReport report(const QString &from, const QString &to)
    {
        // Waits for the asynchronous read to finish; refusalOf relies on a refused read reaching
        // this point as a thrown ApiException.
        return testing::run(rig->api->ops()->report(kOrg, from, to));
    }

    // The refusal's code and status, or "" when the read went through.
    QString refusalOf(const QString &from, const QString &to)
    {
        try {
            report(from, to);
            return {};
        } catch (const ApiException &e) {
            // Gives "status code", for example "400 VALIDATION", which is the form used in the
            // refusal column of refusals_data.
            return QStringLiteral("%1 %2").arg(e.status).arg(e.code);
        }
    }

private Q_SLOTS:
    void cleanup() { rig.reset(); }

    // Early, in the middle and at the end of a month, and across the year's end: the month's
    // report adds up and no section is empty.
    void monthAddsUp_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::newRow("first day") << QDateTime(QDate(2025, 4, 1), QTime(9, 0), Qt::UTC);
        QTest::newRow("middle") << QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);
        QTest::newRow("last day") << QDateTime(QDate(2025, 2, 28), QTime(18, 0), Qt::UTC);
        QTest::newRow("december") << QDateTime(QDate(2024, 12, 20), QTime(7, 0), Qt::UTC);
    }

    void monthAddsUp()
    {
        QFETCH(QDateTime, at);
        start(at);
        // The month is taken from propertyToday's day for the instant rather than from at.date()
        // directly.
        const QDate today = QDate::fromString(propertyToday(at), Qt::ISODate);
        const QDate first(today.year(), today.month(), 1);
        // The period is half-open. For the "middle" row it runs from 2025-06-01 to 2025-07-01,
        // which gives 30 daily rows, the last dated 2025-06-30. For "december" it crosses into
        // 2025-01-01.
        const StayReport r = report(dayText(first), dayText(first.addMonths(1)));

        QCOMPARE(r.raw().value(QLatin1String("from")).toString(), dayText(first));
        QCOMPARE(r.raw().value(QLatin1String("to")).toString(), dayText(first.addMonths(1)));
        const QList<QJsonObject> daily = r.list("daily");
        QCOMPARE(daily.size(), first.daysInMonth());
        QCOMPARE(daily.first().value(QLatin1String("date")).toString(), dayText(first));
        QCOMPARE(daily.last().value(QLatin1String("date")).toString(),
                 dayText(first.addMonths(1).addDays(-1)));

        QVERIFY(r.revenueMinor() > 0);
        QCOMPARE(sumOf(daily, "revenueMinor"), r.revenueMinor());
        QCOMPARE(sumOf(r.list("bySource"), "revenueMinor"), r.revenueMinor());
        QCOMPARE(sumOf(r.list("byUnit"), "revenueMinor"), r.revenueMinor());
        QCOMPARE(sumOf(daily, "occupied"), r.n("soldNights"));
        QCOMPARE(sumOf(r.list("bySource"), "nights"), r.n("soldNights"));
        // Twelve units, each available every night: June gives 12 × 30 = 360.
        QCOMPARE(r.n("availableNights"), 12 * first.daysInMonth());
        // Basis points with integer division: 90 sold of 360 available gives 90 × 10000 / 360 =
        // 2500. ADR and RevPAR below are truncated the same way.
        QCOMPARE(r.occupancyBp(), r.n("soldNights") * 10000 / r.n("availableNights"));
        QCOMPARE(r.adrMinor(), r.revenueMinor() / r.n("soldNights"));
        QCOMPARE(r.revparMinor(), r.revenueMinor() / r.n("availableNights"));
        QCOMPARE(r.profitMinor(), r.revenueMinor() - r.feesMinor() - r.expensesMinor());
        QVERIFY(r.feesMinor() > 0);
        QVERIFY(r.n("platformFeesEstimatedMinor") > 0);
        // The estimated platform fees are one part of the total fees, never more than them.
        QVERIFY(r.n("platformFeesEstimatedMinor") <= r.feesMinor());
        QVERIFY(r.expensesMinor() > 0);
        QCOMPARE(r.list("byUnit").size(), 12);
        QVERIFY(!r.list("bySource").isEmpty());
        QVERIFY(!r.list("cancellations").isEmpty());

        const QJsonObject forecast = r.map("forecast");
        const qint64 realized = forecast.value(QLatin1String("realizedMinor")).toInteger();
        const qint64 booked = forecast.value(QLatin1String("onTheBooksMinor")).toInteger();
        QVERIFY(booked > 0);
        QVERIFY(realized <= r.revenueMinor());
        // The projection is at least the realized revenue plus what is already on the books.
        QVERIFY(forecast.value(QLatin1String("projectedMinor")).toInteger() >= realized + booked);
        QVERIFY(r.map("upcoming").value(QLatin1String("arrivals")).toInteger() > 0);
        QVERIFY(r.map("upcoming").value(QLatin1String("departures")).toInteger() > 0);
        QVERIFY(r.map("reviews").value(QLatin1String("count")).toInteger() > 0);
        QVERIFY(r.map("reviews").value(QLatin1String("average")).isDouble());
    }

    // A month long gone has empty days but every key still there.
    void monthWithoutStays()
    {
        start(QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC));
        const StayReport r = report(QStringLiteral("2024-01-01"), QStringLiteral("2024-02-01"));
        // January 2024 still yields one row per day, 31 in all, even though nothing was sold.
        QCOMPARE(r.list("daily").size(), 31);
        QCOMPARE(r.revenueMinor(), 0);
        QCOMPARE(r.occupancyBp(), 0);
        // With zero sold nights, ADR is expected to be 0 rather than the result of a division.
        QCOMPARE(r.adrMinor(), 0);
        QVERIFY(r.list("bySource").isEmpty());
        QVERIFY(r.list("cancellations").isEmpty());
        QCOMPARE(r.map("reviews").value(QLatin1String("count")).toInteger(), 0);
        // With no reviews, the average key is left out instead of being sent as zero.
        QVERIFY(!r.map("reviews").contains(QLatin1String("average")));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no from") << ""
                                 << "2025-07-01"
                                 << "400 VALIDATION";
        QTest::newRow("not a day") << "2025-06-xx"
                                   << "2025-07-01"
                                   << "400 VALIDATION";
        // from equal to to covers no nights, so it is rejected; "one night" below is the shortest
        // period that is accepted.
        QTest::newRow("empty period") << "2025-06-01"
                                      << "2025-06-01"
                                      << "400 VALIDATION";
        QTest::newRow("backwards") << "2025-07-01"
                                   << "2025-06-01"
                                   << "400 VALIDATION";
        // 2024 is a leap year, so this period spans 367 days.
        QTest::newRow("over a year") << "2024-01-01"
                                     << "2025-01-02"
                                     << "400 VALIDATION";
        // An empty refusal means the read went through.
        QTest::newRow("one night") << "2025-06-01"
                                   << "2025-06-02"
                                   << "";
    }

    void refusals()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, refusal);
        start(QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC));
        QCOMPARE(refusalOf(from, to), refusal);
    }

    // Only a member allowed to see reports reads them; the test aid replaces computed values.
    void permissionAndOverrides()
    {
        start(QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC));
        // The override replaces only the named keys, occupancyBp and daily. Revenue is still
        // computed, as the next checks show.
        testing::run(rig->client->putJson(
            QStringLiteral("/dev/report"),
            {{QStringLiteral("occupancyBp"), 7250}, {QStringLiteral("daily"), QJsonArray()}}));
        const StayReport r = report(QStringLiteral("2025-06-01"), QStringLiteral("2025-07-01"));
        QCOMPARE(r.occupancyBp(), 7250);
        QVERIFY(r.list("daily").isEmpty());
        QVERIFY(r.revenueMinor() > 0);

        // Switches the signed-in member to a role that holds only bookings.view. This runs after
        // the override read, so that read was still allowed.
        testing::run(rig->client->putJson(
            QStringLiteral("/dev/member"),
            {{QStringLiteral("role"), QStringLiteral("RECEPTION")},
             {QStringLiteral("permissions"), QJsonArray{QStringLiteral("bookings.view")}}}));
        QCOMPARE(refusalOf(QStringLiteral("2025-06-01"), QStringLiteral("2025-07-01")),
                 QStringLiteral("403 FORBIDDEN"));
    }
};

QTEST_MAIN(TestReportRoute)
#include "tst_report_route.moc"
