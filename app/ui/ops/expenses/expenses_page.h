#pragma once

#include "domain/ops_report_records.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>
#include <QWidget>

#include <optional>

class PageFrame;
class QAbstractButton;
class QLabel;
class QPushButton;
class BusyKeys;
class StayController;
template <typename T> class LoadView;

// The selected property's expenses of one month: the total, the total per category and each
// expense, with a dialog that records a new one and a button on each that deletes it.
class ExpensesPage : public QWidget
{
    Q_OBJECT
public:
    // The eight categories, in the order the dialog lists them.
    static const QStringList &categories();

    explicit ExpensesPage(StayController *stay, QWidget *parent = nullptr);

    // The first day of the month shown.
    QDate month() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retext();
    void step(int months);
    void applyKey();
    void reloadList();
    // `current`: the body built before, updated in place; none: a new one.
    QWidget *buildList(QWidget *current, const ExpensesList &list);
    // The total, the categories' figures and the line saying there are none.
    QWidget *buildHead(const ExpensesList &list);
    QWidget *expenseRow(const Expense &e);
    void remove(const QString &expenseId);
    static QCoro::Task<> removeStep(QPointer<ExpensesPage> self, QPointer<StayController> stay,
                                    QString expenseId);
    static QCoro::Task<> addStep(QPointer<ExpensesPage> self, QPointer<StayController> stay);

    StayController *m_stay;
    PageFrame *m_page;
    QAbstractButton *m_prev;
    QAbstractButton *m_next;
    QLabel *m_monthLabel;
    QPushButton *m_add;
    LoadView<ExpensesList> *m_load;
    // Expenses whose delete is on its way: their buttons stay off, on rows made again too.
    BusyKeys *m_removing;
    mutable std::optional<QDate> m_month; // set when first needed
};
