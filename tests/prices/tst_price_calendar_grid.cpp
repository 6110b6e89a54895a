/*
 * Drives a PriceCalendarGrid for one month with synthetic mouse events and checks both its cell
 * geometry and the day range it reports. Each test calls show() to build a fresh themed host that
 * holds the grid. It then sends press, move and release events through send() at cell centres
 * taken from dayRect(). cleanup() destroys the host, and the grid with it as its child. Indices
 * count days from the 1st, not cells, so the empty leading cells have no index.
 */
#include "l10n/ui_language.h"
#include "theme/qm_theme.h"
#include "ui/ops/smart_pricing/price_calendar_grid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// One night per day of the month of `first`, at 1000 dinars.
QList<PriceDay> nights(QDate first)
{
    QList<PriceDay> days;
    // daysInMonth() of first bounds the loop, so index i is the date i days after first; the list
    // covers exactly one month only when first is the 1st.
    for (int i = 0; i < first.daysInMonth(); ++i) {
        PriceDay d;
        d.date = first.addDays(i).toString(Qt::ISODate);
        // 100000 minor units is 1000 dinars at 100 minor units per dinar.
        d.priceMinor = 100000;
        days.append(d);
    }
    return days;
}

void send(QWidget *w, QEvent::Type type, QPointF at)
{
    // A release reports NoButton as its held buttons because the left button is no longer down; a
    // press or a move reports it as held.
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

class TestPriceCalendarGrid : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> host;
    PriceCalendarGrid *grid = nullptr;

    // March 2026 starts on a Sunday: six empty cells, then 31 days over six rows.
    void show(QDate month = QDate(2026, 3, 1))
    {
        host = std::make_unique<QWidget>();
        QmThemeContext::install(host.get(), QmBrightness::light, QStringLiteral("en"));
        // The grid is a child of host, so host.reset() in cleanup() deletes it.
        grid = new PriceCalendarGrid(month, nights(month), host.get());
        // A width of 700 gives seven columns of 100, which is why the 1st, in the seventh column,
        // starts at x 600; the height is the grid's own size hint.
        grid->resize(700, grid->sizeHint().height());
        host->resize(grid->size());
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    }

    QPointF centre(int index) const { return grid->dayRect(index).center(); }

private slots:
    void initTestCase() { applyUiLanguage(QStringLiteral("en")); }
    void cleanup() { host.reset(); }

    void geometry()
    {
        show();
        QCOMPARE(grid->lead(), 6);
        // Six rows of 60 under the weekday header.
        QCOMPARE(grid->height(), grid->headerHeight() + 360);
        // The 1st stands in the last column of the first row, the 2nd starts the second row,
        // from the left in every language.
        QCOMPARE(grid->dayRect(0).left(), 600.0);
        QCOMPARE(grid->dayRect(1).left(), 0.0);
        QCOMPARE(grid->dayRect(1).top(), qreal(grid->headerHeight() + 60));
        QCOMPARE(grid->dayKey(0), QStringLiteral("price-day-2026-03-01"));
        // The centre of index 30's cell, the 31st, maps back to index 30.
        QCOMPARE(grid->indexAt(centre(30)), std::optional<int>(30));
    }

    void drags_data()
    {
        QTest::addColumn<int>("down");
        QTest::addColumn<QList<int>>("path"); // indices moved over; -1: over the header
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("forwards") << 2 << QList<int>{3, 4, 9} << "2026-03-03"
                                  << "2026-03-10";
        // The drag runs from index 20 (the 21st) back to index 12 (the 13th), yet the 13th is
        // still reported first.
        QTest::newRow("backwards: earlier date first") << 20 << QList<int>{19, 12} << "2026-03-13"
                                                       << "2026-03-21";
        QTest::newRow("tap: one day twice") << 5 << QList<int>{} << "2026-03-06"
                                            << "2026-03-06";
        // A move from index 8 to y 2, inside the header, keeps index 8 as the last day reached, so
        // the range ends on the 9th.
        QTest::newRow("over the header keeps the selection")
            << 4 << QList<int>{8, -1} << "2026-03-05"
            << "2026-03-09";
        // Coming back to the anchor shrinks the range to the anchor's single day.
        QTest::newRow("back to the anchor") << 4 << QList<int>{8, 4} << "2026-03-05"
                                            << "2026-03-05";
    }
    void drags()
    {
        QFETCH(int, down);
        QFETCH(QList<int>, path);
        QFETCH(QString, first);
        QFETCH(QString, last);
        show();
        QSignalSpy chosen(grid, &PriceCalendarGrid::rangeChosen);
        send(grid, QEvent::MouseButtonPress, centre(down));
        QPointF at = centre(down);
        for (int i : path) {
            // A negative entry keeps the last x and moves to y 2, which lies in the header row.
            at = i < 0 ? QPointF(at.x(), 2) : centre(i);
            send(grid, QEvent::MouseMove, at);
        }
        // A selection exists while the button is down, and the release both emits rangeChosen and
        // clears it.
        QVERIFY(grid->selection());
        send(grid, QEvent::MouseButtonRelease, at);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), first);
        QCOMPARE(chosen.at(0).at(1).toString(), last);
        QVERIFY(!grid->selection());
    }

    void selectionWhileDragging()
    {
        show();
        send(grid, QEvent::MouseButtonPress, centre(10));
        send(grid, QEvent::MouseMove, centre(7));
        // A press at index 10 and a move to index 7 give the pair {7, 10}, with the smaller index
        // first.
        QCOMPARE(grid->selection(), (std::optional<std::pair<int, int>>{{7, 10}}));
        // Past the right edge the column is held at the edge: the row's last day.
        send(grid, QEvent::MouseMove, QPointF(5000, centre(7).y()));
        QCOMPARE(grid->selection(), (std::optional<std::pair<int, int>>{{7, 10}}));
        // On index 14's row the cell is 6 + 14 = 20, already in the last column, so clamping lands
        // on index 14 and the range becomes {10, 14}.
        send(grid, QEvent::MouseMove, QPointF(5000, centre(14).y()));
        QCOMPARE(grid->selection(), (std::optional<std::pair<int, int>>{{10, 14}}));
    }

    void releaseOutsideReportsLastDayReached()
    {
        show();
        QSignalSpy chosen(grid, &PriceCalendarGrid::rangeChosen);
        send(grid, QEvent::MouseButtonPress, centre(1));
        send(grid, QEvent::MouseMove, centre(3));
        // Below the last row and far outside the widget: nothing new is reached.
        send(grid, QEvent::MouseMove, QPointF(300, 2000));
        send(grid, QEvent::MouseButtonRelease, QPointF(300, 2000));
        QCOMPARE(chosen.size(), 1);
        // Index 3, the last day reached before the pointer left the grid, is the 4th.
        QCOMPARE(chosen.at(0).at(1).toString(), QStringLiteral("2026-03-04"));
    }

    void tapOnEmptyCellReportsNothing()
    {
        show();
        QSignalSpy chosen(grid, &PriceCalendarGrid::rangeChosen);
        // Column 0 of the first row is one of March's six empty cells, so indexAt() gives no index
        // there.
        const QPointF empty(50, grid->headerHeight() + 30);
        QVERIFY(!grid->indexAt(empty));
        send(grid, QEvent::MouseButtonPress, empty);
        // Moving onto a day does not start a selection that never had an anchor.
        send(grid, QEvent::MouseMove, centre(0));
        send(grid, QEvent::MouseButtonRelease, centre(0));
        QCOMPARE(chosen.size(), 0);
    }

    void monthStartingMonday()
    {
        show(QDate(2026, 6, 1));
        // June 2026 starts on a Monday, so there is no leading cell, and its 30 days fit in five
        // rows of seven.
        QCOMPARE(grid->lead(), 0);
        QCOMPARE(grid->dayRect(0).left(), 0.0);
        QCOMPARE(grid->height(), grid->headerHeight() + 5 * 60);
    }
};

QTEST_MAIN(TestPriceCalendarGrid)
#include "tst_price_calendar_grid.moc"
