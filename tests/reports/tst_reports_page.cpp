#include "l10n/tables/ops_strings.h"
#include "support/screen_rig.h"
#include "ui/kit/kv.h"
#include "ui/kit/lazy_rows.h"
#include "ui/ops/reports/daily_bars.h"
#include "ui/ops/reports/stay_reports_page.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QToolTip>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

using Shown = QMap<QString, QString>;
using namespace std::chrono_literals;
// key -> text; "" for not shown

namespace {
const QString kReports = u"/organizations/org-yasmine/stay/reports"_s;

// The name assistive technology reads for a control.
QString spokenName(QWidget *widget)
{
    QAccessibleInterface *face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

QString iso(const QString &text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

// What the page asked for, in order: "from..to".
QStringList asked(testrig::ScreenRig &r)
{
    QStringList out;
    for (const RecordedRequest &request : r.http().requestsTo("GET", kReports)) {
        const QUrlQuery query(request.query);
        out << query.queryItemValue(u"from"_s) + u".."_s + query.queryItemValue(u"to"_s);
    }
    return out;
}

// Puts these values in place of the server's own in every report.
void override(testrig::ScreenRig &r, const QByteArray &json)
{
    testing::run(r.client->putJson(u"/dev/report"_s, QJsonDocument::fromJson(json).object()));
}

// The page shown with its report loaded.
StayReportsPage *showPage(testrig::ScreenRig &r)
{
    auto *page = new StayReportsPage(r.stay.get());
    r.show(page);
    if (!r.waitShown(u"kpi-occupancy"_s))
        return nullptr;
    return page;
}
} // namespace

class TestReportsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The page opens on the property's month (UTC+1) and asks from its first day up to the
    // first day of the next month; the arrows step across the years' ends; a month shown again
    // is asked again.
    void monthSteps_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("late on the month's last day")
            << QDateTime(QDate(2025, 3, 31), QTime(23, 30), Qt::UTC) << QStringList()
            << "April 2025" << QStringList{"2025-04-01..2025-05-01"};
        QTest::newRow("back from january")
            << QDateTime(QDate(2025, 1, 15), QTime(10, 0), Qt::UTC) << QStringList{"rp-prev"}
            << "December 2024" << QStringList{"2025-01-01..2025-02-01", "2024-12-01..2025-01-01"};
        QTest::newRow("on from december")
            << QDateTime(QDate(2024, 12, 10), QTime(10, 0), Qt::UTC) << QStringList{"rp-next"}
            << "January 2025" << QStringList{"2024-12-01..2025-01-01", "2025-01-01..2025-02-01"};
        QTest::newRow("there and back")
            << QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC)
            << QStringList{"rp-next", "rp-prev"} << "June 2025"
            << QStringList{"2025-06-01..2025-07-01", "2025-07-01..2025-08-01",
                           "2025-06-01..2025-07-01"};
    }

    void monthSteps()
    {
        QFETCH(QDateTime, at);
        QFETCH(QStringList, presses);
        QFETCH(QString, month);
        QFETCH(QStringList, asked);
        testrig::ScreenRig r({.clock = [at] { return at; }});
        auto *page = showPage(r);
        QVERIFY(page);
        for (const QString &key : presses) {
            const qsizetype before = ::asked(r).size();
            r.click(key);
            QVERIFY(QTest::qWaitFor([&] { return ::asked(r).size() > before; }, 2000));
            QVERIFY(r.waitShown(u"kpi-occupancy"_s));
        }
        QCOMPARE(r.text(u"rp-month"_s), month);
        QCOMPARE(::asked(r), asked);
        QCOMPARE(page->month().day(), 1);
        // The arrows are named after the month they lead to.
        r.click(u"rp-prev"_s);
        QVERIFY(r.waitShown(u"kpi-occupancy"_s));
        const QString before = r.text(u"rp-month"_s);
        r.click(u"rp-next"_s);
        QVERIFY(r.waitShown(u"kpi-occupancy"_s));
        QCOMPARE(spokenName(r.find(u"rp-prev"_s)), before);
        QCOMPARE(r.text(u"rp-month"_s), month);
    }

    // What the cards and rows say, rounded as the page rounds: whole percents, halves away
    // from zero; amounts in dinars.
    void figures_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<Shown>("shown");
        QTest::newRow("half rounds up")
            << QByteArray(R"({"occupancyBp": 7250,
              "byUnit": [{"name": "Suite 1", "nights": 20, "revenueMinor": 1250000,
                          "occupancyBp": 7250}]})")
            << Shown{{"kpi-occupancy", iso("73%")},
                     {"rp-unit-0", iso("12\u202F500") + " DA · " + iso("73%")}};
        QTest::newRow("just under a half rounds down")
            << QByteArray(R"({"occupancyBp": 7249, "byUnit": [{"name": "Suite 1",
              "revenueMinor": 0, "occupancyBp": 7249}]})")
            << Shown{{"kpi-occupancy", iso("72%")},
                     {"rp-unit-0", iso("0") + " DA · " + iso("72%")}};
        QTest::newRow("a half percent shows one")
            << QByteArray(R"({"occupancyBp": 50})") << Shown{{"kpi-occupancy", iso("1%")}};
        QTest::newRow("amounts") << QByteArray(R"({"adrMinor": 650050, "revparMinor": 999,
              "revenueMinor": 123456789, "platformFeesMinor": 1000000, "expensesMinor": 0,
              "profitMinor": -250000})")
                                 << Shown{{"kpi-adr", iso("6500,50") + " DA"},
                                          {"kpi-revpar", iso("9,99") + " DA"},
                                          {"kpi-revenue", iso("1\u202F234\u202F567,89") + " DA"},
                                          {"kpi-fees", iso("10\u202F000") + " DA"},
                                          {"kpi-expenses", iso("0") + " DA"},
                                          {"kpi-profit", iso("-2500") + " DA"}};
        QTest::newRow("estimate shown")
            << QByteArray(R"({"platformFeesEstimatedMinor": 150000})")
            << Shown{{"rp-fees-est", "of which estimated " + iso("1500") + " DA"}};
        QTest::newRow("no estimate")
            << QByteArray(R"({"platformFeesEstimatedMinor": 0})") << Shown{{"rp-fees-est", ""}};
        QTest::newRow("sources") << QByteArray(R"({"bySource": [
              {"source": "OWNER", "bookings": 2, "nights": 5, "revenueMinor": 400000},
              {"source": "AGENT", "revenueMinor": 100}]})")
                                 << Shown{{"rp-source-OWNER", iso("4000") + " DA · 5 nights"},
                                          {"rp-source-AGENT", iso("1") + " DA · null nights"}};
        QTest::newRow("no cancellations")
            << QByteArray(R"({"cancellations": []})") << Shown{{"rp-cancel-none", "\u2014"}};
        QTest::newRow("cancellations")
            << QByteArray(R"({"cancellations": [
              {"status": "NO_SHOW", "bookings": 2, "nights": 3, "totalMinor": 1500000}]})")
            << Shown{{"rp-cancel-none", ""},
                     {"rp-cancel-NO_SHOW", "2 · 3 nights · " + iso("15\u202F000") + " DA"}};
        QTest::newRow("forecast and what comes") << QByteArray(R"({
              "forecast": {"realizedMinor": 100000, "projectedMinor": 300000},
              "upcoming": {"arrivals": 4}, "reviews": {"count": 3}})")
                                                 << Shown{{"rp-realized", iso("1000") + " DA"},
                                                          {"rp-booked", iso("0") + " DA"},
                                                          {"rp-projected", iso("3000") + " DA"},
                                                          {"rp-arrivals", "4"},
                                                          {"rp-departures", "0"},
                                                          {"rp-reviews", "3"}};
        QTest::newRow("review average")
            << QByteArray(R"({"reviews": {"count": 7, "average": 4.5}})")
            << Shown{{"rp-reviews", "7 · \u2605 " + iso("4.5")}};
        QTest::newRow("whole review average")
            << QByteArray(R"({"reviews": {"count": 2, "average": 4}})")
            << Shown{{"rp-reviews", "2 · \u2605 " + iso("4.0")}};
    }

    void figures()
    {
        QFETCH(QByteArray, report);
        QFETCH(Shown, shown);
        testrig::ScreenRig r;
        override(r, report);
        QVERIFY(showPage(r));
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            if (it.value().isEmpty())
                QVERIFY2(!r.shown(it.key()), qPrintable(it.key()));
            else
                QCOMPARE(r.text(it.key()), it.value());
        }
        // The zero-commission line is always there.
        QVERIFY(r.find<QLabel>(u"rp-fee-zero"_s));
    }

    // Names from the server are shown as they are, never as markup.
    void serverTextIsPlain()
    {
        testrig::ScreenRig r;
        override(r, R"({"byUnit": [{"name": "<b>Suite</b> &amp; co", "revenueMinor": 0,
                        "occupancyBp": 0}], "cancellations": [{"status": "<i>GONE</i>",
                        "totalMinor": 0}]})");
        QVERIFY(showPage(r));
        auto *kv = r.find<KV>(u"rp-unit-row-0"_s);
        QVERIFY(kv);
        QCOMPARE(kv->labelLabel()->text(), u"<b>Suite</b> &amp; co"_s);
        QCOMPARE(kv->labelLabel()->textFormat(), Qt::PlainText);
        auto *cancel = r.find<KV>(u"rp-cancel-row-<i>GONE</i>"_s);
        QVERIFY(cancel);
        QCOMPARE(cancel->labelLabel()->textFormat(), Qt::PlainText);
    }

    // A unit of the report reads in the UI language, as on every other page: the live state's
    // name of the unit the row names by id; the report's own (Arabic) name for a unit the live
    // state does not hold, or a row without an id. The statuses of the cancellations stay as
    // received.
    void unitNamesInTheUiLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("names"); // rows 0, 1 and 2
        const QString gone = u"جناح قديم"_s;
        QTest::newRow("ar") << "ar" << QStringList{u"غرفة مزدوجة 101"_s, gone, gone};
        QTest::newRow("fr") << "fr" << QStringList{u"Chambre double 101"_s, gone, gone};
        QTest::newRow("en") << "en" << QStringList{u"Double room 101"_s, gone, gone};
    }

    void unitNamesInTheUiLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, names);
        testrig::ScreenRig r({.language = language});
        override(r, R"({"byUnit": [
            {"unitId": "unit-101", "name": "غرفة مزدوجة 101", "revenueMinor": 0, "occupancyBp": 0},
            {"unitId": "unit-gone", "name": "جناح قديم", "revenueMinor": 0, "occupancyBp": 0},
            {"name": "جناح قديم", "revenueMinor": 0, "occupancyBp": 0}],
            "cancellations": [{"status": "NO_SHOW", "bookings": 1, "nights": 2,
                               "totalMinor": 0}]})");
        QVERIFY(showPage(r));
        for (int i = 0; i < names.size(); ++i) {
            auto *kv = r.find<KV>(u"rp-unit-row-"_s + QString::number(i));
            QVERIFY(kv);
            QCOMPARE(kv->labelLabel()->text(), names.at(i));
        }
        auto *cancel = r.find<KV>(u"rp-cancel-row-NO_SHOW"_s);
        QVERIFY(cancel);
        QCOMPARE(cancel->labelLabel()->text(), u"NO_SHOW"_s);
    }

    // Hundreds of units: their rows are made as they come into view, not all in the turn the
    // report lands; the last one, asked for, shows its own figures.
    void manyUnitsAreMadeAsTheyComeIntoView()
    {
        testrig::ScreenRig r;
        QJsonArray units;
        for (int i = 0; i < 300; ++i)
            units.append(QJsonObject{
                {"name", u"Room %1"_s.arg(i)}, {"revenueMinor", 100 * i}, {"occupancyBp", 0}});
        testing::run(r.client->putJson(u"/dev/report"_s, QJsonObject{{"byUnit", units}}));
        QVERIFY(showPage(r));
        auto *rows = r.find<LazyRows>(u"rp-units"_s);
        QVERIFY(rows);
        QCOMPARE(rows->count(), 300);
        QVERIFY2(rows->madeCount() < 100, qPrintable(QString::number(rows->madeCount())));
        QVERIFY(rows->reveal(u"299"_s));
        QTRY_COMPARE(r.text(u"rp-unit-299"_s), iso("299") + " DA · " + iso("0%"));
        QCOMPARE(r.find<KV>(u"rp-unit-row-299"_s)->labelLabel()->text(), u"Room 299"_s);
    }

    // A row without an amount the page draws does not read: the load fails with Retry, and the
    // month arrows stay usable.
    void rowWithoutAmount()
    {
        testrig::ScreenRig r;
        override(r, R"({"bySource": [{"source": "OWNER", "nights": 2}]})");
        auto *page = new StayReportsPage(r.stay.get());
        r.show(page);
        QVERIFY(r.waitShown(u"ops-load-error"_s));
        QVERIFY(r.shown(u"ops-retry"_s));
        override(r, "{}");
        r.click(u"rp-next"_s);
        QVERIFY(r.waitShown(u"kpi-occupancy"_s));
    }

    // The bars: the first day at the start edge (the right in Arabic), the month's best day
    // 88 high, a day without revenue 4 high, a tooltip with the day and its amount.
    void bars_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("ar") << "ar";
        QTest::newRow("fr") << "fr";
    }

    void bars()
    {
        QFETCH(QString, language);
        testrig::ScreenRig r({.language = language});
        override(r, R"({"daily": [{"date": "2025-06-01", "revenueMinor": 0},
                         {"date": "2025-06-02", "revenueMinor": 50000},
                         {"date": "2025-06-03", "revenueMinor": 100000}]})");
        QVERIFY(showPage(r));
        auto *bars = r.find<DailyBars>(u"rp-daily"_s);
        QVERIFY(bars);
        QCOMPARE(bars->height(), 90);
        QCOMPARE(bars->count(), 3);
        QCOMPARE(bars->barRect(0).height(), 4.0);
        QCOMPARE(bars->barRect(1).height(), 46.0);
        QCOMPARE(bars->barRect(2).height(), 88.0);
        QCOMPARE(bars->barRect(2).bottom(), 90.0);
        const qreal slot = bars->width() / 3.0;
        QCOMPARE(bars->barRect(0).width(), slot - 2);
        if (language == u"ar") {
            QCOMPARE(bars->barRect(0).right(), bars->width() - 1.0);
            QVERIFY(bars->barRect(2).left() < bars->barRect(1).left());
        } else {
            QCOMPARE(bars->barRect(0).left(), 1.0);
            QVERIFY(bars->barRect(2).left() > bars->barRect(1).left());
        }
        const QPoint third = bars->barRect(2).center().toPoint();
        QHelpEvent help(QEvent::ToolTip, third, bars->mapToGlobal(third));
        QApplication::sendEvent(bars, &help);
        QCOMPARE(QToolTip::text(),
                 u"2025-06-03: "_s + iso(u"1000"_s) + (language == u"ar" ? u" دج"_s : u" DA"_s));
        QCOMPARE(spokenName(bars), OpsStrings::forLanguage(language)(u"nav_reports_daily"_s));
    }

    // An empty month keeps its 90-high row; an all-zero month draws 4-high bars.
    void emptyAndZeroMonths()
    {
        testrig::ScreenRig r;
        override(r, R"({"daily": []})");
        QVERIFY(showPage(r));
        auto *bars = r.find<DailyBars>(u"rp-daily"_s);
        QCOMPARE(bars->count(), 0);
        QCOMPARE(bars->height(), 90);
        override(r, R"({"daily": [{"date": "2025-06-01", "revenueMinor": 0},
                                   {"date": "2025-06-02", "revenueMinor": 0}]})");
        r.click(u"rp-next"_s);
        QVERIFY(QTest::qWaitFor(
            [&] {
                auto *b = r.find<DailyBars>(u"rp-daily"_s);
                return b && b->count() == 2;
            },
            2000));
        QCOMPARE(r.find<DailyBars>(u"rp-daily"_s)->barRect(1).height(), 4.0);
    }

    // Export and print: in test mode neither opens anything, and the page says so.
    void exportsInTestMode_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("csv") << "rp-csv";
        QTest::newRow("print") << "rp-pdf";
    }

    void exportsInTestMode()
    {
        QFETCH(QString, key);
        testrig::ScreenRig r;
        QVERIFY(showPage(r));
        QCOMPARE(spokenName(r.find(key)),
                 OpsStrings::forLanguage(u"en"_s)(key == u"rp-csv" ? u"rp_csv"_s : u"rp_pdf"_s));
        r.click(key);
        QVERIFY(QTest::qWaitFor([&] { return !r.message().isEmpty(); }, 2000));
        QCOMPARE(r.message(), OpsStrings::forLanguage(u"en"_s)(u"err_generic"_s));
    }

    // The month saved as CSV: the byte-order mark, formula-like cells neutralised, the name of
    // the month's first day; a cancelled save dialog is no error.
    void csvSaved_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("saved") << false;
        QTest::newRow("cancelled") << true;
    }

    void csvSaved()
    {
        QFETCH(bool, cancel);
        QTemporaryDir folder;
        QString suggested;
        const testrig::SaveDialogAnswer answer([&](const QString &name) -> std::optional<QString> {
            suggested = name;
            if (cancel)
                return std::nullopt;
            return folder.filePath(name);
        });
        testrig::ScreenRig r(
            {.clock = [] { return QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC); }});
        override(r, "{\"byUnit\": [{\"name\": \"=HYPERLINK(\\\"http://x\\\")\", \"nights\": 3, "
                    "\"revenueMinor\": 1000, \"occupancyBp\": 500}], "
                    "\"bySource\": [{\"source\": \"@SUM\", \"bookings\": 1, \"nights\": -2, "
                    "\"revenueMinor\": 1000}]}");
        QVERIFY(showPage(r));
        r.click(u"rp-csv"_s);
        // The button is given back once the export has ended.
        QVERIFY(QTest::qWaitFor(
            [&] { return !suggested.isEmpty() && r.find(u"rp-csv"_s)->isEnabled(); }, 3000));
        QCOMPARE(suggested, u"stay-report-2025-06-01.csv"_s);
        QVERIFY(r.message().isEmpty());
        QFile file(folder.filePath(suggested));
        QCOMPARE(file.exists(), !cancel);
        if (cancel)
            return;
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF\"from\",\"2025-06-01\"\n"));
        QVERIFY(bytes.contains("\"'=HYPERLINK(\"\"http://x\"\")\",\"3\",\"1000\",\"500\"\n"));
        QVERIFY(bytes.contains("\"'@SUM\",\"1\",\"-2\",\"1000\"\n"));
    }

    // The page to look at, in Arabic, French and English, light and dark, with the demo's own
    // month.
    void screenshots_data() { testrig::screenshotRowsWithFrench(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::ScreenRig r({.language = language, .dark = dark, .size = QSize(1000, 2200)});
        QVERIFY(showPage(r));
        r.screenshot(u"reports"_s);
    }
};

QTEST_MAIN(TestReportsPage)
#include "tst_reports_page.moc"
