#pragma once

#include "domain/property_records.h"
#include "domain/stay_days.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStaticText>
#include <QWidget>

#include <optional>

class QScrollBar;

// What the chart shows: the month, the property's units, bookings and blocks, today.
struct GanttInput
{
    QDate month; // first day of the shown month
    QList<StayUnit> units;
    QList<Booking> bookings;
    QHash<QString, QList<StayBlock>> blocks;
    std::optional<qint64> today; // day number; none while there is no summary
    QString language;
    bool operator==(const GanttInput &) const = default;
};

// The unit-by-day chart of the calendar: a fixed column of unit names, a day header and one
// strip per active unit holding its stays and blocks in lanes. Everything is painted by this one
// widget (a large property has thousands of bars); positions count from the start edge, so in a
// right-to-left window the first day is at the right. The days scroll sideways under the fixed
// name column; the chart is as high as all its rows.
//
// Painted items carry the stable keys of the calendar ("row-label-<unit>", "bar-<booking>",
// "today-column"): itemRect() and itemAt() find them.
//
// The keyboard reaches the bars: the arrows move between them (along a row in reading order, up
// and down between rows), Enter or Space opens the focused one as a tap does. The chart's
// accessible name is that of its focused item.
class GanttView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 176;
    static constexpr int kHeaderHeight = 44;
    static constexpr int kRowHeight = 52;
    static constexpr int kLaneHeight = 40;
    static constexpr int kMinDayWidth = 44;
    static constexpr int kMaxDayWidth = 80;

    explicit GanttView(QWidget *parent = nullptr);

    void setInput(GanttInput input);
    const GanttInput &input() const { return m_input; }

    int dayWidth() const { return m_dayWidth; }
    int daysInMonth() const { return m_days; }
    QScrollBar *scrollBar() const { return m_scroll; }
    // The keys of the painted items, in painting order.
    QStringList itemKeys() const;
    // The item's rectangle in this widget (as scrolled now); empty when it has none.
    QRect itemRect(const QString &key) const;
    // The key of the item under a point; empty over nothing that has one.
    QString itemAt(const QPoint &point) const;
    // The number of lanes of a unit's row; 0 for a unit without a row.
    int laneCount(const QString &unitId) const;

    // A drawn bar as the chart placed it.
    struct DrawnBar
    {
        int firstColumn = 0; // 0 is the first day of the month
        int endColumn = 0;   // the first column not covered
        int lane = 0;
        QString label;
        bool blocked = false;
        QString bookingId; // empty for a block
        QRect rect;        // in this widget, as scrolled now
        QRect labelRect;   // where its label is drawn: the part of the bar over the days in view
    };
    QList<DrawnBar> barsOf(const QString &unitId) const;
    // The name shown for a unit's row; empty for a unit without a row.
    QString rowName(const QString &unitId) const;
    // The key of the bar the keyboard is on ("bar-<booking>" or "block-<unit>-<first column>");
    // empty when none.
    QString focusedItem() const { return m_focusKey; }
    // What a screen reader says for an item: a stay's guest, unit and days; a block's reason,
    // unit and days; a row's unit; the today column's word and day.
    QString accessibleItemName(const QString &key) const;
    // The font of the word "Today" under today's number, and the width it may take: its column
    // and the free space beside the numbers of the columns next to it.
    QFont todayFont() const { return m_todayFont; }
    int todayRoom() const { return m_todayRoom; }

    QSize sizeHint() const override;

    // Rows whose stays changed, laid out per turn of the event loop: a poll that changed hundreds
    // of stays shows them a few dozen rows at a time, so that no turn holds the window long.
    static constexpr int kRowsPerTurn = 32;
    // Whether changed rows still wait for their turn (they show what they showed until then).
    bool updating() const { return !m_due.isEmpty(); }
    // Lays out every changed row now.
    void finishLayout();

Q_SIGNALS:
    void bookingTapped(const Booking &booking);
    void blockTapped(const StayUnit &unit);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Bar
    {
        int a = 0; // first day column covered
        int b = 0; // first day column not covered
        int lane = 0;
        bool blocked = false;
        bool owner = false;
        QString label;
        QStaticText text;       // elided to the bar's part in view, made when painted
        int textWidth = 0;      // the width it was elided to
        bool textReady = false; // cleared by every layout
        std::optional<Booking> booking;
    };
    struct Row
    {
        StayUnit unit;
        QString name;
        QStaticText text;       // up to two lines, elided; made when first painted
        bool textReady = false; // cleared by every layout
        int top = 0;            // below the header
        int height = kRowHeight;
        int lanes = 1;
        QList<Bar> bars;
    };

    // Bars and lanes: on new input only. The row of a unit whose bookings and blocks are those of
    // `before` (the input shown until now) is kept as it was; of the changed rows, the first
    // kRowsPerTurn are laid out now and the others in later turns.
    void rebuildRows(const GanttInput &before);
    Row makeRow(const StayUnit &unit, const QList<const Booking *> &mine) const;
    // Each row's top and the rows' height.
    void placeRows();
    // Repaints the rows between two heights below the header (nothing when top >= bottom).
    void updateRows(int top, int bottom);
    // Lays out up to `count` rows waiting for their turn.
    void layoutDueRows(int count);
    // The next turn's share of the rows waiting, unless one is due already.
    void scheduleDueRows();
    // The days' scroll bar under the rows, and the chart's height.
    void placeScrollBar();
    void restyleScrollBar();
    // Day width, bar sizes, label texts and the scroll range: on new input and on resize.
    void relayout();
    void applyTodayScroll();
    void aimAtToday();
    int stripWidth() const;
    int contentHeight() const;
    // From a start-edge rectangle to the widget's own coordinates.
    QRect toWidget(const QRect &startEdge) const;
    // The row index at a height in the widget, or -1.
    int rowAt(int y) const;
    static QString barKey(const Row &row, const Bar &bar);
    // The row and bar of a key; {-1, -1} when it is gone.
    std::pair<int, int> findBar(const QString &key) const;
    // The row and bar of the focused key; {-1, -1} when it is gone.
    std::pair<int, int> focusedBar() const;
    // The row and bar drawn under a point (the last painted on top); {-1, -1} over none.
    std::pair<int, int> barAt(const QPoint &point) const;
    // Opens a bar's stay, or the blocks of its unit.
    void tap(int row, int bar);
    void focusBar(int row, int bar);
    // Moves along the row (`step` bars in time) or to the next row with bars (`rows`).
    void moveFocus(int step, int rows);
    QString dayRange(qint64 firstColumn, qint64 endColumn) const;
    // Start-edge rectangles in the whole widget, the scroll applied.
    QRect barBox(const Row &row, const Bar &bar) const;
    QRect labelBox(const Row &row) const;
    // The part of a bar (in widget coordinates) where its label goes: over the days in view.
    QRect labelArea(const QRect &barInWidget) const;
    QRect todayHeaderBox() const;
    // The strip's start-edge offset of a day column, the scroll applied.
    int columnX(int column) const;

    GanttInput m_input;
    QList<Row> m_rows;
    // The shown input's bookings by unit (pointers into m_input.bookings).
    using ByUnit = QHash<QString, QList<const Booking *>>;
    ByUnit m_byUnit;
    // Units whose rows still show an earlier input, waiting for their turn.
    QSet<QString> m_due;
    bool m_dueScheduled = false;
    qint64 m_firstDay = 0;
    int m_days = 30;
    int m_dayWidth = kMinDayWidth;
    int m_rowsHeight = 0;
    QScrollBar *m_scroll;
    // Static texts draw with the painter's font: each group is drawn with the font it was
    // prepared with.
    QFont m_barFont;
    QFont m_labelFont;
    QFont m_todayFont;
    QList<QStaticText> m_dayNumbers;
    QStaticText m_todayWord;
    int m_todayRoom = 0;
    QStaticText m_roomWord;
    bool m_scrolledToToday = false;
    bool m_todayScrollDue = false;
    // The day the chart scrolled to at first; it stays in view at each new width until the
    // person scrolls or another month shows.
    qint64 m_aimDay = 0;
    bool m_followToday = false;
    // The scroll moves by the chart's own hand, not the person's.
    bool m_aiming = false;
    QPoint m_pressAt;
    bool m_pressed = false;
    QString m_pressedBar; // the key of the bar under the press, as it was drawn
    QString m_focusKey;
};
