#include "ui/kit/deferred_row.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QList>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Rows painted while not made yet, in the order they were painted; made at the next turn.
QList<QPointer<DeferredRow>> &dueRows()
{
    static QList<QPointer<DeferredRow>> rows;
    return rows;
}

} // namespace

DeferredRow::DeferredRow(Maker make, int expectedHeight, QWidget *parent)
    : QWidget(parent), m_make(std::move(make)), m_column(new QVBoxLayout(this)),
      m_expected(expectedHeight)
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    setMinimumHeight(m_expected);
    setFocusPolicy(Qt::TabFocus);
}

void DeferredRow::setMaker(Maker make)
{
    m_make = std::move(make);
    if (!m_content)
        return;
    QWidget *old = m_content;
    m_content = nullptr;
    // Out at once; deleted once control is back in the event loop (its control may have led
    // here).
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
    makeNow();
}

void DeferredRow::makeNow()
{
    if (m_content || !m_make)
        return;
    QWidget *row = m_make();
    if (!row)
        return;
    m_content = row;
    m_column->addWidget(row);
    setMinimumHeight(0);
    setFocusPolicy(Qt::NoFocus);
    if (!row->testAttribute(Qt::WA_WState_ExplicitShowHide))
        row->show();
}

bool DeferredRow::inView() const
{
    return isVisible() && !visibleRegion().isEmpty();
}

void DeferredRow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_content || m_due || !inView())
        return;
    m_due = true;
    if (dueRows().isEmpty())
        QTimer::singleShot(0, QCoreApplication::instance(), &DeferredRow::makeDue);
    dueRows().append(this);
}

void DeferredRow::makeDue()
{
    QElapsedTimer spent;
    spent.start();
    QList<QPointer<DeferredRow>> &due = dueRows();
    while (!due.isEmpty() && spent.elapsed() < kBudgetMs) {
        const QPointer<DeferredRow> row = due.takeFirst();
        if (!row)
            continue;
        row->m_due = false;
        // Scrolled past meanwhile: made when it comes back.
        if (row->inView())
            row->makeNow();
    }
    if (!due.isEmpty())
        QTimer::singleShot(0, QCoreApplication::instance(), &DeferredRow::makeDue);
}

void DeferredRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    makeNow();
    if (!m_content)
        return;
    // Into the row: its first control that the keyboard reaches (its last one going back).
    QWidget *first = nullptr;
    QWidget *last = nullptr;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (m_content->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(m_content)) {
            first = first ? first : w;
            last = w;
        }
    }
    const bool back = event->reason() == Qt::BacktabFocusReason;
    if (QWidget *target = back ? last : first)
        target->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}
