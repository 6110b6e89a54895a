/*
 * Tracks which polled requests are new, which still ring and which were silenced, with the shared
 * memory keeping notified and muted ids across restarts. update must be given the whole pending
 * list each time, because ids missing from it are dropped from the seen set and from the pending
 * list.
 */
#include "domain/new_order_tracker.h"

NewOrderTracker::NewOrderTracker(std::shared_ptr<AlertMemory> memory,
                                 std::chrono::milliseconds freshFor)
    : m_memory(std::move(memory)), m_freshFor(freshFor)
{}

QList<AlertItem> NewOrderTracker::update(const QList<AlertItem> &items, const QDateTime &now)
{
    QSet<QString> listed;
    for (const AlertItem &item : items)
        listed.insert(item.id);
    // Requests that left the list (answered, expired) are forgotten; their memory entries stay.
    m_seen.removeIf([&](const QString &id) { return !listed.contains(id); });
    m_pending.removeIf([&](const QString &id) { return !listed.contains(id); });

    QList<AlertItem> fresh;
    for (const AlertItem &item : items) {
        if (m_seen.contains(item.id))
            continue;
        m_seen.insert(item.id);
        if (!m_memory->isMuted(item.id))
            m_pending.append(item.id);
        // A request with no creation time counts as fresh; one created 3 minutes before now, under
        // the default 120 s window, is still marked notified but not returned.
        const bool isFresh = !item.createdAt || item.createdAt->msecsTo(now) <= m_freshFor.count();
        if (!m_memory->wasNotified(item.id)) {
            m_memory->markNotified(item.id);
            if (isFresh)
                fresh.append(item);
        }
    }
    return fresh;
}

void NewOrderTracker::acknowledge(const QString &id)
{
    m_pending.removeAll(id);
    m_memory->mute(id);
}

void NewOrderTracker::acknowledgeAll()
{
    for (const QString &id : std::as_const(m_pending))
        m_memory->mute(id);
    m_pending.clear();
}
