#include "desk/widget_census.h"
#include "support/screen_rig.h"

#include "domain/stay_days.h"
#include "l10n/money.h"
#include "l10n/text_format.h"
#include "theme/stat_card.h"
#include "ui/desk/calendar_page.h"
#include "ui/desk/gantt_view.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace testrig;

// The calendar page against the development server: months, bars per unit, figures, layout.
class TestCalendarPage : public QObject, PageFixture<CalendarPage>
{
    Q_OBJECT

    CalendarPage *open(QSize size = {1280, 900}) { return openPage(size); }

    QString label(const QString &key) const { return child<QLabel>(page.data(), key)->text(); }

    // The bookings of a unit the chart must draw in the shown month, by id.
    QSet<QString> expectedBars(const QString &unitId) const
    {
        const QDate month = rig->stay->calendarMonth();
        const qint64 first = dayNumber(dayText(month));
        const qint64 end = first + month.daysInMonth();
        QSet<QString> ids;
        for (const Booking &b : rig->stay->calendarBookings()) {
            const bool shown = b.status == BookingStatus::confirmed ||
                               b.status == BookingStatus::checkedIn ||
                               b.status == BookingStatus::completed;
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
            if (!b.blocked)
                ids.insert(b.bookingId);
        }
        return ids;
    }

    bool chartMatchesTheState() const
    {
        for (const StayUnit &u : rig->stay->units()) {
            if (u.active && drawnBars(u.id) != expectedBars(u.id))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void init() { start(); }
    void cleanup() { tearDown(); }

    // Two guests with long names (a Latin one and an Arabic one) arriving today.
    void longNameScreenshots_data() { screenshotRowsWithFrench(); }
    void longNameScreenshots()
    {
        start(screenshotRowOptions());
        const QStringList names = desktest::longNames();
        QVERIFY(!bookToday(*rig, names[1]).isEmpty());
        QVERIFY(!bookToday(*rig, names[2]).isEmpty());
        shoot(QStringLiteral("calendar-long-names"), QSize(1280, 1900));
    }

    void writesScreenshots_data() { screenshotRowsWithFrench(); }
    void writesScreenshots()
    {
        start(screenshotRowOptions());
        shoot(QStringLiteral("calendar"), QSize(1280, 1900));
    }

    // The first scroll puts the day before today at the start edge of the days as they lie once
    // the page has settled, in either direction: the page, taller than the window with its long
    // names, narrows the chart by its scroll bar after the chart first showed.
    void firstScrollFindsToday_data() { languageRows(); }
    void firstScrollFindsToday()
    {
        QFETCH(QString, language);
        // Late in the month: the scroll goes as far as the days go.
        const QDateTime now(QDate(2026, 3, 26), QTime(10, 0), Qt::UTC);
        start({.language = language, .clock = [now] { return now; }});
        const QStringList names = desktest::longNames();
        QVERIFY(!bookToday(*rig, names[1]).isEmpty());
        QVERIFY(!bookToday(*rig, names[2]).isEmpty());
        open({1280, 900});
        QVERIFY(testing::quiet(rig->client.get()));
        GanttView *g = page->gantt();
        const qint64 first = dayNumber(dayText(rig->stay->calendarMonth()));
        const qint64 today = dayNumber(rig->stay->propertyToday());
        QCOMPARE(today - first, 25);
        const auto wanted = [&] {
            return std::min(int(today - first - 1) * g->dayWidth(), g->scrollBar()->maximum());
        };
        QTRY_COMPARE(g->scrollBar()->value(), wanted());
        QVERIFY(g->scrollBar()->value() > 0);
    }

    // Every active unit has a row, and each row holds exactly the stays of its unit that the
    // month shows, inside the row.
    void barsPerUnit()
    {
        open();
        GanttView *g = page->gantt();
        int withBars = 0;
        for (const StayUnit &u : rig->stay->units()) {
            if (!u.active) {
                QVERIFY(g->itemRect("row-label-" + u.id).isEmpty());
                continue;
            }
            const QRect row = g->itemRect("row-label-" + u.id);
            QVERIFY2(!row.isEmpty(), qPrintable(u.id));
            QCOMPARE(drawnBars(u.id), expectedBars(u.id));
            withBars += drawnBars(u.id).isEmpty() ? 0 : 1;
            for (const GanttView::DrawnBar &b : g->barsOf(u.id)) {
                QVERIFY(b.rect.top() >= row.top());
                QVERIFY(b.rect.bottom() <= row.bottom());
            }
        }
        QVERIFY(withBars >= 4);
        // The demo's block shows in its unit's row.
        bool blockShown = false;
        for (auto it = rig->stay->blocks().cbegin(); it != rig->stay->blocks().cend(); ++it) {
            for (const GanttView::DrawnBar &b : g->barsOf(it.key()))
                blockShown = blockShown || b.blocked;
        }
        const QDate next = rig->stay->calendarMonth().addMonths(1);
        if (!blockShown) {
            // The demo blocks a few days of next month.
            testing::run(rig->stay->reloadCalendar(next));
            for (auto it = rig->stay->blocks().cbegin(); it != rig->stay->blocks().cend(); ++it) {
                for (const GanttView::DrawnBar &b : g->barsOf(it.key()))
                    blockShown = blockShown || b.blocked;
            }
        }
        QVERIFY(blockShown);
    }

    void monthSwitching()
    {
        open();
        const QDate shown = rig->stay->calendarMonth();
        QCOMPARE(label("month-label"), monthYear(QStringLiteral("en"), shown));
        child<QToolButton>(page.data(), "month-next")->click();
        QTRY_COMPARE(rig->stay->calendarMonth(), shown.addMonths(1));
        QTRY_COMPARE(label("month-label"), monthYear(QStringLiteral("en"), shown.addMonths(1)));
        QCOMPARE(page->gantt()->daysInMonth(), shown.addMonths(1).daysInMonth());
        // Once the reload is in, the bars are those of the new month.
        QTRY_VERIFY(chartMatchesTheState());
        int drawn = 0;
        for (const StayUnit &u : rig->stay->units())
            drawn += int(drawnBars(u.id).size());
        QVERIFY(drawn > 0);
        child<QToolButton>(page.data(), "month-prev")->click();
        QTRY_COMPARE(rig->stay->calendarMonth(), shown);
        child<QToolButton>(page.data(), "month-prev")->click();
        QTRY_COMPARE(rig->stay->calendarMonth(), shown.addMonths(-1));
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
        testing::run(rig->stay->reloadCalendar(from));
        open();
        child<QToolButton>(page.data(), button)->click();
        QTRY_COMPARE(rig->stay->calendarMonth(), to);
        QTRY_COMPARE(label("month-label"), monthYear(QStringLiteral("en"), to));
    }

    void figuresFromTheSummary()
    {
        open();
        const Summary s = *rig->stay->summary();
        QCOMPARE(label("cal-occupancy"), percentText(s.occupancyPercent()));
        QCOMPARE(label("cal-arrivals"), QString::number(s.arrivals));
        QCOMPARE(label("cal-departures"), QString::number(s.departures));
        QCOMPARE(label("cal-revenue"), moneyText(QStringLiteral("en"), s.monthRevenueMinor));
        QCOMPARE(label("cal-new"), QString::number(s.newBookings) + QStringLiteral(" new"));
        QCOMPARE(label("cal-owner-cancels"), ltrIsolate(QStringLiteral("%1 / %2")
                                                            .arg(s.ownerCancellations30Days)
                                                            .arg(s.ownerCancellationsTotal)));
        // Today's column is the summary's day.
        const QDate month = rig->stay->calendarMonth();
        if (s.date.startsWith(dayText(month).left(7)))
            QVERIFY(page->gantt()->itemKeys().contains("today-column"));
        QVERIFY(child<QPushButton>(page.data(), "new-owner-booking")->isEnabled());
        QVERIFY(child<QPushButton>(page.data(), "block-dates")->isEnabled());
    }

    // Before anything is loaded: zero figures, no units to book or block, a bare chart.
    void withoutData()
    {
        StayController idle(rig->api.get(), std::make_shared<alertfakes::FakeMemory>(),
                            std::chrono::hours(1));
        rig->window->resize(1280, 900);
        const std::unique_ptr<CalendarPage> shown(new CalendarPage(&idle));
        page = shown.get();
        rig->show(shown.get());
        QCOMPARE(label("cal-occupancy"), percentText(0));
        QCOMPARE(label("cal-revenue"), moneyText(QStringLiteral("en"), 0));
        QCOMPARE(label("cal-new"), QStringLiteral("0 new"));
        // The member's rights are not read: neither action is offered.
        QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("new-owner-booking")));
        QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("block-dates")));
        QVERIFY(page->gantt()->itemKeys().isEmpty());
    }

    // A refresh that changes nothing keeps every widget and the focus on New booking; a change to
    // one of today's bookings keeps its card too (updated in place), and the focus stays.
    void refreshKeepsWidgetsAndFocus_data()
    {
        QTest::addColumn<bool>("change");
        QTest::newRow("nothing changed") << false;
        QTest::newRow("one of today's arrivals changed") << true;
    }

    void refreshKeepsWidgetsAndFocus()
    {
        QFETCH(bool, change);
        open();
        auto *add = child<QPushButton>(page.data(), QStringLiteral("new-owner-booking"));
        const QList<Booking> arriving = rig->stay->todayArrivals();
        QVERIFY(!change || !arriving.isEmpty());
        desktest::checkRefreshKeepsFocus(
            page.data(), add,
            [&] {
                // A changed arrival keeps its card: nothing is made again.
                if (change)
                    rig->server->market().setNote(arriving.first().id,
                                                  QStringLiteral("Late flight"));
                return QSet<QString>();
            },
            [&] {
                testing::run(rig->stay->refresh());
                // Today's lists follow the chart a turn later.
                QTRY_VERIFY(!page->updating());
            });
    }

    // A long guest name in today's lists ends in an ellipsis: the card and its action stay
    // inside the window, in both directions.
    void longNamesStayInTheirColumn_data() { desktest::longNameRows(); }

    void longNamesStayInTheirColumn()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        start({.language = language});
        const QString id = bookToday(*rig, name);
        QVERIFY(!id.isEmpty());
        open({1100, 900});
        for (const QString &key :
             {QStringLiteral("day-card-") + id, QStringLiteral("day-action-") + id}) {
            QWidget *w = child<QWidget>(page.data(), key);
            QVERIFY2(desktest::withinWindowWidth(w), qPrintable(key));
        }
        QVERIFY(desktest::isElided(
            child<QLabel>(page.data(), QStringLiteral("day-guest-") + id)->text()));
    }

    // The chart is reached with Tab alone; the arrows go from bar to bar (the name a screen
    // reader gives follows), and Enter opens the booking's sheet.
    void keyboardReachesAndOpensABooking_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }

    void keyboardReachesAndOpensABooking()
    {
        QFETCH(QString, language);
        start({.language = language});
        open();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.data()));
        GanttView *chart = page->gantt();
        child<QPushButton>(page.data(), QStringLiteral("new-owner-booking"))->setFocus();
        for (int i = 0; i < 10 && !chart->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(chart->hasFocus());
        const QString first = chart->focusedItem();
        QVERIFY2(first.startsWith(QLatin1String("bar-")), qPrintable(first));

        // Down goes to another unit's row; its name says the guest, the unit and the days.
        QTest::keyClick(chart, Qt::Key_Down);
        const QString second = chart->focusedItem();
        QVERIFY(second.startsWith(QLatin1String("bar-")));
        QVERIFY(second != first);
        const QString id = second.mid(4);
        const auto found = std::find_if(rig->stay->calendarBookings().cbegin(),
                                        rig->stay->calendarBookings().cend(),
                                        [&](const Booking &b) { return b.id == id; });
        QVERIFY(found != rig->stay->calendarBookings().cend());
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(chart);
        QVERIFY(spoken);
        const QString name = spoken->text(QAccessible::Name);
        QVERIFY2(name.startsWith(found->guestLabel()), qPrintable(name));
        QVERIFY2(name.contains(chart->rowName(found->unitId)), qPrintable(name));
        QVERIFY2(name.contains(rangeLabel(language, found->checkIn, found->checkOut)),
                 qPrintable(name));
        QCOMPARE(chart->accessibleItemName(QStringLiteral("row-label-") + found->unitId),
                 chart->rowName(found->unitId));

        // Up comes back, Enter opens the focused stay.
        QTest::keyClick(chart, Qt::Key_Up);
        QCOMPARE(chart->focusedItem(), first);
        QTest::keyClick(chart, Qt::Key_Return);
        const auto sheet = []() -> QDialog * {
            for (QWidget *w : QApplication::allWidgets()) {
                if (w->objectName() == QLatin1String("booking-sheet") && w->isVisible())
                    return qobject_cast<QDialog *>(w);
            }
            return nullptr;
        };
        QTRY_VERIFY(sheet());
        sheet()->reject();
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
        QStringList permissions = Me::allPermissions();
        permissions.removeAll(without);
        rig->server->market().setMember(QJsonObject{
            {"role", "RECEPTION"}, {"permissions", QJsonArray::fromStringList(permissions)}});
        testing::run(rig->stay->refresh());
        open();
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("new-owner-booking")) != nullptr,
                 book);
        QCOMPARE(page->findChild<QPushButton *>(QStringLiteral("block-dates")) != nullptr, block);
    }

    // Wide windows show the figures in one row and today's lists beside the housekeeping card
    // where they fit, else the figures in rows of four; narrow ones two figures a row and the card
    // under the lists.
    void narrowAndWide_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("perRow");
        QTest::newRow("wide") << 1100 << true << 8;
        QTest::newRow("wide, the figures in two rows") << 920 << true << 4;
        QTest::newRow("narrow") << 700 << false << 2;
    }

    void narrowAndWide()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(int, perRow);
        open({width, 900});
        QCOMPARE(page->wide(), wide);
        // The top of the card around a figure, or of the widget itself.
        const auto top = [&](const char *key) {
            QWidget *w = child<QWidget>(page.data(), key);
            for (QWidget *up = w; up; up = up->parentWidget()) {
                if (qobject_cast<StatCard *>(up)) {
                    w = up;
                    break;
                }
            }
            return w->mapTo(page.data(), QPoint(0, 0)).y();
        };
        QCOMPARE(top("cal-occupancy") == top("cal-owner-cancels"), perRow == 8);
        QCOMPARE(top("cal-occupancy") == top("cal-arrivals"), true);
        QCOMPARE(top("cal-occupancy") == top("cal-departures"), perRow >= 4);
        QCOMPARE(top("cal-occupancy") == top("cal-revenue"), perRow >= 4);
        QCOMPARE(top("cal-occupancy") == top("cal-cash"), perRow == 8);
        QCOMPARE(top("cal-day-lists") == top("cal-housekeeping"), wide);
        // Crossing the width rebuilds the layout.
        rig->window->resize(wide ? 700 : 1100, 900);
        QTRY_COMPARE(page->wide(), !wide);
    }
};

QTEST_MAIN(TestCalendarPage)
#include "tst_calendar_page.moc"
