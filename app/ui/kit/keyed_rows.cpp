#include "ui/kit/keyed_rows.h"

#include "ui/kit/click_guard.h"
#include "ui/kit/keyboard_rest.h"
#include "ui/kit/retire.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

namespace {

// Rows per group. Qt works out what covers a widget to repaint by walking every later sibling of
// it and of each of its parents (asking each card's shadow for its bounds): with a thousand rows
// under one parent, a repaint of a few dozen rows took milliseconds. In groups the walk meets a
// group's rows and the other groups.
constexpr int kGroupRows = 32;
// Groups reach half a gap past their rows so that a card's shadow at a group's edge is drawn as
// in one list; narrower gaps stay one list.
constexpr int kGroupedSpacing = 6;

} // namespace

KeyedRows::KeyedRows(QWidget *parent, int spacing, QBoxLayout::Direction direction)
    : QWidget(parent), m_layout(new QBoxLayout(direction, this)), m_direction(direction),
      m_spacing(spacing),
      m_grouped((direction == QBoxLayout::TopToBottom || direction == QBoxLayout::BottomToTop) &&
                spacing >= kGroupedSpacing)
{
    watchKeyboardPlace();
    if (m_grouped) {
        // The groups' margins make the gaps (see arrangeGroups).
        m_layout->setSpacing(0);
    } else {
        m_layout->setSpacing(spacing);
    }
    m_layout->setContentsMargins(0, 0, 0, 0);
}

QWidget *KeyedRows::newGroup()
{
    auto *group = new QWidget(this);
    auto *box = new QBoxLayout(m_direction, group);
    box->setSpacing(m_spacing);
    return group;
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
    auto *box = static_cast<QBoxLayout *>(old->parentWidget()->layout());
    const int at = box->indexOf(old);
    retire(old);
    box->insertWidget(at, fresh);
    if (!fresh->testAttribute(Qt::WA_WState_ExplicitShowHide))
        fresh->show();
}

void KeyedRows::arrange(const QStringList &order)
{
    // Rows that go, change places or come in between move what is under the pointer: a click
    // aimed at one row would land on another. The list takes no click for the double-click
    // interval. Rows added after the last one (a list filling up) move nothing.
    if (clickGuard::moves(m_order, order))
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
    if (m_grouped) {
        arrangeGroups(order);
        m_order = order;
        return;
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

void KeyedRows::arrangeGroups(const QStringList &order)
{
    // Moving a row to another group gives it a new parent, which restyles it and takes its focus
    // for a moment: the rows that stay in their groups are the longest run of rows whose groups
    // already follow the new order; only the others move.
    const qsizetype n = order.size();
    QList<QWidget *> rows(n);
    QList<int> groupOf(n, -1);
    for (qsizetype i = 0; i < n; ++i) {
        rows[i] = m_rows.constFind(order.at(i))->widget;
        groupOf[i] = int(m_groups.indexOf(rows[i]->parentWidget()));
    }
    // The row holding the focus stays: a new parent would take the focus from it (a field
    // taken out of would finish its editing). Rows that cannot stay with it move.
    QWidget *focused = QApplication::focusWidget();
    for (qsizetype f = 0; focused && f < n; ++f) {
        if (groupOf[f] < 0 || !rows[f]->isAncestorOf(focused))
            continue;
        for (qsizetype i = 0; i < n; ++i) {
            if ((i < f && groupOf[i] > groupOf[f]) || (i > f && groupOf[i] < groupOf[f]))
                groupOf[i] = -1;
        }
        break;
    }
    // Longest run with non-decreasing groups: ends[k] is the row ending the best run of k + 1.
    QList<qsizetype> ends;
    QList<qsizetype> before(n, -1);
    for (qsizetype i = 0; i < n; ++i) {
        if (groupOf[i] < 0)
            continue;
        const auto at = std::upper_bound(ends.begin(), ends.end(), groupOf[i],
                                         [&](int g, qsizetype e) { return g < groupOf[e]; });
        if (at != ends.begin())
            before[i] = *(at - 1);
        if (at == ends.end())
            ends.append(i);
        else
            *at = i;
    }
    QList<bool> stays(n, false);
    for (qsizetype i = ends.isEmpty() ? -1 : ends.last(); i >= 0; i = before[i])
        stays[i] = true;

    // The group of the next row that stays, from each row on.
    QList<QWidget *> nextStaying(n + 1, nullptr);
    for (qsizetype i = n - 1; i >= 0; --i)
        nextStaying[i] = stays[i] ? rows[i]->parentWidget() : nextStaying[i + 1];
    QHash<QWidget *, int> staysLeft;
    for (qsizetype i = 0; i < n; ++i) {
        if (stays[i])
            ++staysLeft[rows[i]->parentWidget()];
    }

    QList<QWidget *> groups = m_groups;
    QHash<QWidget *, QList<QWidget *>> plan;
    QWidget *current = nullptr;
    for (qsizetype i = 0; i < n; ++i) {
        QWidget *w = rows[i];
        if (stays[i]) {
            current = w->parentWidget();
            --staysLeft[current];
        } else if (current && (staysLeft.value(current) > 0 || plan[current].size() < kGroupRows)) {
            // Among the rows of its group, or where the group still has room.
        } else if (QWidget *next = nextStaying[i];
                   next && next != current &&
                   next->layout()->count() + plan[next].size() < kGroupRows) {
            current = next; // at the head of the next group
        } else {
            QWidget *group = newGroup();
            groups.insert(current ? groups.indexOf(current) + 1
                                  : (next ? groups.indexOf(next) : groups.size()),
                          group);
            current = group;
        }
        plan[current].append(w);
    }

    int slot = 0;
    for (QWidget *group : std::as_const(groups)) {
        const QList<QWidget *> &inGroup = plan[group];
        if (inGroup.isEmpty())
            continue;
        if (QLayoutItem *at = m_layout->itemAt(slot); !at || at->widget() != group) {
            m_layout->removeWidget(group);
            m_layout->insertWidget(slot, group);
            group->show();
        }
        ++slot;
        auto *box = static_cast<QBoxLayout *>(group->layout());
        for (int j = 0; j < inGroup.size(); ++j) {
            QWidget *w = inGroup.at(j);
            if (QLayoutItem *at = box->itemAt(j); at && at->widget() == w)
                continue;
            QWidget *from = w->parentWidget();
            const bool laidOut = from && from->layout() && from->layout()->indexOf(w) >= 0;
            const bool moved = laidOut && from != group;
            const bool hidden = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden();
            if (laidOut)
                from->layout()->removeWidget(w);
            if (moved)
                w->setParent(group); // hides it: shown again at once below
            box->insertWidget(j, w);
            // A new row shows with its list (unless its maker hid it on purpose), a moved one as
            // it was.
            if (!laidOut ? !w->testAttribute(Qt::WA_WState_ExplicitShowHide) : (moved && !hidden))
                w->show();
        }
    }
    for (QWidget *group : std::as_const(groups)) {
        if (plan.value(group).isEmpty()) {
            m_layout->removeWidget(group);
            delete group;
        }
    }
    groups.removeIf([&plan](QWidget *group) { return plan.value(group).isEmpty(); });
    m_groups = groups;
    // Each gap is split between the groups on either side; the list's ends have none, as in
    // one list.
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        const QMargins margins(0, i == 0 ? 0 : m_spacing / 2, 0,
                               i == m_groups.size() - 1 ? 0 : m_spacing - m_spacing / 2);
        if (m_groups.at(i)->layout()->contentsMargins() != margins)
            m_groups.at(i)->layout()->setContentsMargins(margins);
    }
}
