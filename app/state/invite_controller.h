#pragma once

#include "domain/invite_records.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>

class InviteApi;

enum class InviteError { none, network, forbidden, generic };

// The failure of a request as the page words it: no reply is network; 400, 403 and 404 mean
// the member may not see the invitation; anything else is generic.
InviteError mapInviteError(int status);

// The property's invitation and its counters, loaded together: shown only when both arrived.
// A load while one runs returns at once; nothing is announced after dispose().
class InviteController : public QObject
{
    Q_OBJECT
public:
    InviteController(InviteApi *api, QString orgId, QObject *parent = nullptr);

    QString orgId() const { return m_orgId; }
    const std::optional<InviteInfo> &info() const { return m_info; }
    const std::optional<InviteStats> &stats() const { return m_stats; }
    InviteError error() const { return m_error; }
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }

    // Never fails for a server failure; a reply that does not read fails after the flags are
    // cleared.
    QCoro::Task<> refresh();
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void notify();

    InviteApi *m_api;
    QString m_orgId;
    std::optional<InviteInfo> m_info;
    std::optional<InviteStats> m_stats;
    InviteError m_error = InviteError::none;
    bool m_loading = true;
    bool m_disposed = false;
    bool m_refreshing = false;
};
