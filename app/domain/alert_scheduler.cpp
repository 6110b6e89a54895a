/*
 * Picks the tone due now. A listed request that is not past its respond-by time rings when it
 * never rang before or its repeat span has run out, the span being chosen by its freshness. Ring
 * times are kept per id and pruned to the ids still listed.
 */
#include "domain/alert_scheduler.h"

#include <QSet>

std::optional<AlertTone> AlertScheduler::due(const QList<AlertItem> &items, const QDateTime &now)
{
    QSet<QString> current;
    std::optional<AlertTone> tone;
    for (const AlertItem &item : items) {
        current.insert(item.id);
        if (item.respondBy && now >= *item.respondBy)
            continue; // an expired request never rings
        // Without a creation time the age is 0, so the request counts as fresh. With the default
        // policy, a request 150 s old is not fresh and repeats every 60 s instead of 12 s.
        const qint64 age = item.createdAt ? item.createdAt->msecsTo(now) : 0;
        const bool fresh = age < m_policy.freshFor.count();
        const auto last = m_lastRing.constFind(item.id);
        if (last != m_lastRing.cend()) {
            const auto repeat = fresh ? m_policy.newOrderRepeat : m_policy.reminderRepeat;
            if (last->msecsTo(now) < repeat.count())
                continue;
        }
        m_lastRing.insert(item.id, now);
        if (fresh)
            tone = AlertTone::newOrder;
        else if (!tone)
            tone = AlertTone::reminder;
    }
    // Expired requests still listed keep their entry.
    m_lastRing.removeIf([&](const auto &entry) { return !current.contains(entry.key()); });
    return tone;
}
