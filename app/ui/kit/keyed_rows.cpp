#include "ui/kit/keyed_rows.h"

#include "ui/kit/click_guard.h"
#include "ui/kit/retire.h"

#include <QTimer>

namespace {

// Whether going from `before` to `after` moves a row that was there: a row went, rows changed
// places, or a new row came before an old one.
bool movesRows(const QStringList &before, const QStringList &after)
{
    if (before.isEmpty() || before == after)
        return false;
    // The old rows must open the new list, in their order; new rows may only follow them.
    if (after.size() < before.size())
        return true;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (after.at(i) != before.at(i))
            return true;
    }
    return false;
}

} // namespace

KeyedRows::KeyedRows(QWidget *parent, int spacing, QBoxLayout::Direction direction)
    : QWidget(parent), m_layout(new QBoxLayout(direction, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

QWidget *KeyedRows::row(const QString &key) const
{
    const auto found = m_rows.constFind(key);
    return found == m_rows.cend() ? nullptr : found->widget;
}

void KeyedRows::clear()
{
    arrange({});
}

void KeyedRows::queue(const QString &key, std::function<void()> apply)
{
    // A run is due while keys wait in order (some may have gone since).
    if (m_queueOrder.isEmpty())
        runLater();
    if (!m_queue.contains(key))
        m_queueOrder.append(key);
    m_queue.insert(key, std::move(apply));
}

void KeyedRows::runLater()
{
    // A timer's turn rather than a posted call: painting a long list is the dear part, and
    // shares that run back to back are painted once rather than once each.
    QTimer::singleShot(0, this, &KeyedRows::runQueued);
}

void KeyedRows::runQueued()
{
    const qsizetype share = m_perTurn > 0 ? m_perTurn : m_queueOrder.size();
    qsizetype done = 0;
    while (!m_queueOrder.isEmpty() && done < share) {
        const std::function<void()> apply = m_queue.take(m_queueOrder.takeFirst());
        if (apply) {
            apply();
            ++done;
        }
    }
    if (m_queueOrder.isEmpty())
        m_queue.clear();
    else
        runLater();
}

void KeyedRows::replace(QWidget *old, QWidget *fresh)
{
    const int at = m_layout->indexOf(old);
    retire(old);
    m_layout->insertWidget(at, fresh);
    if (!fresh->testAttribute(Qt::WA_WState_ExplicitShowHide))
        fresh->show();
}

void KeyedRows::arrange(const QStringList &order)
{
    // Rows that go, change places or come in between move what is under the pointer: a click
    // aimed at one row would land on another. The list takes no click for the double-click
    // interval. Rows added after the last one (a list filling up) move nothing.
    if (movesRows(m_order, order))
        clickGuard::hold(this);
    const QSet<QString> kept(order.cbegin(), order.cend());
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        retire(it->widget);
        m_queue.remove(it.key());
        it = m_rows.erase(it);
    }
    // Re-inserting a widget moves it without hiding it or taking its focus.
    // A row already in its place is passed over without a search: lists of a thousand rows are
    // walked at every change of the live state.
    for (int i = 0; i < order.size(); ++i) {
        QWidget *w = m_rows.constFind(order.at(i))->widget;
        if (QLayoutItem *at = m_layout->itemAt(i); at && at->widget() == w)
            continue;
        // A row made with this list as its parent is new all the same: it is not laid out yet.
        const bool fresh = m_layout->indexOf(w) < 0;
        m_layout->removeWidget(w);
        m_layout->insertWidget(i, w);
        // A new row shows with its list (unless its maker hid it on purpose).
        if (fresh && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->show();
    }
    m_order = order;
}
