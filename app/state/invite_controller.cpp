/*
 * Loads an organisation's invitation details and its counters together and keeps the last pair
 * that both arrived. refresh() starts both reads at once, awaits each one and records the first
 * failure. A server failure sets the error only while nothing is shown yet. Any other failure is
 * rethrown after the flags are cleared and listeners are told. notify() stays silent after
 * dispose(), which also cuts every connection to changed.
 */
#include "state/invite_controller.h"

#include "data/api_exception.h"
#include "data/invite_api.h"

#include <QPointer>

InviteError mapInviteError(int status)
{
    if (status == 0)
        return InviteError::network;
    // Example: a 404 gives forbidden and a 500 gives generic.
    if (status == 400 || status == 403 || status == 404)
        return InviteError::forbidden;
    return InviteError::generic;
}

InviteController::InviteController(InviteApi *api, QString orgId, QObject *parent)
    : QObject(parent), m_api(api), m_orgId(std::move(orgId))
{}

void InviteController::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

void InviteController::dispose()
{
    m_disposed = true;
    disconnect(this, &InviteController::changed, nullptr, nullptr);
}

QCoro::Task<> InviteController::refresh()
{
    if (m_refreshing || m_disposed)
        co_return;
    QPointer<InviteController> self(this);
    m_refreshing = true;
    if (!m_info) {
        m_loading = true;
        notify();
    }
    InviteApi *api = m_api;
    const QString org = m_orgId;
    // Both start at once; both are awaited whatever the first one does.
    QCoro::Task<InviteInfo> infoTask = api->info(org);
    QCoro::Task<InviteStats> statsTask = api->stats(org);
    std::optional<InviteInfo> info;
    std::optional<InviteStats> stats;
    std::exception_ptr failure;
    try {
        info = co_await std::move(infoTask);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        stats = co_await std::move(statsTask);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // The controller may have been destroyed while either read ran; no member may be touched then.
    if (!self)
        co_return;
    std::exception_ptr other;
    if (!failure) {
        m_info = std::move(info);
        m_stats = std::move(stats);
        m_error = InviteError::none;
    } else {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException &e) {
            // When an invitation is already shown, a failed refresh keeps it and leaves the error
            // as it was.
            if (!m_info)
                m_error = mapInviteError(e.status);
        } catch (...) {
            other = std::current_exception();
        }
    }
    m_refreshing = false;
    m_loading = false;
    notify();
    if (other)
        std::rethrow_exception(other);
}
