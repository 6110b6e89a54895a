#pragma once

#include "domain/property_records.h"
#include "ui/kit/page_frame.h"

#include <QWidget>

#include <optional>

class DayLists;
struct QmColors;
class GanttView;
class ColumnsLayout;
class KeyedRows;
class StayController;

// The month of the selected property: the month's figures, the unit-by-day chart of stays and
// blocks, today's lists, the housekeeping counts and a legend; the month is changed only through
// the live state. A change of the live state updates the page in place: a part is made again only
// when what it shows changed, so focus and a half-done press survive a poll.
class CalendarPage : public PageFrame
{
    Q_OBJECT
public:
    explicit CalendarPage(StayController *stay, QWidget *parent = nullptr);

    GanttView *gantt() const { return m_gantt; }
    // At least 900 wide: the figures in one row and today's lists beside the housekeeping card,
    // as far as they fit (else the figures in rows of four or two, the lists above the card).
    bool wide() const { return m_wide; }
    // Whether a change of the live state is still being shown over later turns of the event
    // loop (today's lists a turn after the chart, and the rows of each a share per turn).
    bool updating() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Makes the parts anew (first build, language change).
    void build();
    // On a change of the live state: the parts, then today's lists in a later turn.
    void sync();
    // The parts but today's lists (which follow neither the width nor a rebuild of the rest).
    void syncParts();
    QWidget *buildHeader(bool manage, bool block, bool hasUnits);
    QWidget *buildFigures(const Summary &summary, bool wide);
    QWidget *buildLegend();
    void showMonth(int step);
    bool windowIsWide() const;

    StayController *m_stay;
    QWidget *m_top = nullptr;
    QWidget *m_bottom = nullptr;
    KeyedRows *m_header = nullptr;
    KeyedRows *m_figures = nullptr;
    KeyedRows *m_housekeeping = nullptr;
    DayLists *m_lists = nullptr;
    ColumnsLayout *m_pair = nullptr;
    GanttView *m_gantt;
    bool m_wide = false;
    // The palette the parts were made in: a switch between light and dark makes them again.
    const QmColors *m_colors = nullptr;
};
