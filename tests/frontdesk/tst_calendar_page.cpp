/*
 * Tests the front-desk calendar page against the development server through the PageFixture rig:
 * init starts the rig before each test, cleanup tears it down, and open builds and shows the page.
 * The bar helpers compare what GanttView reports as drawn for each unit with the bookings the
 * StayController holds for its current month, so a test can check the chart after a month switch
 * or a reload. Other tests check the summary figures, which actions the member's permissions
 * offer, and how the layout follows the window width.
 */
#include "frontdesk/frontdesk_rig.h"

#include "domain/stay_days.h"
#include "l10n/money.h"
#include "l10n/text_format.h"
#include "theme/stat_card.h"
#include "ui/frontdesk/calendar_page.h"
#include "ui/frontdesk/gantt_view.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolButton>

using namespace deskrig;

// The calendar page against the development server: months, bars per unit, figures, layout.
class TestCalendarPage : public QObject, PageFixture<CalendarPage>
{
    Q_OBJECT

    CalendarPage *open(const QString &language = QStringLiteral("en"), QSize size = {1280, 900})
    {
        return openPage(language, size);
    }

    QString label(const QString &key) const { return child<QLabel>(page.get(), key)->text(); }

    // The bookings of a unit the chart must draw in the shown month, by id.
    QSet<QString> expectedBars(const QString &unitId) const
    {
        // The month comes from the controller, not the page, so after a reload this follows the
        // month the controller has loaded.
        const QDate month = rig.stay->calendarMonth();
        const qint64 first = dayNumber(dayText(month));
        // end is the day number of the first day of the next month, so the month is the half-open
        // range [first, end).
        const qint64 end = first + month.daysInMonth();
        QSet<QString> ids;
        for (const Booking &b : rig.stay->calendarBookings()) {
            // Only these three statuses are drawn; a booking with any other status is left out
            // even if its dates fall in the month.
            const bool shown = b.status == BookingStatus::confirmed ||
                               b.status == BookingStatus::checkedIn ||
                               b.status == BookingStatus::completed;
            // A stay overlaps the month when it checks in before end and checks out after first; a
            // stay checking out on the 1st has no night in the month and is excluded.
            if (shown && b.unitId == unitId && dayNumber(b.checkIn) < end &&
                dayNumber(b.checkOut) > first)
                ids.insert(b.id);
        }
        return ids;
    }

    QSet<QString> drawnBars(const QString &unitId) const
    {
        QSet<QString> ids;
        for (const GanttView::DrawnBar &b : page->gantt()->barsOf(unitId)) {
            // Blocked bars carry no booking to match, so only booking bars are collected for the
            // comparison.
            if (!b.blocked)
                ids.insert(b.bookingId);
        }
        return ids;
    }

    bool chartMatchesTheState() const
    {
        for (const StayUnit &u : rig.stay->units()) {
            // Inactive units are skipped; barsPerUnit checks that they get no row at all.
            if (u.active && drawnBars(u.id) != expectedBars(u.id))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void init() { rig.start(); }
    void cleanup() { tearDown(); }

    void writesScreenshots_data() { screenshotRows(); }
    void writesScreenshots() { shoot(QStringLiteral("calendar"), QSize(1280, 1900)); }

    // Every active unit has a row, and each row holds exactly the stays of its unit that the
    // month shows, inside the row.
    void barsPerUnit()
    {
        open();
        GanttView *g = page->gantt();
        int withBars = 0;
        for (const StayUnit &u : rig.stay->units()) {
            if (!u.active) {
                // An inactive unit has no row label, so its rect is empty.
                QVERIFY(g->itemRect("row-label-" + u.id).isEmpty());
                continue;
            }
            const QRect row = g->itemRect("row-label-" + u.id);
            QVERIFY2(!row.isEmpty(), qPrintable(u.id));
            QCOMPARE(drawnBars(u.id), expectedBars(u.id));
            // Counts units with at least one booking bar; the demo data must give at least four in
            // the shown month.
            withBars += drawnBars(u.id).isEmpty() ? 0 : 1;
            for (const GanttView::DrawnBar &b : g->barsOf(u.id)) {
                QVERIFY(b.rect.top() >= row.top());
                QVERIFY(b.rect.bottom() <= row.bottom());
            }
        }
        QVERIFY(withBars >= 4);
        // The demo's block shows in its unit's row.
        bool blockShown = false;
        // The block keys are used as unit ids for barsOf.
        for (auto it = rig.stay->blocks().cbegin(); it != rig.stay->blocks().cend(); ++it) {
            for (const GanttView::DrawnBar &b : g->barsOf(it.key()))
                blockShown = blockShown || b.blocked;
        }
        const QDate next = rig.stay->calendarMonth().addMonths(1);
        // When no block falls in the current month, the controller is reloaded on the next month
        // and the rows are searched again.
        if (!blockShown) {
            // The demo blocks a few days of next month.
            testing::run(rig.stay->reloadCalendar(next));
            for (auto it = rig.stay->blocks().cbegin(); it != rig.stay->blocks().cend(); ++it) {
                for (const GanttView::DrawnBar &b : g->barsOf(it.key()))
                    blockShown = blockShown || b.blocked;
            }
        }
        QVERIFY(blockShown);
    }

    void monthSwitching()
    {
        open();
        const QDate shown = rig.stay->calendarMonth();
        QCOMPARE(label("month-label"), monthYear(QStringLiteral("en"), shown));
        child<QToolButton>(page.get(), "month-next")->click();
        // Switching month reloads asynchronously, so the month, the label and the bars are polled
        // until they catch up.
        QTRY_COMPARE(rig.stay->calendarMonth(), shown.addMonths(1));
        QTRY_COMPARE(label("month-label"), monthYear(QStringLiteral("en"), shown.addMonths(1)));
        QCOMPARE(page->gantt()->daysInMonth(), shown.addMonths(1).daysInMonth());
        // Once the reload is in, the bars are those of the new month.
        QTRY_VERIFY(chartMatchesTheState());
        int drawn = 0;
        for (const StayUnit &u : rig.stay->units())
            drawn += int(drawnBars(u.id).size());
        QVERIFY(drawn > 0);
        // The first click returns to the starting month, the second goes one month before it.
        child<QToolButton>(page.get(), "month-prev")->click();
        QTRY_COMPARE(rig.stay->calendarMonth(), shown);
        child<QToolButton>(page.get(), "month-prev")->click();
        QTRY_COMPARE(rig.stay->calendarMonth(), shown.addMonths(-1));
        QTRY_COMPARE(label("month-label"), monthYear(QStringLiteral("en"), shown.addMonths(-1)));
    }

    void monthRollsOverTheYear_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("to");
        QTest::newRow("December, next") << QDate(2026, 12, 1) << "month-next" << QDate(2027, 1, 1);
        QTest::newRow("January, previous")
            << QDate(2027, 1, 1) << "month-prev" << QDate(2026, 12, 1);
    }

    void monthRollsOverTheYear()
    {
        QFETCH(QDate, from);
        QFETCH(QString, button);
        QFETCH(QDate, to);
        // Loading December or January into the controller before opening makes the page start
        // there, so one click must cross the year.
        testing::run(rig.stay->reloadCalendar(from));
        open();
        child<QToolButton>(page.get(), button)->click();
        QTRY_COMPARE(rig.stay->calendarMonth(), to);
        QTRY_COMPARE(label("month-label"), monthYear(QStringLiteral("en"), to));
    }

    void figuresFromTheSummary()
    {
        open();
        // Dereferences the summary, which the rig is expected to have loaded by the time the page
        // opens.
        const Summary s = *rig.stay->summary();
        QCOMPARE(label("cal-occupancy"), percentText(s.occupancyPercent()));
        QCOMPARE(label("cal-arrivals"), QString::number(s.arrivals));
        QCOMPARE(label("cal-departures"), QString::number(s.departures));
        QCOMPARE(label("cal-revenue"), moneyText(QStringLiteral("en"), s.monthRevenueMinor));
        QCOMPARE(label("cal-new"), QString::number(s.newBookings) + QStringLiteral(" new"));
        QCOMPARE(label("cal-owner-cancels"), ltrIsolate(QStringLiteral("%1 / %2")
                                                            .arg(s.ownerCancellations30Days)
                                                            .arg(s.ownerCancellationsTotal)));
        // Today's column is the summary's day.
        const QDate month = rig.stay->calendarMonth();
        // Compares the year-month prefix of the summary day with that of the shown month; the
        // today column is only expected when today lies in the shown month.
        if (s.date.startsWith(dayText(month).left(7)))
            QVERIFY(page->gantt()->itemKeys().contains("today-column"));
        QVERIFY(child<QPushButton>(page.get(), "new-owner-booking")->isEnabled());
        QVERIFY(child<QPushButton>(page.get(), "block-dates")->isEnabled());
    }

    // Before anything is loaded: zero figures, no units to book or block, a bare chart.
    void withoutData()
    {
        // This controller is never refreshed, so the page sees no units, no summary and no member
        // rights.
        StayController idle(rig.api.get(), std::make_shared<alertfakes::FakeMemory>(),
                            std::chrono::hours(1));
        page = std::make_unique<CalendarPage>(&idle);
        showThemed(page.get(), QStringLiteral("en"), {1280, 900});
        QCOMPARE(label("cal-occupancy"), percentText(0));
        QCOMPARE(label("cal-revenue"), moneyText(QStringLiteral("en"), 0));
        QCOMPARE(label("cal-new"), QStringLiteral("0 new"));
        // The member's rights are not read: neither action is offered.
        QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("new-owner-booking")));
        QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("block-dates")));
        QVERIFY(page->gantt()->itemKeys().isEmpty());
        // The page holds a pointer to the local controller, so it is destroyed here before that
        // controller leaves scope.
        page.reset();
    }

    // A front-desk booking needs bookings.manage, blocking dates calendar.block.
    void actionsFollowTheRights_data()
    {
        QTest::addColumn<QString>("without");
        QTest::addColumn<bool>("book");
        QTest::addColumn<bool>("block");
        QTest::newRow("every right") << QString() << true << true;
        QTest::newRow("no bookings.manage") << "bookings.manage" << false << true;
        QTest::newRow("no calendar.block") << "calendar.block" << true << false;
    }

    void actionsFollowTheRights()
    {
        QFETCH(QString, without);
        QFETCH(bool, book);
        QFETCH(bool, block);
        // For the row with an empty name nothing is removed and every permission stays.
        QStringList permissions = Me::allPermissions();
        permissions.removeAll(without);
        rig.server->market().setMember(QJsonObject{
            {"role", "RECEPTION"}, {"permissions", QJsonArray::fromStringList(permissions)}});
        // The controller must read the new member before the page is built, since the page decides
        // at build time which buttons exist.
        testing::run(rig.stay->refresh());
        open();
        // A missing right removes the button entirely rather than disabling it.
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("new-owner-booking")) != nullptr,
                 book);
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("block-dates")) != nullptr, block);
    }

    // Wide windows show the figures in one row and today's lists beside the housekeeping card;
    // narrow ones two figures a row and the card under the lists.
    void narrowAndWide_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("wide") << 1100 << true;
        QTest::newRow("narrow") << 700 << false;
    }

    void narrowAndWide()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        open(QStringLiteral("en"), {width, 900});
        QCOMPARE(page->wide(), wide);
        // The top of the card around a figure, or of the widget itself.
        const auto top = [&](const char *key) {
            QWidget *w = child<QWidget>(page.get(), key);
            for (QWidget *up = w; up; up = up->parentWidget()) {
                if (qobject_cast<StatCard *>(up)) {
                    w = up;
                    break;
                }
            }
            return w->mapTo(page.get(), QPoint(0, 0)).y();
        };
        // Wide puts all four figures in one row; narrow puts occupancy and arrivals in the first
        // row, departures and owner cancellations in the second.
        QCOMPARE(top("cal-occupancy") == top("cal-owner-cancels"), wide);
        // Arrivals sit beside occupancy in both layouts.
        QCOMPARE(top("cal-occupancy") == top("cal-arrivals"), true);
        QCOMPARE(top("cal-occupancy") == top("cal-departures"), wide);
        QCOMPARE(top("cal-day-lists") == top("cal-housekeeping"), wide);
        // Crossing the width rebuilds the layout.
        page->resize(wide ? 700 : 1100, 900);
        QTRY_COMPARE(page->wide(), !wide);
    }
};

QTEST_MAIN(TestCalendarPage)
#include "tst_calendar_page.moc"
