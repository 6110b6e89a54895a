#pragma once

#include "domain/alert_item.h"
#include "domain/alert_memory.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <memory>

// Decides which pending requests are new (one desktop notification), which are still to be rung
// for, and which were silenced. Silenced and notified requests are remembered in the memory, so a
// restart neither rings for a silenced request nor notifies one twice.
class NewOrderTracker
{
public:
    explicit NewOrderTracker(std::shared_ptr<AlertMemory> memory,
                             std::chrono::milliseconds freshFor = std::chrono::seconds(120));

    // Takes the whole pending list after a poll, in the order it is kept; gives the requests to
    // show in a desktop notification now (first seen, never notified, and fresh).
    QList<AlertItem> update(const QList<AlertItem> &items, const QDateTime &now);
    // Silences one request, now and after restarts. Its id stays seen.
    void acknowledge(const QString &id);
    // Silences every request still to be rung for.
    void acknowledgeAll();

    qsizetype pendingCount() const { return m_pending.size(); }
    bool hasPending() const { return !m_pending.isEmpty(); }
    bool isPending(const QString &id) const { return m_pending.contains(id); }
    // The ids still to be rung for, in the order they were first seen.
    const QStringList &pendingIds() const { return m_pending; }

private:
    std::shared_ptr<AlertMemory> m_memory;
    std::chrono::milliseconds m_freshFor;
    QSet<QString> m_seen;
    // Kept in order: silencing them all mutes them in that order.
    QStringList m_pending;
};
