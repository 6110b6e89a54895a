#include "data/ops_api.h"
#include "domain/stay_days.h"
#include "l10n/tables/ops_strings.h"
#include "support/screen_rig.h"
#include "ui/ops/timeline/timeline_page.h"
#include "ui/ops/timeline/timeline_view.h"

#include <QLabel>
#include <QScrollArea>
#include <QUrlQuery>

using namespace std::chrono_literals;

// The timeline page on the signed-in development server: the window each span and step asks
// for, the bars of stays that run past its edges, blocking by dragging along a row (and not,
// without the right), a tap on a booking, and the page as a person sees it.
class TestTimelinePage : public QObject
{
    Q_OBJECT

    const QString kTimelinePath = QStringLiteral("/organizations/org-yasmine/stay/timeline");

    static QString day(const testrig::ScreenRig &r, qint64 offset)
    {
        return ymdOf(dayNumber(r.stay->propertyToday()) + offset);
    }

    // The page in the rig's window, once its grid holds the first answer.
    static TimelinePage *open(testrig::ScreenRig &r)
    {
        auto *page = new TimelinePage(r.stay.get());
        r.show(page);
        if (!QTest::qWaitFor([page] { return page->grid() != nullptr; }, 5000))
            qFatal("the timeline did not load");
        return page;
    }

    // Waits for the grid to show `count` days starting on `first`.
    static bool showsFrom(TimelinePage *page, const QString &first, int count)
    {
        return QTest::qWaitFor(
            [&] {
                return page->grid() && page->grid()->input().timeline.days.size() == count &&
                       page->grid()->input().timeline.days.first() == first;
            },
            5000);
    }

    QUrlQuery lastTimelineQuery(testrig::ScreenRig &r) const
    {
        const QList<RecordedRequest> asked = r.http().requestsTo("GET", kTimelinePath);
        return asked.isEmpty() ? QUrlQuery() : QUrlQuery(asked.last().query);
    }

    // The centre of a day's cell on a unit's row, in the grid.
    static QPoint dayPoint(TimelineView *grid, const QString &unitId, int day)
    {
        const QRect row = grid->itemRect(QStringLiteral("tl-unit-") + unitId);
        return QPoint(row.x() + day * TimelineView::kDayWidth + TimelineView::kDayWidth / 2,
                      row.y() + TimelineView::kLaneHeight / 2);
    }

    // Presses on the first day, moves over the others and lets go on the last.
    static void drag(TimelineView *grid, const QString &unitId, const QList<int> &path)
    {
        QTest::mousePress(grid, Qt::LeftButton, {}, dayPoint(grid, unitId, path.first()));
        for (int d : path.mid(1)) {
            const QPoint at = dayPoint(grid, unitId, d);
            QMouseEvent move(QEvent::MouseMove, at, grid->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(grid, &move);
        }
        QTest::mouseRelease(grid, Qt::LeftButton, {}, dayPoint(grid, unitId, path.last()));
    }

    // Shows 30 days from two months ahead, where the demo has nothing booked.
    static TimelinePage *openFarAhead(testrig::ScreenRig &r)
    {
        TimelinePage *page = open(r);
        r.click(QStringLiteral("tl-span-30"));
        for (int i = 0; i < 4; ++i)
            r.click(QStringLiteral("tl-next"));
        if (!showsFrom(page, day(r, 60), 30))
            qFatal("the timeline did not move");
        // The grid just replaced takes no press for the double-click interval.
        if (!QTest::qWaitFor([page] { return !clickGuard::held(page->grid()); }))
            qFatal("the timeline takes no press");
        return page;
    }

    // Whether a window with the key is shown now (no waiting).
    static bool dialogShown(const QString &key = QStringLiteral("ops-dialog"))
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == key && w->isVisible())
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void requestWindow_data()
    {
        QTest::addColumn<int>("span");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<int>("from"); // days after property today
        QTest::addColumn<int>("to");
        QTest::newRow("14 days") << 14 << QStringList{} << 0 << 14;
        QTest::newRow("14, next") << 14 << QStringList{"tl-next"} << 7 << 21;
        QTest::newRow("14, back") << 14 << QStringList{"tl-prev"} << -7 << 7;
        QTest::newRow("30 days") << 30 << QStringList{} << 0 << 30;
        QTest::newRow("30, next") << 30 << QStringList{"tl-next"} << 15 << 45;
        QTest::newRow("30, back twice") << 30 << QStringList{"tl-prev", "tl-prev"} << -30 << 0;
        QTest::newRow("30, back twice, then 14")
            << 30 << QStringList{"tl-prev", "tl-prev", "tl-span-14"} << -30 << -16;
        QTest::newRow("14, then 30, then back")
            << 14 << QStringList{"tl-span-30", "tl-prev"} << -15 << 15;
    }

    // The span and the steps decide the days asked for; the grid shows the days answered.
    void requestWindow()
    {
        QFETCH(int, span);
        QFETCH(QStringList, presses);
        QFETCH(int, from);
        QFETCH(int, to);
        testrig::ScreenRig r;
        TimelinePage *page = open(r);
        if (span == 30)
            r.click(QStringLiteral("tl-span-30"));
        for (const QString &key : presses)
            r.click(key);
        QVERIFY(showsFrom(page, day(r, from), to - from));
        const QUrlQuery query = lastTimelineQuery(r);
        QCOMPARE(query.queryItemValue(QStringLiteral("from")), day(r, from));
        QCOMPARE(query.queryItemValue(QStringLiteral("to")), day(r, to));
        const QStringList days = page->grid()->input().timeline.days;
        QCOMPARE(days.size(), to - from);
        QCOMPARE(days.last(), day(r, to - 1));
        QCOMPARE(page->grid()->itemRect(QStringLiteral("tl-day-") + days.last()).width(),
                 TimelineView::kDayWidth);
        // Exactly one span chosen.
        QCOMPARE(r.find<QAbstractButton>(QStringLiteral("tl-span-14"))->isChecked(),
                 page->span() == 14);
        QCOMPARE(r.find<QAbstractButton>(QStringLiteral("tl-span-30"))->isChecked(),
                 page->span() == 30);
    }

    // Stays under way when the window opens start at its first column; stays that go on after
    // it run to its last; each bar covers its stay's days in the window and nothing else.
    void barsAcrossTheEdges()
    {
        testrig::ScreenRig r;
        TimelinePage *page = open(r);
        TimelineView *grid = page->grid();
        const Timeline &t = grid->input().timeline;
        int before = 0;
        int after = 0;
        for (const TimelineUnit &u : t.units) {
            QHash<QString, TimelineItem> items;
            for (const auto &lane : u.lanes) {
                for (const TimelineItem &item : lane)
                    items.insert(item.id, item);
            }
            for (const TimelineView::DrawnBar &bar : grid->barsOf(u.id)) {
                const TimelineItem item = items.value(bar.itemId);
                const int first = item.from < t.days.first() ? 0 : int(t.days.indexOf(item.from));
                const int end =
                    item.to > t.days.last() ? int(t.days.size()) : int(t.days.indexOf(item.to));
                QCOMPARE(bar.first, first);
                QCOMPARE(bar.end, end);
                before += item.from < t.days.first() ? 1 : 0;
                after += item.to > t.days.last() ? 1 : 0;
            }
        }
        QVERIFY(before > 0);
        QVERIFY(after > 0);
    }

    void dragBlocks_data()
    {
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("sent"); // empty: no reason sent
        QTest::newRow("3 to 5") << QList<int>{3, 4, 5} << "  Painting "
                                << "Painting";
        QTest::newRow("5 to 3") << QList<int>{5, 4, 3} << ""
                                << "";
        QTest::newRow("blank reason") << QList<int>{3, 5} << "   "
                                      << "";
    }

    // A drag from the 3rd to the 5th day asks for a block from the 3rd to the 6th (the day
    // after), one copy; the grid then shows it.
    void dragBlocks()
    {
        QFETCH(QList<int>, path);
        QFETCH(QString, reason);
        QFETCH(QString, sent);
        testrig::ScreenRig r;
        TimelinePage *page = openFarAhead(r);
        TimelineView *grid = page->grid();
        const QStringList days = grid->input().timeline.days;
        const QString unitId = grid->input().timeline.units.first().id;
        drag(grid, unitId, path);
        QDialog *dialog = testrig::dialog(QStringLiteral("ops-dialog"));
        QVERIFY(dialog);
        testrig::Probe form{dialog};
        QVERIFY(form.text(QStringLiteral("tl-range"))
                    .endsWith(days[3] + QStringLiteral(" – ") + days[5]));
        form.type(QStringLiteral("tl-reason"), reason);
        form.click(QStringLiteral("ops-dialog-save"));
        QVERIFY(QTest::qWaitFor([] { return !dialogShown(); }, 5000));

        const QString blocks =
            QStringLiteral("/organizations/org-yasmine/stay/units/%1/blocks").arg(unitId);
        const QList<RecordedRequest> posts = r.http().requestsTo("POST", blocks);
        QCOMPARE(posts.size(), 1);
        QJsonObject expected{{QStringLiteral("from"), days[3]},
                             {QStringLiteral("to"), days[6]},
                             {QStringLiteral("units"), 1}};
        if (!sent.isEmpty())
            expected.insert(QStringLiteral("reason"), sent);
        QCOMPARE(posts.first().json().toObject(), expected);
        // The grid loads again and shows the block.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return page->grid() && !page->grid()->barsOf(unitId).isEmpty() &&
                       page->grid()->barsOf(unitId).first().first == 3;
            },
            5000));
        QCOMPARE(page->grid()->barsOf(unitId).first().end, 6);
    }

    // A press and release on one day, or a drag by a member who may not block, opens nothing
    // and sends nothing.
    void nothingToBlock_data()
    {
        QTest::addColumn<bool>("mayBlock");
        QTest::addColumn<QList<int>>("path");
        QTest::newRow("press without moving") << true << QList<int>{4};
        QTest::newRow("drag without the right") << false << QList<int>{2, 3, 4};
    }

    void nothingToBlock()
    {
        QFETCH(bool, mayBlock);
        QFETCH(QList<int>, path);
        testrig::Options options;
        options.start = mayBlock;
        testrig::ScreenRig r(options);
        if (!mayBlock) {
            QStringList rights = Me::allPermissions();
            rights.removeAll(QStringLiteral("calendar.block"));
            r.startAs(QStringLiteral("RECEPTION"), rights);
        }
        TimelinePage *page = openFarAhead(r);
        QCOMPARE(r.shown(QStringLiteral("tl-hint")), mayBlock);
        TimelineView *grid = page->grid();
        const QString unitId = grid->input().timeline.units.first().id;
        QTest::mousePress(grid, Qt::LeftButton, {}, dayPoint(grid, unitId, path.first()));
        QCOMPARE(grid->selection().has_value(), mayBlock);
        QTest::mouseRelease(grid, Qt::LeftButton, {}, dayPoint(grid, unitId, path.first()));
        drag(grid, unitId, path);
        // The dialog would open at the release itself.
        QCoreApplication::processEvents();
        QVERIFY(!dialogShown());
        QCOMPARE(r.http().count("POST", QStringLiteral("/organizations/org-yasmine/stay/units/%1/"
                                                       "blocks")
                                            .arg(unitId)),
                 0);
    }

    // Days that are already taken are refused by the server: the dialog stays open with the
    // reason and the generic failure shows.
    void refusedBlockKeepsTheDialog()
    {
        testrig::ScreenRig r;
        TimelinePage *page = open(r);
        TimelineView *grid = page->grid();
        // A unit with a booking tonight.
        QString unitId;
        int column = -1;
        for (const TimelineUnit &u : grid->input().timeline.units) {
            for (const TimelineView::DrawnBar &bar : grid->barsOf(u.id)) {
                if (bar.first <= 1 && bar.end >= 3 && unitId.isEmpty()) {
                    unitId = u.id;
                    column = 1;
                }
            }
        }
        QVERIFY(!unitId.isEmpty());
        drag(grid, unitId, {column, column + 1});
        QDialog *dialog = testrig::dialog(QStringLiteral("ops-dialog"));
        QVERIFY(dialog);
        testrig::Probe form{dialog};
        form.type(QStringLiteral("tl-reason"), QStringLiteral("Repairs"));
        const int loads = r.http().count("GET", kTimelinePath);
        form.click(QStringLiteral("ops-dialog-save"));
        QVERIFY(QTest::qWaitFor([&] { return !form.message().isEmpty(); }, 5000));
        QCOMPARE(form.message(),
                 OpsStrings::forLanguage(QStringLiteral("en"))(QStringLiteral("err_generic")));
        QVERIFY(dialog->isVisible());
        QCOMPARE(form.text(QStringLiteral("tl-reason")), u"Repairs");
        QCOMPARE(r.http().count("GET", kTimelinePath), loads);
        testrig::closeDialogs();
    }

    // A tap on a booking opens its sheet; a tap on a block opens nothing.
    void taps()
    {
        testrig::ScreenRig r;
        TimelinePage *page = open(r);
        TimelineView *grid = page->grid();
        std::optional<QRect> booking;
        std::optional<QRect> block;
        for (const TimelineUnit &u : grid->input().timeline.units) {
            for (const auto &lane : u.lanes) {
                for (const TimelineItem &item : lane) {
                    const QRect rect = grid->itemRect(QStringLiteral("tl-item-") + item.id);
                    if (rect.isEmpty() || !grid->rect().contains(rect.center()))
                        continue;
                    if (item.isBlock() && !block)
                        block = rect;
                    if (!item.isBlock() && !booking && item.status == u"CHECKED_IN")
                        booking = rect;
                }
            }
        }
        QVERIFY(block && booking);
        QTest::mouseClick(grid, Qt::LeftButton, {}, block->center());
        // A sheet would open at the tap itself.
        QCoreApplication::processEvents();
        QVERIFY(!dialogShown(QStringLiteral("booking-sheet")));
        QTest::mouseClick(grid, Qt::LeftButton, {}, booking->center());
        QVERIFY(testrig::dialog(QStringLiteral("booking-sheet")));
        testrig::closeDialogs();
    }

    void names_data() { testrig::languageRows(); }

    // Rows carry the live state's names in the interface's language, and the keys of the
    // controls are named for a person.
    void names()
    {
        QFETCH(QString, language);
        testrig::Options options;
        options.language = language;
        testrig::ScreenRig r(options);
        TimelinePage *page = open(r);
        const StayUnit &unit = r.stay->units().first();
        QCOMPARE(page->grid()->rowName(unit.id), unit.nameFor(language));
        QVERIFY(!r.find(QStringLiteral("tl-prev"))->accessibleName().isEmpty());
        QVERIFY(!r.find(QStringLiteral("tl-next"))->accessibleName().isEmpty());
        QCOMPARE(r.find(QStringLiteral("tl-span-30"))->accessibleName(), u"30");
        QCOMPARE(page->grid()->accessibleName(),
                 OpsStrings::forLanguage(language)(QStringLiteral("nav_timeline")));
    }

    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::Options options;
        options.language = language;
        options.dark = dark;
        options.size = QSize(1200, 900);
        testrig::ScreenRig r(options);
        TimelinePage *page = open(r);
        r.screenshot(QStringLiteral("timeline"));
        // A month from two weeks back: stays already over beside those to come.
        r.click(QStringLiteral("tl-span-30"));
        r.click(QStringLiteral("tl-prev"));
        QVERIFY(showsFrom(page, day(r, -15), 30));
        r.screenshot(QStringLiteral("timeline-30"));
    }
};

QTEST_MAIN(TestTimelinePage)
#include "tst_timeline_page.moc"
