#pragma once

#include "domain/ops_report_records.h"
#include "ui/ops/timeline/timeline_view.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class PageFrame;
class QAbstractButton;
class QLabel;
class StayController;
template <typename T> class LoadView;

// The occupancy timeline: the selected property's units by day over 14 or 30 days, moved by half
// a span at a time. A tap on a booking opens its sheet; members who may block dates drag along a
// unit's row to block those days for one copy of it.
class TimelinePage : public QWidget
{
    Q_OBJECT
public:
    explicit TimelinePage(StayController *stay, QWidget *parent = nullptr);

    // The first day shown and the span, as the next load asks for them.
    QString start() const;
    int span() const { return m_span; }
    // The grid of the data shown; none while there is none.
    TimelineView *grid() const { return m_grid; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retext();
    void step(int direction);
    void setSpan(int span);
    void applyKey();
    // Names and the right to block follow the live state.
    void refreshGrid();
    QWidget *buildGrid(QWidget *current, const Timeline &timeline);
    void openItem(const TimelineItem &item);
    static QCoro::Task<> blockDays(QPointer<TimelinePage> self, QPointer<StayController> stay,
                                   QString unitId, QString timelineName, QString first,
                                   QString last);

    StayController *m_stay;
    PageFrame *m_page;
    QAbstractButton *m_prev;
    QAbstractButton *m_next;
    QAbstractButton *m_span14;
    QAbstractButton *m_span30;
    QLabel *m_hint;
    QList<QLabel *> m_legendLabels;
    LoadView<Timeline> *m_load;
    QPointer<TimelineView> m_grid;
    mutable std::optional<QString> m_start; // property today, read when first needed
    int m_span = 14;
    int m_reload = 0;
};
