/*
 * Holds an organisation's points summary and history (and, for an owner, the withdrawal status)
 * and runs the three points actions. refresh() reads the summary and the history in parallel and
 * applies them only when both arrived; after that, an owner's withdrawal status is read. run()
 * lets one action run at a time through m_busy and turns failures into codes with codeOf. After a
 * success or an unknown outcome it refreshes quietly before it clears busy. A QPointer is checked
 * after every await, and a destroyed controller is never touched.
 */
#include "state/points_controller.h"

#include "data/api_exception.h"
#include "data/points_api.h"
#include "data/write_once.h"

#include <QPointer>

namespace {
QString codeOf(const ApiException &e)
{
    // Status 0 means no reply arrived. Example: status 0 gives "NETWORK", while a 409 carrying a
    // server code gives that code as it is.
    return e.status == 0 ? QStringLiteral("NETWORK") : e.code;
}
} // namespace

PointsController::PointsController(PointsApi *api, QString orgId, bool owner, QObject *parent)
    : QObject(parent), m_api(api), m_orgId(std::move(orgId)), m_owner(owner)
{}

void PointsController::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

void PointsController::dispose()
{
    m_disposed = true;
    disconnect(this, &PointsController::changed, nullptr, nullptr);
}

QCoro::Task<> PointsController::refresh(bool quiet)
{
    if (m_refreshing || m_disposed)
        co_return;
    QPointer<PointsController> self(this);
    m_refreshing = true;
    // A quiet refresh, or one over a summary already shown, leaves the loading flag as it is.
    if (!quiet && !m_summary) {
        m_loading = true;
        notify();
    }
    PointsApi *api = m_api;
    const QString org = m_orgId;
    std::exception_ptr other;
    try {
        // Both requests start at once; both are awaited whatever the first one does.
        QCoro::Task<PointsSummary> summaryTask = api->summary(org);
        QCoro::Task<QList<PointsEntry>> historyTask = api->history(org);
        std::optional<PointsSummary> summary;
        std::optional<QList<PointsEntry>> history;
        std::exception_ptr failure;
        try {
            summary = co_await std::move(summaryTask);
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            history = co_await std::move(historyTask);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure)
            std::rethrow_exception(failure);
        m_summary = std::move(summary);
        // history always holds a value here: only its own failure leaves it empty, and that sets
        // failure.
        m_history = std::move(*history);
        m_error.reset();
        if (m_owner) {
            std::optional<WithdrawalStatus> status;
            try {
                // A refused withdrawals read clears the status instead of failing the refresh; any
                // other failure reaches the outer catch.
                status = co_await api->withdrawals(org);
            } catch (const ApiException &) {
                status.reset();
            }
            if (!self)
                co_return;
            m_withdrawals = std::move(status);
        }
    } catch (const ApiException &e) {
        if (!self)
            co_return;
        // A quiet refresh over a shown summary keeps the former error; a first load or a visible
        // refresh reports the new one.
        if (!m_summary || !quiet)
            m_error = codeOf(e);
    } catch (...) {
        if (!self)
            co_return;
        other = std::current_exception();
    }
    m_refreshing = false;
    m_loading = false;
    notify();
    if (other)
        std::rethrow_exception(other);
}

QCoro::Task<std::optional<QString>> PointsController::run(Action action, QString phone,
                                                          qint64 amountMinor, QString reference,
                                                          QString writeKey)
{
    // Returned before any state changes, so the running action keeps its busy flag.
    if (m_busy)
        co_return QStringLiteral("BUSY");
    QPointer<PointsController> self(this);
    m_busy = true;
    notify();
    PointsApi *api = m_api;
    const QString org = m_orgId;
    std::optional<QString> code;
    std::exception_ptr other;
    bool unknown = false;
    try {
        switch (action) {
        case Action::withdraw:
            co_await api->requestWithdrawal(org, amountMinor, reference, writeKey);
            break;
        case Action::gift:
            co_await api->gift(org, phone, amountMinor, reference, writeKey);
            break;
        case Action::redeem:
            co_await api->redeem(org, amountMinor, reference, writeKey);
            break;
        }
    } catch (const ApiException &e) {
        // Refused as a repeat: the server holds this very action (its reference says so).
        if (!refusedAsHeld(e.status, e.code))
            code = codeOf(e);
        unknown = outcomeUnknown(e.status, e.code);
    } catch (...) {
        // A failure that is no server reply leaves the outcome unknown, so the data is read again.
        other = std::current_exception();
        unknown = true;
    }
    // Replaced meanwhile (another property or role): the outcome is still the server's.
    if (!self) {
        if (other)
            std::rethrow_exception(other);
        co_return code;
    }
    // Done, or the server may hold it: the data shows what it holds.
    if ((!code && !other) || unknown) {
        // Example: a successful gift refreshes, while a refusal whose outcome is known clears busy
        // at once without a read.
        try {
            // When a refresh is already running, this returns at once, and the data shown is
            // whatever that refresh brings.
            co_await refresh(true);
        } catch (...) {
            // A refresh that did not read changes nothing shown.
        }
        if (!self) {
            if (other)
                std::rethrow_exception(other);
            co_return code;
        }
    }
    m_busy = false;
    notify();
    if (other)
        std::rethrow_exception(other);
    co_return code;
}

QCoro::Task<std::optional<QString>>
PointsController::requestWithdrawal(qint64 amountMinor, QString reference, QString writeKey)
{
    // Only a gift names a phone; the other actions pass an empty one.
    return run(Action::withdraw, QString(), amountMinor, std::move(reference), std::move(writeKey));
}

QCoro::Task<std::optional<QString>> PointsController::gift(QString phone, qint64 amountMinor,
                                                           QString reference, QString writeKey)
{
    return run(Action::gift, std::move(phone), amountMinor, std::move(reference),
               std::move(writeKey));
}

QCoro::Task<std::optional<QString>> PointsController::redeem(qint64 amountMinor, QString reference,
                                                             QString writeKey)
{
    return run(Action::redeem, QString(), amountMinor, std::move(reference), std::move(writeKey));
}
