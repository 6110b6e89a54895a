#include "data/ops_api.h"
#include "domain/stay_days.h"
#include "l10n/money.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "support/screen_rig.h"
#include "ui/kit/lazy_rows.h"
#include "ui/ops/expenses/expenses_page.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrlQuery>

using namespace std::chrono_literals;

// The expenses page on the signed-in development server: the month each step asks for, adding an
// expense once (with the same reference on a retry), the amounts refused in the dialog, the
// spending day, deleting, and the page as a person sees it.
class TestExpensesPage : public QObject
{
    Q_OBJECT

    const QString kPath = QStringLiteral("/organizations/org-yasmine/stay/expenses");

    static QString en(const char *key)
    {
        return OpsStrings::forLanguage(QStringLiteral("en"))(QLatin1String(key));
    }

    static ExpensesPage *open(testrig::ScreenRig &r)
    {
        auto *page = new ExpensesPage(r.stay.get());
        r.show(page);
        if (!r.waitShown(QStringLiteral("ex-total")))
            qFatal("the expenses did not load");
        return page;
    }

    static QDate today(const testrig::ScreenRig &r)
    {
        return parseCalendarDay(r.stay->propertyToday());
    }

    QUrlQuery lastQuery(testrig::ScreenRig &r) const
    {
        const QList<RecordedRequest> asked = r.http().requestsTo("GET", kPath);
        return asked.isEmpty() ? QUrlQuery() : QUrlQuery(asked.last().query);
    }

    // Opens the add dialog and gives a probe into it.
    static testrig::Probe openDialog(testrig::ScreenRig &r)
    {
        r.click(QStringLiteral("ex-new"));
        QDialog *dialog = testrig::dialog(QStringLiteral("ops-dialog"));
        if (!dialog)
            qFatal("no add dialog");
        return testrig::Probe{dialog};
    }

    static bool dialogShown()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"ops-dialog" && w->isVisible())
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void months_data()
    {
        QTest::addColumn<int>("steps"); // months forward (negative: back) from this one
        QTest::newRow("this month") << 0;
        QTest::newRow("last month") << -1;
        QTest::newRow("next month") << 1;
        QTest::newRow("across the new year") << 13 - today0().month();
        QTest::newRow("a leap February") << (2028 - today0().year()) * 12 + 2 - today0().month();
    }

    // Each month is asked for from its first to its last day, both included.
    void months()
    {
        QFETCH(int, steps);
        testrig::ScreenRig r;
        ExpensesPage *page = open(r);
        for (int i = 0; i < std::abs(steps); ++i)
            r.click(steps < 0 ? QStringLiteral("ex-prev") : QStringLiteral("ex-next"));
        const QDate month = QDate(today(r).year(), today(r).month(), 1).addMonths(steps);
        QCOMPARE(page->month(), month);
        QVERIFY(QTest::qWaitFor(
            [&] { return lastQuery(r).queryItemValue(QStringLiteral("from")) == dayText(month); },
            5000));
        QCOMPARE(lastQuery(r).queryItemValue(QStringLiteral("to")),
                 dayText(QDate(month.year(), month.month(), month.daysInMonth())));
        QCOMPARE(r.text(QStringLiteral("ex-month")), monthYear(QStringLiteral("en"), month));
        if (month.month() == 2 && QDate::isLeapYear(month.year()))
            QVERIFY(lastQuery(r).queryItemValue(QStringLiteral("to")).endsWith(u"-02-29"));
    }

    // The total, a pill per category and a card per expense, as the server counts them.
    void list()
    {
        testrig::ScreenRig r;
        open(r);
        const QDate t = today(r);
        const QDate first(t.year(), t.month(), 1);
        const ExpensesList list =
            testing::run(r.stay->ops()->expenses(QStringLiteral("org-yasmine"), dayText(first),
                                                 dayText(first.addMonths(1).addDays(-1))));
        QVERIFY(!list.expenses.isEmpty());
        QCOMPARE(r.text(QStringLiteral("ex-total")),
                 moneyText(QStringLiteral("en"), list.totalMinor));
        for (const CategoryTotal &c : list.byCategory) {
            QCOMPARE(r.text(QStringLiteral("ex-cat-") + c.category),
                     en(qPrintable(QStringLiteral("ex_cat_") + c.category)) + QLatin1Char(' ') +
                         moneyText(QStringLiteral("en"), c.amountMinor));
        }
        for (const Expense &e : list.expenses) {
            QVERIFY(r.shown(QStringLiteral("expense-") + e.id));
            QVERIFY(r.shown(QStringLiteral("expense-del-") + e.id));
        }
        QVERIFY(!r.shown(QStringLiteral("ex-none")));
        QVERIFY(!r.find(QStringLiteral("expense-del-") + list.expenses.first().id)
                     ->accessibleName()
                     .isEmpty());
        QVERIFY(!r.find(QStringLiteral("ex-prev"))->accessibleName().isEmpty());
    }

    // A month without expenses says so; a category the table does not know shows its key.
    void emptyMonthAndUnknownCategory()
    {
        testrig::ScreenRig r;
        r.http().intercept(
            "GET", kPath,
            CannedReply::ok(QJsonObject{
                {QStringLiteral("totalMinor"), 500},
                {QStringLiteral("byCategory"),
                 QJsonArray{QJsonObject{{QStringLiteral("category"), QStringLiteral("TRAVEL")},
                                        {QStringLiteral("amountMinor"), 500}}}},
                {QStringLiteral("expenses"), QJsonArray()}}));
        open(r);
        QVERIFY(r.shown(QStringLiteral("ex-none")));
        QCOMPARE(r.text(QStringLiteral("ex-none")), en("ex_none"));
        QVERIFY(r.text(QStringLiteral("ex-cat-TRAVEL")).startsWith(u"ex_cat_TRAVEL "));
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("minor"); // -1: refused in the dialog
        QTest::newRow("under one dinar") << "0,99" << qint64(-1);
        QTest::newRow("one dinar") << "1" << qint64(100);
        QTest::newRow("decimals") << "1 234,5" << qint64(123450);
        QTest::newRow("not a number") << "12a" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }

    // Amounts under one dinar or unreadable stay in the dialog with "Check the required
    // fields"; a good one is sent once and the list shows it.
    void amounts()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, minor);
        testrig::ScreenRig r;
        open(r);
        testrig::Probe form = openDialog(r);
        form.find<QComboBox>(QStringLiteral("ex-category"))->setCurrentIndex(5); // TAXES
        form.type(QStringLiteral("ex-amount"), typed);
        form.type(QStringLiteral("ex-note"), QStringLiteral("  Stamp duty "));
        form.click(QStringLiteral("ops-dialog-save"));
        if (minor < 0) {
            QVERIFY(form.waitShown(QStringLiteral("ex-error")));
            QCOMPARE(form.text(QStringLiteral("ex-error")), en("err_validation"));
            QVERIFY(dialogShown());
            QCOMPARE(r.http().count("POST", kPath), 0);
            testrig::closeDialogs();
            return;
        }
        QVERIFY(QTest::qWaitFor([] { return !dialogShown(); }, 5000));
        const QList<RecordedRequest> posts = r.http().requestsTo("POST", kPath);
        QCOMPARE(posts.size(), 1);
        QJsonObject body = posts.first().json().toObject();
        QVERIFY(body.take(QStringLiteral("reference")).toString().startsWith(u"exp-"));
        QCOMPARE(body, (QJsonObject{{QStringLiteral("category"), QStringLiteral("TAXES")},
                                    {QStringLiteral("amountMinor"), minor},
                                    {QStringLiteral("spentOn"), r.stay->propertyToday()},
                                    {QStringLiteral("note"), QStringLiteral("Stamp duty")}}));
        QVERIFY(QTest::qWaitFor([&] { return r.shown(QStringLiteral("ex-cat-TAXES")); }, 5000));
    }

    // A save that failed is sent again with the same reference; the dialog keeps its fields.
    void retryKeepsTheReference()
    {
        testrig::ScreenRig r;
        open(r);
        int attempts = 0;
        r.http().intercept("POST", kPath, [&attempts](const RecordedRequest &) {
            return ++attempts == 1 ? CannedReply::error(503, QStringLiteral("UNAVAILABLE"))
                                   : CannedReply::ok(QJsonObject());
        });
        testrig::Probe form = openDialog(r);
        form.type(QStringLiteral("ex-amount"), QStringLiteral("250"));
        form.click(QStringLiteral("ops-dialog-save"));
        QVERIFY(QTest::qWaitFor([&] { return !form.message().isEmpty(); }, 5000));
        QVERIFY(dialogShown());
        QCOMPARE(form.text(QStringLiteral("ex-amount")), u"250");
        QVERIFY(QTest::qWaitFor(
            [&] {
                auto *save = form.find<QAbstractButton>(QStringLiteral("ops-dialog-save"));
                return save && save->isEnabled();
            },
            2000));
        form.click(QStringLiteral("ops-dialog-save"));
        QVERIFY(QTest::qWaitFor([] { return !dialogShown(); }, 5000));
        const QList<RecordedRequest> posts = r.http().requestsTo("POST", kPath);
        QCOMPARE(posts.size(), 2);
        const QString first =
            posts.at(0).json().toObject().value(QLatin1String("reference")).toString();
        QVERIFY(!first.isEmpty());
        QCOMPARE(posts.at(1).json().toObject().value(QLatin1String("reference")).toString(), first);
    }

    // The spending day starts at property today, cannot go past it, and a picked day is sent.
    void spendingDay()
    {
        testrig::ScreenRig r;
        open(r);
        testrig::Probe form = openDialog(r);
        const QString today = r.stay->propertyToday();
        QCOMPARE(form.text(QStringLiteral("ex-date")), en("date") + QStringLiteral(": ") + today);
        const QString yesterday = ymdOf(dayNumber(today) - 1);
        testrig::whenShown(QStringLiteral("ops-date-dialog"), [today, yesterday](QDialog *picker) {
            auto *calendar = picker->findChild<QCalendarWidget *>();
            QCOMPARE(calendar->maximumDate(), QDate::fromString(today, Qt::ISODate));
            calendar->setSelectedDate(QDate::fromString(yesterday, Qt::ISODate));
            testrig::Probe{picker}.click(QStringLiteral("ops-date-ok"));
        });
        form.click(QStringLiteral("ex-date"));
        QVERIFY(QTest::qWaitFor(
            [&] { return form.text(QStringLiteral("ex-date")).endsWith(yesterday); }, 5000));
        form.type(QStringLiteral("ex-amount"), QStringLiteral("80"));
        form.click(QStringLiteral("ops-dialog-save"));
        QVERIFY(QTest::qWaitFor([] { return !dialogShown(); }, 5000));
        QCOMPARE(r.http()
                     .requestsTo("POST", kPath)
                     .first()
                     .json()
                     .toObject()
                     .value(QLatin1String("spentOn")),
                 QJsonValue(yesterday));
    }

    // A delete goes at once, once whatever the clicks, and the list comes back without it.
    void deletesOnce()
    {
        testrig::ScreenRig r;
        open(r);
        const QDate t = today(r);
        const QDate first(t.year(), t.month(), 1);
        const ExpensesList before =
            testing::run(r.stay->ops()->expenses(QStringLiteral("org-yasmine"), dayText(first),
                                                 dayText(first.addMonths(1).addDays(-1))));
        const Expense gone = before.expenses.first();
        const QString path = kPath + QLatin1Char('/') + gone.id;
        r.http().holdNext("DELETE", path);
        auto *button = r.find<QAbstractButton>(QStringLiteral("expense-del-") + gone.id);
        // The card may lie below the fold: press the button itself, twice.
        button->click();
        button->click();
        QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }, 5000));
        QVERIFY(!button->isEnabled());
        r.http().releaseHeld();
        // The reloaded list: its total without the expense, and no card for it.
        const QString total = moneyText(QStringLiteral("en"), before.totalMinor - gone.amountMinor);
        QVERIFY(QTest::qWaitFor([&] { return r.text(QStringLiteral("ex-total")) == total; }, 5000));
        QVERIFY(!r.shown(QStringLiteral("expense-") + gone.id));
        QCOMPARE(r.http().count("DELETE", path), 1);
    }

    // A month of ten thousand expenses: the first rows show at once, the last is reached by
    // scrolling and by the keyboard, and a delete far down deletes that expense on the server.
    void tenThousandExpenses()
    {
        testrig::ScreenRig r;
        QJsonArray expenses;
        for (int i = 0; i < 10000; ++i)
            expenses.append(QJsonObject{{"id", QStringLiteral("x%1").arg(i)},
                                        {"category", "CLEANING"},
                                        {"amountMinor", 1000 + i},
                                        {"spentOn", r.stay->propertyToday()},
                                        {"note", QStringLiteral("Note %1").arg(i)}});
        r.http().intercept("GET", kPath,
                           CannedReply::ok(QJsonObject{{"totalMinor", 1},
                                                       {"byCategory", QJsonArray()},
                                                       {"expenses", expenses}}));
        auto *page = open(r);
        QVERIFY(r.waitShown(QStringLiteral("expense-del-x0")));
        auto *rows = testrig::child<LazyRows>(page, QStringLiteral("ex-rows"));
        QCOMPARE(rows->count(), 10000);
        QVERIFY(!r.shown(QStringLiteral("expense-x9999")));

        // Dragged to the end, until it stays there.
        auto *bar = page->findChild<QScrollArea *>()->verticalScrollBar();
        for (int i = 0; i < 10 && !r.shown(QStringLiteral("expense-del-x9999")); ++i) {
            bar->setValue(bar->maximum());
            QTest::qWait(20);
        }
        QVERIFY(r.waitShown(QStringLiteral("expense-del-x9999")));
        QVERIFY(rows->madeCount() < 200);
        // Up one row by the keyboard: Backtab from the last row's delete to the one before it.
        r.find(QStringLiteral("expense-del-x9999"))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("expense-del-x9998"));

        QVERIFY(rows->reveal(QStringLiteral("x7777")));
        QVERIFY(r.waitShown(QStringLiteral("expense-del-x7777")));
        QCOMPARE(r.text(QStringLiteral("expense-amount-x7777")),
                 moneyText(QStringLiteral("en"), 1000 + 7777));
        r.click(QStringLiteral("expense-del-x7777"));
        QVERIFY(QTest::qWaitFor(
            [&] { return r.http().count("DELETE", kPath + QStringLiteral("/x7777")) == 1; }, 5000));
        QCOMPARE(r.http().requestsTo("DELETE", kPath + QStringLiteral("/x7777")).size(), 1);
        for (const RecordedRequest &q : r.http().requests())
            QVERIFY(q.method != "DELETE" || q.path == kPath + QStringLiteral("/x7777"));
    }

    // A row far down whose day names no day is found at load: the page shows the error with
    // Retry at once (never the list, to turn into an error when the row scrolls into view), and
    // Retry shows the month once the day reads.
    void badDayFarDownFailsAtLoad_data()
    {
        QTest::addColumn<QString>("day");
        QTest::newRow("30 February") << "2026-02-30";
        QTest::newRow("32 March") << "2026-03-32";
        QTest::newRow("letters") << "2026-03-xx";
    }

    void badDayFarDownFailsAtLoad()
    {
        QFETCH(QString, day);
        testrig::ScreenRig r;
        const auto month = [&r](const QString &last) {
            QJsonArray expenses;
            for (int i = 0; i < 2000; ++i)
                expenses.append(
                    QJsonObject{{"id", QStringLiteral("x%1").arg(i)},
                                {"category", "CLEANING"},
                                {"amountMinor", 1000 + i},
                                {"spentOn", i == 1999 ? last : r.stay->propertyToday()}});
            return CannedReply::ok(QJsonObject{
                {"totalMinor", 1}, {"byCategory", QJsonArray()}, {"expenses", expenses}});
        };
        auto answers = std::make_shared<int>(0);
        const CannedReply bad = month(day);
        const CannedReply good = month(r.stay->propertyToday());
        r.http().intercept("GET", kPath, [answers, bad, good](const RecordedRequest &) {
            return ++*answers == 1 ? bad : good;
        });
        auto *page = new ExpensesPage(r.stay.get());
        r.show(page);
        QVERIFY(r.waitShown(QStringLiteral("ops-load-error")));
        QCOMPARE(r.text(QStringLiteral("ops-load-error-text")), en("load_error"));
        QVERIFY(!r.shown(QStringLiteral("ex-total")));
        QVERIFY(!r.shown(QStringLiteral("expense-x0")));

        r.click(QStringLiteral("ops-retry"));
        QVERIFY(r.waitShown(QStringLiteral("expense-del-x0")));
        QVERIFY(!r.shown(QStringLiteral("ops-load-error")));
        QCOMPARE(*answers, 2);
    }

    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::Options options;
        options.language = language;
        options.dark = dark;
        testrig::ScreenRig r(options);
        open(r);
        r.screenshot(QStringLiteral("expenses"));
        openDialog(r);
        QVERIFY(testrig::saveShot(testrig::dialog(QStringLiteral("ops-dialog")),
                                  QStringLiteral("expenses-dialog-") + QTest::currentDataTag()));
    }

private:
    // The computer's today, for the rows (the property's differs by an hour at most).
    static QDate today0() { return QDateTime::currentDateTimeUtc().addSecs(3600).date(); }
};

QTEST_MAIN(TestExpensesPage)
#include "tst_expenses_page.moc"
