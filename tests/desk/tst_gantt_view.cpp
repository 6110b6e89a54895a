#include "domain/stay_days.h"
#include "l10n/ui_language.h"
#include "support/async_test.h"
#include "theme/qm_theme.h"
#include "ui/desk/gantt_view.h"
#include "ui/kit/chart_paint.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// The calendar's chart on hand-made months: which bars it draws, in which lanes, where, with
// which labels, and what a tap opens.
class TestGanttView : public QObject
{
    Q_OBJECT

    static StayUnit unit(const QString &id, qint64 quantity, bool active = true)
    {
        StayUnit u;
        u.id = id;
        u.name = QStringLiteral("Room ") + id;
        u.quantity = quantity;
        u.active = active;
        return u;
    }

    static Booking booking(const QString &id, const QString &unitId, const QString &in,
                           const QString &out, BookingStatus status = BookingStatus::confirmed,
                           const QString &source = QStringLiteral("MARKET"))
    {
        Booking b;
        b.id = id;
        b.unitId = unitId;
        b.checkIn = in;
        b.checkOut = out;
        b.status = status;
        b.source = source;
        b.guestName = QStringLiteral("Guest ") + id;
        return b;
    }

    static StayBlock block(const QString &from, const QString &to,
                           std::optional<QString> reason = std::nullopt)
    {
        StayBlock b;
        b.id = QStringLiteral("blk");
        b.from = from;
        b.to = to;
        b.units = 1;
        b.reason = reason;
        return b;
    }

    // March 2026 (31 days), today the 10th unless told otherwise.
    static GanttInput march(QList<StayUnit> units, QList<Booking> bookings,
                            QHash<QString, QList<StayBlock>> blocks = {},
                            std::optional<QString> today = QStringLiteral("2026-03-10"))
    {
        GanttInput in;
        in.month = QDate(2026, 3, 1);
        in.units = std::move(units);
        in.bookings = std::move(bookings);
        in.blocks = std::move(blocks);
        if (today)
            in.today = dayNumber(*today);
        in.language = QStringLiteral("en");
        return in;
    }

    std::unique_ptr<GanttView> view;

    GanttView *shown(GanttInput input, int width = 1200,
                     Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        view = std::make_unique<GanttView>();
        view->setLayoutDirection(direction);
        QmThemeContext::install(view.get(), QmBrightness::light, input.language);
        view->setInput(std::move(input));
        view->resize(width, view->sizeHint().height());
        view->show();
        (void)QTest::qWaitForWindowExposed(view.get());
        testing::drain();
        return view.get();
    }

private Q_SLOTS:
    void cleanup() { view.reset(); }

    void drawsOnlyStaysThatHoldTheUnit_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("requested") << int(BookingStatus::requested) << false;
        QTest::newRow("confirmed") << int(BookingStatus::confirmed) << true;
        QTest::newRow("declined") << int(BookingStatus::declined) << false;
        QTest::newRow("expired") << int(BookingStatus::expired) << false;
        QTest::newRow("cancelled") << int(BookingStatus::cancelled) << false;
        QTest::newRow("checked in") << int(BookingStatus::checkedIn) << true;
        QTest::newRow("completed") << int(BookingStatus::completed) << true;
        QTest::newRow("no-show") << int(BookingStatus::noShow) << false;
    }

    void drawsOnlyStaysThatHoldTheUnit()
    {
        QFETCH(int, status);
        QFETCH(bool, drawn);
        GanttView *g =
            shown(march({unit("u1", 1)},
                        {booking("b1", "u1", "2026-03-03", "2026-03-05", BookingStatus(status))}));
        QCOMPARE(g->barsOf("u1").size(), drawn ? 1 : 0);
        QCOMPARE(g->itemKeys().contains("bar-b1"), drawn);
    }

    // Lanes come from every stay and block of the unit, also those outside the month; only
    // what falls in the month is drawn, cut at its edges.
    void lanesAndColumns()
    {
        const QList<Booking> bookings{
            booking("before", "u1", "2026-02-20", "2026-02-27"),   // wholly in February
            booking("across", "u1", "2026-02-25", "2026-03-04"),   // starts in February
            booking("same-day", "u1", "2026-03-04", "2026-03-08"), // arrives as "across" leaves
            booking("overlap", "u1", "2026-03-06", "2026-04-03"),  // runs into April
            booking("other", "u2", "2026-03-01", "2026-03-02"),
        };
        QHash<QString, QList<StayBlock>> blocks{
            {"u1", {block("2026-03-20", "2026-03-22", QStringLiteral("Paint"))}}};
        GanttView *g =
            shown(march({unit("u1", 3), unit("u2", 1), unit("off", 1, false)}, bookings, blocks));
        QHash<QString, GanttView::DrawnBar> byId;
        for (const GanttView::DrawnBar &b : g->barsOf("u1"))
            byId.insert(b.blocked ? QStringLiteral("block") : b.bookingId, b);
        QCOMPARE(byId.size(), 4); // "before" is not drawn
        QCOMPARE(byId["across"].firstColumn, 0);
        QCOMPARE(byId["across"].endColumn, 3);
        // "before" took lane 0 until 27 February, so "across" (from the 25th) is in lane 1.
        QCOMPARE(byId["across"].lane, 1);
        QCOMPARE(byId["same-day"].lane, 0);
        QCOMPARE(byId["overlap"].lane, 1);
        QCOMPARE(byId["overlap"].endColumn, 31);
        QCOMPARE(byId["block"].lane, 0);
        QCOMPARE(byId["block"].label, QStringLiteral("Paint"));
        QCOMPARE(g->laneCount("u1"), 2);
        QCOMPARE(g->laneCount("u2"), 1);
        QCOMPARE(g->laneCount("off"), 0); // inactive units have no row
        // Rows are 52 high plus 40 per extra lane.
        QCOMPARE(g->itemRect("row-label-u1").height(), 92);
        QCOMPARE(g->itemRect("row-label-u2").height(), 52);
        QCOMPARE(g->itemRect("row-label-u2").top(), GanttView::kHeaderHeight + 92);
        const QRect lane1 = byId["overlap"].rect;
        QCOMPARE(lane1.top(), GanttView::kHeaderHeight + 40 + 6);
        QCOMPARE(lane1.height(), 36);
    }

    void labels()
    {
        QHash<QString, QList<StayBlock>> blocks{{"u1", {block("2026-03-12", "2026-03-14")}}};
        GanttView *g = shown(march(
            {unit("u1", 1), unit("u3", 3)},
            {booking("desk", "u1", "2026-03-02", "2026-03-04", BookingStatus::confirmed, "OWNER"),
             booking("market", "u1", "2026-03-05", "2026-03-07")},
            blocks));
        QHash<QString, QString> labels;
        for (const GanttView::DrawnBar &b : g->barsOf("u1"))
            labels.insert(b.blocked ? QStringLiteral("block") : b.bookingId, b.label);
        QCOMPARE(labels["desk"], QStringLiteral("Guest desk"));
        QCOMPARE(labels["market"], QStringLiteral("Guest market · Quelmar"));
        QCOMPARE(labels["block"], QStringLiteral("Blocked"));
        QCOMPARE(g->rowName("u1"), QStringLiteral("Room u1"));
        QCOMPARE(g->rowName("u3"), QStringLiteral("Room u3 ×3"));
    }

    // A name of any length stays in its cell, two lines at most, the second ending in an
    // ellipsis at the end of its own direction: the days beside a long name are drawn exactly
    // as those beside a short one.
    void longNamesStayInTheirCell_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("name");
        const auto longName = [](const QString &words) {
            QString name = words;
            while (name.size() < 150)
                name += QLatin1Char(' ') + words;
            return name.left(150);
        };
        const QString french = longName(QStringLiteral("Suite familiale avec vue sur la mer"));
        const QString arabic = longName(QStringLiteral("جناح عائلي بإطلالة على البحر"));
        const QString oneWord = QString(150, QLatin1Char('M'));
        QTest::newRow("French, words") << "fr" << int(Qt::LeftToRight) << french;
        QTest::newRow("French, one long word") << "fr" << int(Qt::LeftToRight) << oneWord;
        QTest::newRow("Arabic, words") << "ar" << int(Qt::RightToLeft) << arabic;
        QTest::newRow("Arabic name in a French window") << "fr" << int(Qt::LeftToRight) << arabic;
        QTest::newRow("French name in an Arabic window") << "ar" << int(Qt::RightToLeft) << french;
    }

    void longNamesStayInTheirCell()
    {
        QFETCH(QString, language);
        QFETCH(int, direction);
        QFETCH(QString, name);
        StayUnit shortOne = unit("short", 1);
        shortOne.name = QStringLiteral("A");
        StayUnit longOne = unit("long", 1);
        longOne.name = name;
        GanttInput in = march({shortOne, longOne}, {});
        in.language = language;
        GanttView *g = shown(in, 900, Qt::LayoutDirection(direction));
        const QImage image = g->grab().toImage();
        const QRect shortLabel = g->itemRect("row-label-short");
        const QRect longLabel = g->itemRect("row-label-long");
        QCOMPARE(shortLabel.height(), longLabel.height());
        // The days of each row, inside its borders.
        const bool rtl = direction == Qt::RightToLeft;
        const int firstX = rtl ? 12 : GanttView::kLabelWidth + 1;
        const int lastX = rtl ? g->width() - GanttView::kLabelWidth - 2 : g->width() - 12;
        int differing = 0;
        for (int dy = 2; dy < shortLabel.height() - 2; ++dy) {
            for (int x = firstX; x <= lastX; ++x) {
                if (image.pixel(x, shortLabel.top() + dy) != image.pixel(x, longLabel.top() + dy))
                    ++differing;
            }
        }
        QCOMPARE(differing, 0);

        // Two lines at most, each within the cell's text width; the second ends in an ellipsis
        // isolated in the name's own direction, so it sits at the name's end.
        const QFont font = chartFont(g->font(), QmTextStyle::bodySmall, language, 700);
        const QString shown = chartTwoLines(name, font, GanttView::kLabelWidth - 24);
        const QStringList lines = shown.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        for (const QString &line : lines)
            QVERIFY(QFontMetrics(font).horizontalAdvance(line) <= GanttView::kLabelWidth - 24);
        // The ellipsis of the font, or three dots where it has none.
        QVERIFY(lines.last().contains(QChar(0x2026)) || lines.last().contains(u"..."));
        QCOMPARE(lines.last().front(), QChar(name.isRightToLeft() ? 0x2067 : 0x2066));
    }

    // A bar that began before the days in view shows its label from the first day in view, cut
    // at the bar's end, not under the names.
    void barLabelStartsAtTheDaysInView_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("left to right") << int(Qt::LeftToRight);
        QTest::newRow("right to left") << int(Qt::RightToLeft);
    }

    void barLabelStartsAtTheDaysInView()
    {
        QFETCH(int, direction);
        const int width = 600;
        GanttView *g = shown(march({unit("u1", 1)},
                                   {booking("long", "u1", "2026-03-02", "2026-03-12"),
                                    booking("later", "u1", "2026-03-12", "2026-03-14")},
                                   {}, std::nullopt),
                             width, Qt::LayoutDirection(direction));
        g->scrollBar()->setValue(5 * g->dayWidth());
        testing::drain();
        const auto bars = g->barsOf("u1");
        const auto long_ = std::find_if(bars.cbegin(), bars.cend(), [](const auto &b) {
            return b.bookingId == QLatin1String("long");
        });
        QVERIFY(long_ != bars.cend());
        const QRect days =
            direction == Qt::LeftToRight
                ? QRect(GanttView::kLabelWidth, 0, width - GanttView::kLabelWidth, g->height())
                : QRect(0, 0, width - GanttView::kLabelWidth, g->height());
        QVERIFY(!days.contains(long_->rect)); // it began out of view
        QVERIFY(days.contains(long_->labelRect));
        QVERIFY(long_->rect.contains(long_->labelRect));
        if (direction == Qt::LeftToRight)
            QCOMPARE(long_->labelRect.left(), days.left());
        else
            QCOMPARE(long_->labelRect.right(), days.right());
        // A bar wholly in view has its whole length for its label.
        const auto later = std::find_if(bars.cbegin(), bars.cend(), [](const auto &b) {
            return b.bookingId == QLatin1String("later");
        });
        QCOMPARE(later->labelRect, later->rect);
    }

    // "Today" under today's number reads at a size that is still read (French "Aujourd'hui"
    // once shrank to 7 px to fit one 44-px column): it may use the free space beside the
    // numbers of the columns next to it, never their numbers.
    void todayWordReads_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << "fr";
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }

    void todayWordReads()
    {
        QFETCH(QString, language);
        GanttInput in = march({unit("u1", 1)}, {});
        in.language = language;
        GanttView *g = shown(in, 600);
        QCOMPARE(g->dayWidth(), 44);
        const QFont font = g->todayFont();
        QVERIFY2(font.pixelSize() >= 10, qPrintable(QString::number(font.pixelSize())));
        const QString word = language == QLatin1String("fr")
                                 ? QStringLiteral("Aujourd'hui")
                                 : (language == QLatin1String("en") ? QStringLiteral("Today")
                                                                    : QStringLiteral("اليوم"));
        QVERIFY(QFontMetrics(font).horizontalAdvance(word) <= g->todayRoom());
        const QFont numbers = chartFont(g->font(), QmTextStyle::labelSmall, language, 700);
        const int number = QFontMetrics(numbers).horizontalAdvance(QStringLiteral("00"));
        // Half of what it takes beyond its column on each side stays clear of the numbers.
        QVERIFY((g->todayRoom() - 44) / 2 < (44 - number) / 2);
    }

    void dayWidthFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("dayWidth");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("narrow: 44 and a scroll") << 600 << 44 << true;
        QTest::newRow("between") << 176 + 31 * 60 << 60 << false;
        QTest::newRow("very wide: at most 80") << 4000 << 80 << false;
    }

    void dayWidthFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, dayWidth);
        QFETCH(bool, scrolls);
        GanttView *g = shown(march({unit("u1", 1)}, {}), width);
        QCOMPARE(g->dayWidth(), dayWidth);
        QCOMPARE(g->scrollBar()->isVisible(), scrolls);
        QCOMPARE(g->scrollBar()->objectName(), QStringLiteral("gantt-scroll"));
    }

    // A one-night stay is a day wide less the gaps; a bar is never narrower than 8.
    void barSizes()
    {
        GanttView *g =
            shown(march({unit("u1", 1)}, {booking("one", "u1", "2026-03-31", "2026-04-01")}),
                  176 + 31 * 50);
        const QRect r = g->barsOf("u1").first().rect;
        QCOMPARE(r.width(), 46);
        QCOMPARE(r.left(), GanttView::kLabelWidth + 30 * 50 + 2);
    }

    // Day 1 sits at the start edge: the left in English, the right in Arabic, names likewise.
    void followsTheTextDirection_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("left to right") << int(Qt::LeftToRight);
        QTest::newRow("right to left") << int(Qt::RightToLeft);
    }

    void followsTheTextDirection()
    {
        QFETCH(int, direction);
        const auto dir = Qt::LayoutDirection(direction);
        const int width = 176 + 31 * 44;
        GanttView *g = shown(march({unit("u1", 1)},
                                   {booking("early", "u1", "2026-03-01", "2026-03-03"),
                                    booking("late", "u1", "2026-03-10", "2026-03-12")},
                                   {}, std::nullopt),
                             width, dir);
        const QRect early = g->itemRect("bar-early");
        const QRect late = g->itemRect("bar-late");
        const QRect label = g->itemRect("row-label-u1");
        if (dir == Qt::LeftToRight) {
            QCOMPARE(label.left(), 0);
            QCOMPARE(early.left(), 176 + 2);
            QVERIFY(late.left() > early.right());
        } else {
            QCOMPARE(label.right(), width - 1);
            QCOMPARE(early.right(), width - 1 - 176 - 2);
            QVERIFY(late.right() < early.left());
        }
    }

    // Today's column is marked and, once, scrolled to with the day before at the start edge.
    void scrollsToTodayOnce()
    {
        GanttView *g = shown(march({unit("u1", 1)}, {}, {}, QStringLiteral("2026-03-20")), 600);
        QTRY_COMPARE(g->scrollBar()->value(), (20 - 1 - 1) * 44);
        QVERIFY(g->itemKeys().contains("today-column"));
        QCOMPARE(g->itemRect("today-column").width(), 44);
        g->scrollBar()->setValue(0);
        g->setInput(march({unit("u1", 1)}, {}, {}, QStringLiteral("2026-03-25")));
        testing::drain();
        QCOMPARE(g->scrollBar()->value(), 0);
    }

    void noTodayWithoutSummaryOrOutsideTheMonth_data()
    {
        QTest::addColumn<QString>("today");
        QTest::newRow("no summary") << QString();
        QTest::newRow("next month") << QStringLiteral("2026-04-01");
        QTest::newRow("previous month") << QStringLiteral("2026-02-28");
    }

    void noTodayWithoutSummaryOrOutsideTheMonth()
    {
        QFETCH(QString, today);
        GanttView *g = shown(
            march({unit("u1", 1)}, {}, {}, today.isEmpty() ? std::nullopt : std::optional(today)),
            600);
        testing::drain();
        QVERIFY(!g->itemKeys().contains("today-column"));
        QCOMPARE(g->scrollBar()->value(), 0);
    }

    // A change of hundreds of rows is laid out a share per turn of the event loop: the rows not
    // reached yet show what they showed, and the last turn leaves every row as a new chart would
    // draw it. A tap meanwhile acts on the stays as they are now.
    void manyChangedRowsSpreadOverTurns()
    {
        const int units = 3 * GanttView::kRowsPerTurn + 5;
        QList<StayUnit> list;
        QList<Booking> before;
        QList<Booking> after;
        for (int u = 0; u < units; ++u) {
            const QString id = QStringLiteral("u%1").arg(u);
            list << unit(id, 1);
            before << booking(QStringLiteral("b%1").arg(u), id, "2026-03-02", "2026-03-05");
            // Longer, and a second stay: more bars and another lane.
            after << booking(QStringLiteral("b%1").arg(u), id, "2026-03-02", "2026-03-07")
                  << booking(QStringLiteral("c%1").arg(u), id, "2026-03-04", "2026-03-06");
        }
        GanttView *g = shown(march(list, before), 1600);
        const QString last = QStringLiteral("u%1").arg(units - 1);
        QCOMPARE(g->barsOf(last).size(), 1);
        g->setInput(march(list, after));
        QVERIFY(g->updating());
        QCOMPARE(g->barsOf(QStringLiteral("u0")).size(), 2);
        QCOMPARE(g->barsOf(last).size(), 1); // not its turn yet
        int turns = 0;
        while (g->updating() && turns < 10) {
            QCoreApplication::processEvents();
            ++turns;
        }
        QVERIFY(!g->updating());
        QVERIFY(turns >= 2);
        GanttView fresh;
        QmThemeContext::install(&fresh, QmBrightness::light, QStringLiteral("en"));
        fresh.resize(1600, 400);
        fresh.setInput(march(list, after));
        for (const StayUnit &u : list) {
            QCOMPARE(g->laneCount(u.id), fresh.laneCount(u.id));
            QCOMPARE(g->barsOf(u.id).size(), fresh.barsOf(u.id).size());
            QCOMPARE(g->barsOf(u.id).first().endColumn, fresh.barsOf(u.id).first().endColumn);
        }
        QCOMPARE(g->height(), fresh.height());

        // Changed again, and a key pressed before the rows' turn: Enter opens the new stay of
        // a row that was still waiting.
        QList<Booking> renamed = after;
        for (Booking &b : renamed)
            b.guestName = QStringLiteral("Renamed ") + b.id;
        g->setFocus();
        g->setInput(march(list, renamed));
        QVERIFY(g->updating());
        QSignalSpy taps(g, &GanttView::bookingTapped);
        const int row = GanttView::kRowsPerTurn + 1;
        for (int i = 0; i < row; ++i)
            QTest::keyClick(g, Qt::Key_Down);
        QVERIFY(!g->updating());
        const QString focused = g->focusedItem();
        QVERIFY2(focused.mid(5).toInt() >= GanttView::kRowsPerTurn, qPrintable(focused));
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(taps.size(), 1);
        const Booking opened = taps.first().first().value<Booking>();
        QCOMPARE(QStringLiteral("bar-") + opened.id, focused);
        QCOMPARE(opened.guestName, std::optional<QString>(QStringLiteral("Renamed ") + opened.id));
    }

    // A tap while rows still wait for their turn opens the stay drawn under it: the rows laid out
    // as the press comes may move another stay under the pointer (a row above gained a lane).
    void tapDuringTheSpreadOpensTheStayDrawn()
    {
        const int units = GanttView::kRowsPerTurn + 5;
        const int grows = GanttView::kRowsPerTurn + 1; // waits for its turn, then takes two lanes
        QList<StayUnit> list;
        QList<Booking> before;
        for (int u = 0; u < units; ++u) {
            const QString id = QStringLiteral("u%1").arg(u);
            list << unit(id, 1);
            before << booking(QStringLiteral("b%1").arg(u), id, "2026-03-02", "2026-03-05");
        }
        GanttView *g = shown(march(list, before), 1600);
        QList<Booking> after = before;
        for (Booking &b : after)
            b.guestName = QStringLiteral("Renamed ") + b.id;
        after << booking(QStringLiteral("extra"), QStringLiteral("u%1").arg(grows), "2026-03-03",
                         "2026-03-06");
        g->setInput(march(list, after));
        QVERIFY(g->updating());
        QCOMPARE(g->laneCount(QStringLiteral("u%1").arg(grows)), 1); // not its turn yet
        const QString below = QStringLiteral("b%1").arg(grows + 1);
        const QPoint at = g->itemRect(QStringLiteral("bar-") + below).center();
        QSignalSpy taps(g, &GanttView::bookingTapped);
        QTest::mouseClick(g, Qt::LeftButton, {}, at);
        QVERIFY(!g->updating());
        // The rows under the one that grew moved: another stay lies under the pointer now.
        QCOMPARE(g->laneCount(QStringLiteral("u%1").arg(grows)), 2);
        QVERIFY(g->itemAt(at) != QStringLiteral("bar-") + below);
        QCOMPARE(taps.size(), 1);
        const Booking opened = taps.first().first().value<Booking>();
        QCOMPARE(opened.id, below);
        QCOMPARE(opened.guestName, std::optional<QString>(QStringLiteral("Renamed ") + below));
    }

    void tapsOpenTheBookingOrTheBlocks()
    {
        QHash<QString, QList<StayBlock>> blocks{{"u1", {block("2026-03-12", "2026-03-14")}}};
        GanttView *g =
            shown(march({unit("u1", 1)}, {booking("b1", "u1", "2026-03-02", "2026-03-05")}, blocks),
                  1600);
        QSignalSpy bookings(g, &GanttView::bookingTapped);
        QSignalSpy units(g, &GanttView::blockTapped);
        QTest::mouseClick(g, Qt::LeftButton, {}, g->itemRect("bar-b1").center());
        QCOMPARE(bookings.size(), 1);
        QCOMPARE(bookings.first().first().value<Booking>().id, QStringLiteral("b1"));
        const GanttView::DrawnBar blockBar = g->barsOf("u1").last();
        QVERIFY(blockBar.blocked);
        QTest::mouseClick(g, Qt::LeftButton, {}, blockBar.rect.center());
        QCOMPARE(units.size(), 1);
        QCOMPARE(units.first().first().value<StayUnit>().id, QStringLiteral("u1"));
        // Empty days open nothing.
        QTest::mouseClick(g, Qt::LeftButton, {}, blockBar.rect.center() + QPoint(200, 0));
        QCOMPARE(bookings.size() + units.size(), 2);
    }
};

QTEST_MAIN(TestGanttView)
#include "tst_gantt_view.moc"
