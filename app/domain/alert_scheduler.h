#pragma once

#include "domain/alert_item.h"
#include "domain/alert_policy.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <optional>

// Which tone, if any, is due at a given moment for the requests still to be rung for. Remembers
// when each request last rang; holds no timer.
class AlertScheduler
{
public:
    explicit AlertScheduler(AlertPolicy policy = {}) : m_policy(policy) {}

    // At most one tone however many requests are due; a fresh request's tone wins. Every due
    // request's ring time is renewed.
    std::optional<AlertTone> due(const QList<AlertItem> &items, const QDateTime &now);
    // Forgets all ring times: the next ring comes at once.
    void clear() { m_lastRing.clear(); }

private:
    AlertPolicy m_policy;
    QHash<QString, QDateTime> m_lastRing;
};
