#pragma once

#include "domain/ops_report_records.h"
#include "ui/kit/page_frame.h"

#include <QDate>
#include <QPointer>

template <typename T> class LoadView;
class QLabel;
class QToolButton;
class StayController;

// The selected property's figures for one calendar month: key figures, revenue per day, by
// source and by unit, cancellations, the month's forecast, what is coming, and the month as a
// CSV file or a printed page. Opens on the property's current month.
class StayReportsPage : public PageFrame
{
    Q_OBJECT
public:
    explicit StayReportsPage(StayController *stay, QWidget *parent = nullptr);

    // The first day of the month shown.
    QDate month() const { return m_month; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showMonth(QDate month);
    // The arrows' icons, in the window's palette and direction.
    void paintArrows();
    QWidget *build(QWidget *current, const StayReport &report);

    QPointer<StayController> m_stay;
    QDate m_month;
    QToolButton *m_prev;
    QLabel *m_monthLabel;
    QToolButton *m_next;
    LoadView<StayReport> *m_view;
};
