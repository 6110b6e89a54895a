#pragma once

#include "domain/ops_report_records.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QStaticText>
#include <QWidget>

#include <optional>
#include <utility>

class QScrollBar;
struct QmColors;

// What the grid shows.
struct TimelineInput
{
    Timeline timeline;
    QHash<QString, QString> names; // the shown name by unit id; else the timeline's own name
    QString today;                 // property today, "YYYY-MM-DD"
    QString language;
    bool canBlock = false; // days may be selected by dragging along a row
};

// The bar and label colours of an item.
QColor timelineBarColor(const TimelineItem &item, const QmColors &qm);
QColor timelineLabelColor(const TimelineItem &item, const QmColors &qm);

// The occupancy grid: a column of unit names on the start side, and the day area, whose days run
// left to right in every language, under a header of day numbers. Each unit's row holds its items
// as bars in the server's lanes. Everything is painted by this one widget; the header and the
// names stay in place while the days scroll sideways and the rows up and down.
//
// Painted items carry the page's stable keys ("tl-day-<date>", "tl-unit-<unit id>",
// "tl-item-<item id>"): itemRect() and itemAt() find them.
class TimelineView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDayWidth = 46;
    static constexpr int kLaneHeight = 36;
    static constexpr int kRowPadding = 8;
    static constexpr int kBarHeight = 32;
    static constexpr int kHeaderHeight = 40;
    static constexpr int kNameWidth = 110;

    // The columns [first, end) that an item covers among `days` (in order, compared as text);
    // none when it covers none of them, so an item outside the window is never drawn across it.
    static std::optional<std::pair<int, int>> columnsOf(const QStringList &days,
                                                        const TimelineItem &item);

    explicit TimelineView(QWidget *parent = nullptr);

    void setInput(TimelineInput input);
    const TimelineInput &input() const { return m_input; }

    QScrollBar *horizontalBar() const { return m_hbar; }
    QScrollBar *verticalBar() const { return m_vbar; }

    // The keys of the painted items.
    QStringList itemKeys() const;
    // The item's whole rectangle in this widget, as scrolled now (it may reach beyond the view);
    // empty for an unknown key.
    QRect itemRect(const QString &key) const;
    // The key of the topmost item under a point in view; empty over nothing that has one.
    QString itemAt(const QPoint &point) const;

    struct DrawnBar
    {
        QString itemId;
        int first = 0; // column
        int end = 0;   // first column not covered
        int lane = 0;
        QString label; // on one line, of a bounded length
        QColor fill;
        QColor text;
        QRect rect; // in this widget, as scrolled now
    };
    QList<DrawnBar> barsOf(const QString &unitId) const;
    // The row's height; 0 for a unit without a row.
    int rowHeight(const QString &unitId) const;
    QString rowName(const QString &unitId) const;
    // The columns highlighted while a drag is under way (first <= last), with the row's unit id.
    struct Selection
    {
        QString unitId;
        int first = 0;
        int last = 0;
    };
    std::optional<Selection> selection() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void itemTapped(const TimelineItem &item);
    // Days dragged over on a unit's row, first <= last ("YYYY-MM-DD").
    void daysSelected(const QString &unitId, const QString &first, const QString &last);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Bar
    {
        int a = 0;
        int b = 0;
        int lane = 0;
        TimelineItem item;
        QString label;          // the item's label as painted, before it is cut to the bar
        QStaticText text;       // elided to the bar, made when first painted
        bool textReady = false; // cleared by every layout
    };
    struct Row
    {
        QString unitId;
        QString name;
        QStringList lines; // the name in at most two lines, made when first painted
        QList<QPointF> at; // each line's baseline start from the name cell's top-left
        bool textReady = false;
        int top = 0; // from the first row's top
        int height = 0;
        QList<Bar> bars;
    };
    // The row of a press: the day it began on and the day the pointer is over.
    struct Press
    {
        int row = -1;
        std::optional<int> start;
        std::optional<int> end;
        bool dragged = false;
        int barIndex = -1; // the bar pressed, for a tap
    };

    void rebuildRows();
    void relayout();
    void clearPress();
    // Geometry in this widget's coordinates, scrolled.
    QRect dayArea() const;  // the days' part of the box, header included
    QRect rowsView() const; // the rows' visible part, both columns
    int columnX(int column) const;
    int rowTop(const Row &row) const;
    QRect barRect(const Row &row, const Bar &bar) const;
    QRect nameRect(const Row &row) const;
    int rowAt(int y) const;
    std::optional<int> dayAt(int x) const;
    int barAt(const Row &row, const QPoint &point) const;
    int rowsHeight() const;

    TimelineInput m_input;
    QList<Row> m_rows;
    int m_rowsHeight = 0;
    QScrollBar *m_hbar;
    QScrollBar *m_vbar;
    QFont m_barFont;
    QFont m_nameFont;
    QFont m_dayFont;
    QFont m_todayFont;
    QList<QStaticText> m_dayNumbers;
    Press m_press;
};
