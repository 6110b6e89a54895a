/*
 * Builds a fixed 14-day window with today on its third day, fills it with hand-made units and
 * items, shows a TimelineView over it and checks what the view reports: bar columns and
 * rectangles, colours, row heights, hit tests, and the daysSelected and itemTapped signals. The
 * helpers item and unit make the input, show replaces the view with a fresh one in a chosen
 * language, and dayPoint and drag turn a unit and day columns into pointer positions and events.
 * Each test calls show first, so no view state carries between tests; cleanup drops the view and
 * puts the language back to English.
 */
#include "l10n/ui_language.h"
#include "support/drawn_text.h"
#include "theme/qm_theme.h"
#include "ui/ops/timeline/timeline_view.h"

#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

// The timeline's grid on hand-made periods: where bars go and which are left out, the row
// heights, the sides of names and days in both directions, and what a press, a drag or a tap
// gives.
class TestTimelineView : public QObject
{
    Q_OBJECT

    std::unique_ptr<TimelineView> view;

    // 14 days from 2026-03-10.
    static QStringList days()
    {
        QStringList out;
        for (int d = 0; d < 14; ++d)
            out << QDate(2026, 3, 10).addDays(d).toString(Qt::ISODate);
        return out;
    }

    // Status defaults to CONFIRMED and type to BOOKING, with no source; the label is "Guest " plus
    // the id, which the huge-name test overwrites afterwards.
    static TimelineItem item(const QString &id, const QString &from, const QString &to,
                             const QString &status = QStringLiteral("CONFIRMED"),
                             const QString &type = QStringLiteral("BOOKING"),
                             std::optional<QString> source = std::nullopt)
    {
        TimelineItem i;
        i.type = type;
        i.id = id;
        i.from = from;
        i.to = to;
        i.label = QStringLiteral("Guest ") + id;
        i.status = status;
        i.source = source;
        return i;
    }

    // Each inner list is one lane of the row; an empty list gives a unit with no lanes at all.
    static TimelineUnit unit(const QString &id, QList<QList<TimelineItem>> lanes)
    {
        TimelineUnit u;
        u.id = id;
        u.name = QStringLiteral("Room ") + id;
        u.lanes = std::move(lanes);
        return u;
    }

    // Any earlier view is destroyed when the unique_ptr takes the new one. The default 900 by 560
    // size is what the scroll test's numbers are worked from.
    TimelineView *show(QList<TimelineUnit> units, bool canBlock = true,
                       const QString &language = QStringLiteral("en"), QSize size = {900, 560})
    {
        // The language is global, so it is set before the view is made; cleanup resets it to
        // English so a failed Arabic test cannot leak into the next one.
        applyUiLanguage(language);
        view = std::make_unique<TimelineView>();
        // Only the exact code "ar" turns the view right to left; every other language is left to
        // right.
        view->setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        QmThemeContext::install(view.get(), QmBrightness::light, language);
        TimelineInput in;
        in.timeline.days = days();
        in.timeline.units = std::move(units);
        in.today = QStringLiteral("2026-03-12");
        in.language = language;
        in.canBlock = canBlock;
        view->setInput(in);
        view->resize(size);
        view->show();
        return view.get();
    }

    // The centre of a day's cell on a unit's row, in the view.
    QPoint dayPoint(const QString &unitId, int day, int dy = 0) const
    {
        // The row's rect starts at day 0's column in both directions, as the directions test
        // checks, so this holds in Arabic too: day 2 lands at row.x + 2 * kDayWidth + kDayWidth /
        // 2, in the middle of the first lane.
        const QRect row = view->itemRect(QStringLiteral("tl-unit-") + unitId);
        return QPoint(row.x() + day * TimelineView::kDayWidth + TimelineView::kDayWidth / 2,
                      row.y() + TimelineView::kLaneHeight / 2 + dy);
    }

    // Press on the first day of `path`, move over the others, release on the last; `pressed`
    // looks at the view after the press.
    void drag(const QString &unitId, QList<int> path, const std::function<void()> &pressed = {})
    {
        // The press is on the path's first day; the optional callback runs before any move, so it
        // sees the state a press alone leaves.
        QTest::mousePress(view.get(), Qt::LeftButton, {}, dayPoint(unitId, path.first()));
        if (pressed)
            pressed();
        // mid(1) skips the pressed day, so a one-day path sends no moves and stays a plain press
        // and release.
        for (int d : path.mid(1)) {
            // The move carries LeftButton in its held buttons, so the view sees it as a drag with
            // the button down rather than a hover.
            QMouseEvent move(QEvent::MouseMove, dayPoint(unitId, d),
                             view->mapToGlobal(dayPoint(unitId, d)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(view.get(), &move);
        }
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, dayPoint(unitId, path.last()));
    }

private Q_SLOTS:
    void cleanup()
    {
        // Runs after every test, including failed ones, so the next show starts from English.
        view.reset();
        applyUiLanguage(QStringLiteral("en"));
    }

    void barColumns_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // first and end are day columns, end exclusive: the departure day's column, clipped to 14.
        QTest::addColumn<int>("first"); // -1: not drawn
        QTest::addColumn<int>("end");
        // Arriving 03-12 is column 2, leaving 03-15 is column 5, so the bar covers columns 2, 3
        // and 4.
        QTest::newRow("inside") << "2026-03-12"
                                << "2026-03-15" << 2 << 5;
        QTest::newRow("began before") << "2026-03-01"
                                      << "2026-03-13" << 0 << 3;
        QTest::newRow("ends after") << "2026-03-20"
                                    << "2026-04-02" << 10 << 14;
        QTest::newRow("covers the window") << "2026-03-01"
                                           << "2026-04-02" << 0 << 14;
        QTest::newRow("ends on the last day") << "2026-03-22"
                                              << "2026-03-23" << 12 << 13;
        // Leaving on 03-10 ends at column 0, so no night of the stay lies in the window and
        // nothing is drawn.
        QTest::newRow("leaves on the first day") << "2026-03-05"
                                                 << "2026-03-10" << -1 << -1;
        QTest::newRow("wholly before") << "2026-02-01"
                                       << "2026-02-05" << -1 << -1;
        QTest::newRow("wholly after") << "2026-04-01"
                                      << "2026-04-05" << -1 << -1;
        // 03-24 would be column 14, one past the last, so the stay lies wholly outside.
        QTest::newRow("arrives the day after the window") << "2026-03-24"
                                                          << "2026-03-26" << -1 << -1;
    }

    // Columns by the item's days, cut to the window; what lies outside it is left out rather
    // than stretched across the whole grid.
    void barColumns()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, first);
        QFETCH(int, end);
        show({unit(QStringLiteral("a"), {{item(QStringLiteral("x"), from, to)}})});
        const QList<TimelineView::DrawnBar> bars = view->barsOf(QStringLiteral("a"));
        // A bar left out also has no hit rect, so tl-item-x cannot be found or tapped.
        if (first < 0) {
            QVERIFY(bars.isEmpty());
            QVERIFY(view->itemRect(QStringLiteral("tl-item-x")).isEmpty());
            return;
        }
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars.first().first, first);
        QCOMPARE(bars.first().end, end);
        const QRect row = view->itemRect(QStringLiteral("tl-unit-a"));
        const QRect bar = bars.first().rect;
        // Bars are inset 2 pixels on each side of their columns: for "inside", x is 2 * kDayWidth
        // + 2 past the row start and the width is 3 * kDayWidth - 4.
        QCOMPARE(bar.x() - row.x(), first * TimelineView::kDayWidth + 2);
        QCOMPARE(bar.width(), (end - first) * TimelineView::kDayWidth - 4);
        QCOMPARE(bar.height(), TimelineView::kBarHeight);
    }

    // Rows are as tall as their lanes (one at least); bars sit in their lane.
    void rowsAndLanes()
    {
        show({unit(QStringLiteral("a"), {{item(QStringLiteral("x"), QStringLiteral("2026-03-10"),
                                               QStringLiteral("2026-03-12"))},
                                         {item(QStringLiteral("y"), QStringLiteral("2026-03-11"),
                                               QStringLiteral("2026-03-13"))},
                                         {item(QStringLiteral("z"), QStringLiteral("2026-03-11"),
                                               QStringLiteral("2026-03-12"))}}),
              unit(QStringLiteral("empty"), {})});
        // Three lanes at 36 each plus 8 give 116; the unit with no lanes still gets one lane's 36
        // plus 8, that is 44.
        QCOMPARE(view->rowHeight(QStringLiteral("a")), 3 * 36 + 8);
        QCOMPARE(view->rowHeight(QStringLiteral("empty")), 44);
        const QRect row = view->itemRect(QStringLiteral("tl-unit-a"));
        const QList<TimelineView::DrawnBar> bars = view->barsOf(QStringLiteral("a"));
        QCOMPARE(bars.size(), 3);
        for (int lane = 0; lane < 3; ++lane) {
            QCOMPARE(bars.at(lane).lane, lane);
            // Bars start 4 pixels below their lane's top: lane 2's bar is 76 pixels below the
            // row's top.
            QCOMPARE(bars.at(lane).rect.y() - row.y(), lane * 36 + 4);
        }
        // Rows are stacked with no gap: QRect::bottom is y + height - 1, so the next row starts
        // one pixel below it.
        QCOMPARE(view->itemRect(QStringLiteral("tl-unit-empty")).y(), row.bottom() + 1);
    }

    void colours_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("text");
        const QmColors &qm = QmColors::light();
        // The owner fill is the confirmed fill's value at 55% opacity.
        QColor owner(0xFF6B3FD4);
        owner.setAlphaF(0.55);
        // Columns run type, status, source, then the expected fill and text; for a block the
        // second column carries the block's kind, ICAL or MANUAL.
        QTest::newRow("ical block") << "BLOCK"
                                    << "ICAL"
                                    << "" << qm.tint << qm.ink;
        QTest::newRow("block") << "BLOCK"
                               << "MANUAL"
                               << "" << qm.blocked << QColor(Qt::white);
        // A booking from OWNER takes the owner fill whatever its status, while the text colour
        // still follows the status: dark for REQUESTED, white for CHECKED_IN.
        QTest::newRow("front desk, requested") << "BOOKING"
                                               << "REQUESTED"
                                               << "OWNER" << owner << QColor(0xFF16254F);
        QTest::newRow("front desk, in house") << "BOOKING"
                                              << "CHECKED_IN"
                                              << "OWNER" << owner << QColor(Qt::white);
        QTest::newRow("requested") << "BOOKING"
                                   << "REQUESTED"
                                   << "INSTANT" << QColor(0xFFFDC218) << QColor(0xFF16254F);
        QTest::newRow("confirmed") << "BOOKING"
                                   << "CONFIRMED"
                                   << "INSTANT" << QColor(0xFF6B3FD4) << QColor(Qt::white);
        QTest::newRow("in house") << "BOOKING"
                                  << "CHECKED_IN"
                                  << "" << qm.success << QColor(Qt::white);
        QTest::newRow("completed") << "BOOKING"
                                   << "COMPLETED"
                                   << "" << qm.muted << QColor(Qt::white);
        // A status with no colour of its own, such as NO_SHOW, falls back to the theme tint with
        // white text.
        QTest::newRow("other") << "BOOKING"
                               << "NO_SHOW"
                               << "" << qm.tint << QColor(Qt::white);
    }

    void colours()
    {
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(QString, source);
        QFETCH(QColor, fill);
        QFETCH(QColor, text);
        // An empty source column stands for no source and is passed as nullopt, so those rows test
        // items without a source.
        show({unit(
            QStringLiteral("a"),
            {{item(QStringLiteral("x"), QStringLiteral("2026-03-11"), QStringLiteral("2026-03-13"),
                   status, type, source.isEmpty() ? std::nullopt : std::optional(source))}})});
        const auto bars = view->barsOf(QStringLiteral("a"));
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars.first().fill, fill);
        QCOMPARE(bars.first().text, text);
    }

    void directions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }

    // Names at the start side; the days left to right in either language, the header with them.
    void directions()
    {
        QFETCH(QString, language);
        show({unit(QStringLiteral("a"), {})}, true, language);
        // Header cells are found by "tl-day-" plus the ISO date.
        const QRect first = view->itemRect(QStringLiteral("tl-day-2026-03-10"));
        const QRect second = view->itemRect(QStringLiteral("tl-day-2026-03-11"));
        // In either language the second day lies one kDayWidth to the right of the first, so days
        // always read left to right.
        QCOMPARE(second.x() - first.x(), TimelineView::kDayWidth);
        QCOMPARE(first.height(), TimelineView::kHeaderHeight);
        const QRect row = view->itemRect(QStringLiteral("tl-unit-a"));
        // The row's rect begins where the day grid begins, not at the name cell.
        QCOMPARE(row.x(), first.x());
        if (language == u"ar") {
            // In Arabic the names take the right-hand kNameWidth, so the grid ends before it, and
            // a point 20 pixels from the right edge at the row's height hits no item.
            QVERIFY(row.right() < view->width() - TimelineView::kNameWidth);
            QCOMPARE(view->itemAt(QPoint(view->width() - 20, row.center().y())), QString());
        } else {
            // In English the names take the left kNameWidth and day 0 starts right after them.
            QCOMPARE(first.x(), TimelineView::kNameWidth);
        }
        QCOMPARE(view->itemAt(first.center()), u"tl-day-2026-03-10");
        QCOMPARE(view->rowName(QStringLiteral("a")), u"Room a");
    }

    void drags_data()
    {
        // The path lists day columns: pressed on the first, moved over the middle ones, released
        // on the last.
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<QString>("first"); // empty: nothing selected
        QTest::addColumn<QString>("last");
        QTest::newRow("forward") << QList<int>{2, 3, 4} << "2026-03-12"
                                 << "2026-03-14";
        QTest::newRow("backward") << QList<int>{4, 3, 2} << "2026-03-12"
                                  << "2026-03-14";
        // Jumping from column 2 to 4 without passing 3 still selects all three days.
        QTest::newRow("jump") << QList<int>{2, 4} << "2026-03-12"
                              << "2026-03-14";
        QTest::newRow("press and release") << QList<int>{3} << ""
                                           << "";
        // Going out and back ends on the pressed day, so a single day is selected, unlike a press
        // alone.
        QTest::newRow("out and back") << QList<int>{3, 4, 3} << "2026-03-13"
                                      << "2026-03-13";
    }

    // A drag selects the days between its ends in either direction; a press alone selects
    // nothing. The highlight lasts until the release.
    void drags()
    {
        QFETCH(QList<int>, path);
        QFETCH(QString, first);
        QFETCH(QString, last);
        show({unit(QStringLiteral("a"), {}), unit(QStringLiteral("b"), {})});
        QSignalSpy selected(view.get(), &TimelineView::daysSelected);
        std::optional<TimelineView::Selection> onPress;
        // The drag is on the second row so that the selection's unit comes from the pressed row
        // and not the first one.
        drag(QStringLiteral("b"), path, [&] { onPress = view->selection(); });
        QVERIFY(onPress.has_value());
        QCOMPARE(onPress->unitId, u"b");
        // The selection's first is a column index, not a date, so it is compared with the pressed
        // column.
        QCOMPARE(onPress->first, path.first());
        // The highlight is gone after the release whether or not a selection was sent.
        QVERIFY(!view->selection().has_value());
        if (first.isEmpty()) {
            QCOMPARE(selected.size(), 0);
            return;
        }
        QCOMPARE(selected.size(), 1);
        // The signal's arguments are the unit id and the first and last ISO dates, in date order
        // for a backward drag too.
        QCOMPARE(selected.first().at(0).toString(), u"b");
        QCOMPARE(selected.first().at(1).toString(), first);
        QCOMPARE(selected.first().at(2).toString(), last);
    }

    // Without the right to block, nothing is selected; a tap on a bar still opens it.
    void noDragWithoutTheRight()
    {
        show({unit(QStringLiteral("a"), {{item(QStringLiteral("x"), QStringLiteral("2026-03-12"),
                                               QStringLiteral("2026-03-14"))}})},
             false);
        QSignalSpy selected(view.get(), &TimelineView::daysSelected);
        QSignalSpy tapped(view.get(), &TimelineView::itemTapped);
        bool highlighted = true;
        // highlighted starts true, so the check passes only if the callback really ran after the
        // press and saw no selection; days 5 to 7 lie clear of the bar on columns 2 and 3.
        drag(QStringLiteral("a"), {5, 6, 7}, [&] { highlighted = view->selection().has_value(); });
        QVERIFY(!highlighted);
        QCOMPARE(selected.size(), 0);
        // Column 2 is on the bar, so a tap still opens it without the right to block.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, dayPoint(QStringLiteral("a"), 2));
        QCOMPARE(tapped.size(), 1);
    }

    // A tap on a bar gives its item; a drag that starts on a bar selects days instead.
    void taps()
    {
        // The booking covers columns 2 and 3 and the block column 5 alone, leaving column 4 and
        // columns 6 onward empty.
        show({unit(
            QStringLiteral("a"),
            {{item(QStringLiteral("x"), QStringLiteral("2026-03-12"), QStringLiteral("2026-03-14")),
              item(QStringLiteral("k"), QStringLiteral("2026-03-15"), QStringLiteral("2026-03-16"),
                   QStringLiteral("MANUAL"), QStringLiteral("BLOCK"))}})});
        QSignalSpy tapped(view.get(), &TimelineView::itemTapped);
        QSignalSpy selected(view.get(), &TimelineView::daysSelected);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, dayPoint(QStringLiteral("a"), 3));
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped.first().first().value<TimelineItem>().id, u"x");
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, dayPoint(QStringLiteral("a"), 5));
        QCOMPARE(tapped.size(), 2);
        QVERIFY(tapped.last().first().value<TimelineItem>().isBlock());
        // An empty day on the row hits the row itself rather than any item.
        QCOMPARE(view->itemAt(dayPoint(QStringLiteral("a"), 8)), u"tl-unit-a");
        // This drag starts on the booking's bar yet sends no tap, only a day selection.
        drag(QStringLiteral("a"), {2, 3});
        QCOMPARE(tapped.size(), 2);
        QCOMPARE(selected.size(), 1);
    }

    // Rows beyond the box scroll up and down under a header that stays.
    void manyRowsScroll()
    {
        QList<TimelineUnit> units;
        // Units with no lanes are 44 pixels each, 1320 in all.
        for (int u = 0; u < 30; ++u)
            units << unit(QString::number(u), {});
        show(units);
        QScrollBar *bar = view->verticalBar();
        QVERIFY(bar->isVisible());
        // The scroll range is the rows' total less the space under the header: with a 40-pixel
        // header that is 1320 - 520 = 800.
        QCOMPARE(bar->maximum(), 30 * 44 - (560 - TimelineView::kHeaderHeight));
        bar->setValue(bar->maximum());
        const QRect last = view->itemRect(QStringLiteral("tl-unit-29"));
        // Scrolled to the end, the last row ends flush on the view's bottom pixel, height - 1.
        QCOMPARE(last.bottom(), 559);
        // The header does not scroll: it stays at the top whatever the bar's value.
        QCOMPARE(view->itemRect(QStringLiteral("tl-day-2026-03-10")).y(), 0);
        // 520 / 44 rounds down to 11 whole rows shown, so 30 - 11 - 1 = 18: at offset 800 content
        // row 18 spans 792 to 836, and 2 pixels under the header is content y 802, inside it.
        QCOMPARE(view->itemAt(QPoint(last.x() + 10, TimelineView::kHeaderHeight + 2)),
                 QStringLiteral("tl-unit-%1").arg(30 - (560 - 40) / 44 - 1));
    }

    // A name of megabytes, with line breaks, is cut once where the grid is made: each bar paints
    // one line no wider than the bar, each name cell at most two lines, in either direction and
    // after the view is laid out again.
    void hugeNamesPaintShortLines_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("ar") << QStringLiteral("ar");
    }

    void hugeNamesPaintShortLines()
    {
        QFETCH(QString, language);
        QString huge;
        // Reserving up front keeps the five-million-character build from reallocating as it grows.
        huge.reserve(5'300'000);
        const QString line = language == u"ar" ? QStringLiteral("ضيف طويل الاسم جدا ")
                                               : QStringLiteral("Guest with a long name ");
        while (huge.size() < 5'000'000)
            huge += line + (huge.size() % 7 == 0 ? QStringLiteral("\n") : QStringLiteral("\u2028"));
        TimelineItem stay =
            item(QStringLiteral("b1"), QStringLiteral("2026-03-11"), QStringLiteral("2026-03-15"));
        stay.label = huge;
        TimelineUnit room = unit(QStringLiteral("a"), {{stay}});
        // Both the room's name and the stay's label are huge, so both cuts are tested at once.
        room.name = huge;
        show({room}, true, language);
        // Resizing down and back lays the view out twice more, to show the cut text survives a
        // fresh layout.
        view->resize(880, 540);
        view->resize(900, 560);

        const QList<TimelineView::DrawnBar> bars = view->barsOf(QStringLiteral("a"));
        QCOMPARE(bars.size(), 1);
        // The bar's label is held to at most 1025 characters with no newline, however long the
        // input.
        QVERIFY(bars.first().label.size() <= 1025);
        QVERIFY(!bars.first().label.contains(QLatin1Char('\n')));
        QVERIFY(view->rowName(QStringLiteral("a")).size() <= 1025);

        const QRect bar = bars.first().rect;
        const QRect nameCell = view->itemRect(QStringLiteral("tl-unit-a"));
        QSet<int> barLines;
        QSet<int> nameLines;
        qsizetype barText = 0;
        // Every painted text run is sorted by where it was drawn: inside the bar it is bar text,
        // and below the header within the row's height on the names side, right in Arabic and left
        // in English, it is name text; runs are told apart as lines by their y.
        for (const testing::DrawnRun &run : testing::drawnRuns(view.get())) {
            const QPoint at(int(run.x), int(run.y));
            if (bar.contains(at)) {
                barLines.insert(int(run.y));
                barText += run.text.size();
            } else if (at.y() > TimelineView::kHeaderHeight && at.y() < nameCell.bottom() &&
                       (language == u"ar" ? at.x() >= view->width() - TimelineView::kNameWidth
                                          : at.x() < TimelineView::kNameWidth)) {
                nameLines.insert(int(run.y));
                // Each painted name line is under 60 characters, so the cell gets wrapped short
                // text, not the whole name.
                QVERIFY(run.text.size() < 60);
            }
        }
        QCOMPARE(barLines.size(), 1);
        // The bar's text is non-empty yet under a third of the bar's width in characters, so it is
        // elided to what fits; the message prints the count on failure.
        QVERIFY2(barText > 0 && barText < bar.width() / 3, qPrintable(QString::number(barText)));
        QVERIFY(!nameLines.isEmpty());
        // At most two name lines are painted, whatever the number of line breaks in the name.
        QVERIFY(nameLines.size() <= 2);
    }
};

// QTEST_MAIN makes the application and runs every private slot as a test; the moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestTimelineView)
#include "tst_timeline_view.moc"
