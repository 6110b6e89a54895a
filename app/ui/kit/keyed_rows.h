#pragma once

#include <QBoxLayout>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <any>
#include <concepts>
#include <functional>

// Rows kept by key. `sync` touches only what changed: a row whose item is equal to the one it
// was built from stays as it is (focus, selection and text typed into it survive a poll or a
// reload that changes another row); a changed item updates its row in place when an updater is
// given, else its row is made again; rows of keys no longer present go; the order follows the
// items.
class KeyedRows : public QWidget
{
    Q_OBJECT
public:
    explicit KeyedRows(QWidget *parent = nullptr, int spacing = 8,
                       QBoxLayout::Direction direction = QBoxLayout::TopToBottom);

    template <std::equality_comparable Item>
    void sync(const QList<Item> &items, const std::function<QString(const Item &)> &keyOf,
              const std::function<QWidget *(const Item &)> &make,
              const std::function<void(QWidget *, const Item &)> &update = {})
    {
        QStringList order;
        QSet<QString> seen;
        order.reserve(items.size());
        int updated = 0;
        for (const Item &item : items) {
            const QString key = keyOf(item);
            if (seen.contains(key))
                continue; // one row per key
            seen.insert(key);
            order << key;
            auto found = m_rows.find(key);
            if (found == m_rows.end()) {
                m_rows.insert(key, Row{make(item), item});
                continue;
            }
            const Item *before = std::any_cast<Item>(&found->item);
            if (before && *before == item)
                continue;
            if (update) {
                // Past the turn's share, or behind an update still waiting: in a later turn.
                if (m_queue.contains(key) || (m_perTurn > 0 && ++updated > m_perTurn))
                    queue(key, [update, row = QPointer<QWidget>(found->widget), item] {
                        if (row)
                            update(row, item);
                    });
                else
                    update(found->widget, item);
            } else {
                QWidget *fresh = make(item);
                replace(found->widget, fresh);
                found->widget = fresh;
            }
            found->item = item;
        }
        arrange(order);
    }

    // At most `count` rows updated in place per turn of the event loop (0, the default: all at
    // once). A change to hundreds of rows is then shown a few dozen rows at a time, each row
    // whole, so that no turn holds the window long; rows made or removed are not spread.
    void setUpdatesPerTurn(int count) { m_perTurn = count; }
    // Whether updates are still waiting for their turn.
    bool updating() const { return !m_queue.isEmpty(); }

    QWidget *row(const QString &key) const;
    QStringList keys() const { return m_order; }
    int count() const { return int(m_order.size()); }
    bool isEmpty() const { return m_order.isEmpty(); }
    // Removes every row.
    void clear();

private:
    struct Row
    {
        QWidget *widget;
        std::any item;
    };
    void replace(QWidget *old, QWidget *fresh);
    // Keeps `apply` as the update of the row `key` for a later turn (in place of one waiting).
    void queue(const QString &key, std::function<void()> apply);
    void runLater();
    void runQueued();
    // Drops the rows missing from `order` and lays the rest out in that order.
    void arrange(const QStringList &order);
    // Lays the kept rows out in groups (see the constructor).
    void arrangeGroups(const QStringList &order);
    QWidget *newGroup();

    QBoxLayout *m_layout;
    QBoxLayout::Direction m_direction;
    int m_spacing;
    // Whether the rows sit in groups (see the constructor), not directly in m_layout.
    bool m_grouped = false;
    // The groups of rows in their order.
    QList<QWidget *> m_groups;
    QHash<QString, Row> m_rows;
    QStringList m_order;
    int m_perTurn = 0;
    QHash<QString, std::function<void()>> m_queue;
    QStringList m_queueOrder;
};
