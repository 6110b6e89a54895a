#pragma once

#include <QWidget>

class GanttView;
class QScrollArea;
class QVBoxLayout;
class StayController;

// The month of the selected property: the month's figures, the unit-by-day chart of stays and
// blocks, today's lists, the housekeeping counts and a legend; the month is changed only through
// the live state. Everything but the chart (which keeps its scroll) is rebuilt on every change.
class CalendarPage : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarPage(StayController *stay, QWidget *parent = nullptr);

    GanttView *gantt() const { return m_gantt; }
    // At least 900 wide: the figures in one row, today's lists beside the housekeeping card.
    bool wide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    QWidget *buildHeader();
    QWidget *buildFigures();
    QWidget *buildBottom();
    void showMonth(int step);
    bool windowIsWide() const;

    StayController *m_stay;
    QScrollArea *m_scroll;
    QVBoxLayout *m_column;
    QWidget *m_top = nullptr;
    QWidget *m_bottom = nullptr;
    GanttView *m_gantt;
    bool m_wide = false;
};
