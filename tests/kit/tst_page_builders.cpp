// Pages whose data reads but cannot be shown (a figure sent as text, a day that is not a day, a
// booking id that is not a string) show the loading view's error and Retry instead of a spinner
// that never ends; Retry loads again and shows the page once the data is good.

#include "l10n/tables/ops_strings.h"
#include "support/screen_rig.h"
#include "ui/ops/audit/night_audit_page.h"
#include "ui/ops/expenses/expenses_page.h"
#include "ui/ops/guests/guests_hub.h"
#include "ui/ops/reports/stay_reports_page.h"

using namespace Qt::StringLiterals;

namespace {
// Each row's path is appended to this stay path to form the one GET the rig intercepts for that
// page.
const QString kStay = u"/organizations/org-yasmine/stay"_s;

// Builds the page named by a data row on the rig's stay controller; any name other than the first
// three gives the guests hub on its invoices view.
QWidget *pageOf(testrig::ScreenRig &r, const QString &page)
{
    if (page == u"reports")
        return new StayReportsPage(r.stay.get());
    if (page == u"audit")
        return new NightAuditPage(r.stay.get());
    if (page == u"expenses")
        return new ExpensesPage(r.stay.get());
    return new GuestsHub(r.stay.get(), GuestsHub::invoices);
}
} // namespace

class TestPageBuilders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedDataShowsTheErrorAndRetry_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");    // under the property's operations path
        QTest::addColumn<QByteArray>("bad");  // the first answer
        // Served from the second request on, so Retry must issue a new read to see it.
        QTest::addColumn<QByteArray>("good"); // every later one
        // An object name that exists only once the page has been built from good data.
        QTest::addColumn<QString>("loaded");  // a key the page shows once built
        // One minimal report serves as the good answer for every reports row; each bad reports
        // answer puts a single field in as text.
        const QByteArray report = R"({"revenueMinor": 1000})";
        QTest::newRow("reports: forecast as text")
            << "reports"
            << "/reports" << QByteArray(R"({"forecast": "soon"})") << report << "kpi-occupancy";
        QTest::newRow("reports: average rating as text")
            << "reports"
            << "/reports" << QByteArray(R"({"reviews": {"average": "4.5"}})") << report
            << "kpi-occupancy";
        QTest::newRow("reports: arrivals as text")
            << "reports"
            << "/reports" << QByteArray(R"({"upcoming": {"arrivals": "3"}})") << report
            << "kpi-occupancy";
        QTest::newRow("reports: estimated fees as text")
            << "reports"
            << "/reports" << QByteArray(R"({"platformFeesEstimatedMinor": "100"})") << report
            << "kpi-occupancy";
        QTest::newRow("end-of-day audit: date that is no day")
            << "audit"
            << "/night-audit" << QByteArray(R"({"date": "yesterday"})")
            << QByteArray(R"({"date": "2026-03-10"})") << "audit-occupancy";
        QTest::newRow("end-of-day audit: impossible date")
            << "audit"
            << "/night-audit" << QByteArray(R"({"date": "2025-13-40"})")
            << QByteArray(R"({"date": "2026-03-10"})") << "audit-occupancy";
        QTest::newRow("expenses: impossible day spent")
            << "expenses"
            << "/expenses" << QByteArray(R"({"expenses": [{"id": "e1", "category": "FOOD",
                              "amountMinor": 300, "spentOn": "2025-13-40"}]})")
            << QByteArray(R"({"expenses": [{"id": "e1", "category": "FOOD",
                              "amountMinor": 300, "spentOn": "2026-03-01"}]})")
            << "expense-amount-e1";
        // The only row whose answer is a JSON array rather than an object.
        QTest::newRow("invoices: booking id as a number")
            << "invoices"
            << "/invoices" << QByteArray(R"([{"id": "i1", "code": "INV-1", "totalMinor": 100,
                              "bookingId": 5}])")
            << QByteArray(R"([{"id": "i1", "code": "INV-1", "totalMinor": 100,
                              "bookingId": "b1"}])")
            << "invoice-i1";
    }

    void refusedDataShowsTheErrorAndRetry()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        QFETCH(QByteArray, bad);
        QFETCH(QByteArray, good);
        QFETCH(QString, loaded);
        testrig::ScreenRig r;
        // Shared so that the handler's copies and the test read one count across every call to the
        // handler.
        auto answers = std::make_shared<int>(0);
        r.http().intercept("GET", kStay + path, [answers, bad, good](const RecordedRequest &) {
            // The increment comes first, so the first request sees 1 and gets `bad`; the second
            // sees 2 and every later one gets `good`.
            const QJsonDocument body = QJsonDocument::fromJson(++*answers == 1 ? bad : good);
            // The reply is wrapped as a JSON value of the parsed kind, so an array answer stays an
            // array.
            return CannedReply::ok(body.isArray() ? QJsonValue(body.array())
                                                  : QJsonValue(body.object()));
        });
        r.show(pageOf(r, page));
        // The page reads the bad answer but cannot build from it, so it must end in the error view
        // and not in a spinner.
        QVERIFY(r.waitShown(u"ops-load-error"_s));
        // The English table, since the rig is made here without a language.
        QCOMPARE(r.text(u"ops-load-error-text"_s),
                 OpsStrings::forLanguage(u"en"_s)(u"load_error"_s));
        QVERIFY(!r.shown(u"ops-loading"_s));
        QVERIFY(!r.shown(loaded));

        r.click(u"ops-retry"_s);
        QVERIFY(r.waitShown(loaded));
        QVERIFY(!r.shown(u"ops-load-error"_s));
        QVERIFY(!r.shown(u"ops-loading"_s));
        // Two requests exactly: the first, which failed, and the one Retry issued; nothing else
        // read the path again.
        QCOMPARE(*answers, 2);
    }
};

QTEST_MAIN(TestPageBuilders)
#include "tst_page_builders.moc"
