#pragma once

#include "domain/points_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class PointsApi;

// The points screen's data and its three actions for one organisation. Loads collapse into the
// one running; one action runs at a time ("BUSY" otherwise) and refreshes the data quietly
// before it ends. Nothing is announced after dispose().
class PointsController : public QObject
{
    Q_OBJECT
public:
    PointsController(PointsApi *api, QString orgId, bool owner, QObject *parent = nullptr);

    QString orgId() const { return m_orgId; }
    bool owner() const { return m_owner; }
    const std::optional<PointsSummary> &summary() const { return m_summary; }
    const QList<PointsEntry> &history() const { return m_history; }
    const std::optional<WithdrawalStatus> &withdrawals() const { return m_withdrawals; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    bool busy() const { return m_busy; }
    bool refreshing() const { return m_refreshing; }

    // Never fails for a server failure; a reply that does not read fails after the flags are
    // cleared.
    QCoro::Task<> refresh(bool quiet = false);
    // Each gives the failure's code ("NETWORK" without a reply, "BUSY" while another runs), or
    // none once the action and the quiet refresh after it are done. `writeKey` is the action's
    // one key while its outcome is unknown; after such an outcome the data is read again. A
    // refusal of a repeat the server holds (its reference names this very action) is done.
    QCoro::Task<std::optional<QString>> requestWithdrawal(qint64 amountMinor, QString reference,
                                                          QString writeKey = {});
    QCoro::Task<std::optional<QString>> gift(QString phone, qint64 amountMinor, QString reference,
                                             QString writeKey = {});
    QCoro::Task<std::optional<QString>> redeem(qint64 amountMinor, QString reference,
                                               QString writeKey = {});
    void dispose();
    bool disposed() const { return m_disposed; }

Q_SIGNALS:
    void changed();

private:
    enum class Action { withdraw, gift, redeem };
    QCoro::Task<std::optional<QString>> run(Action action, QString phone, qint64 amountMinor,
                                            QString reference, QString writeKey);
    void notify();

    PointsApi *m_api;
    QString m_orgId;
    bool m_owner;
    std::optional<PointsSummary> m_summary;
    QList<PointsEntry> m_history;
    std::optional<WithdrawalStatus> m_withdrawals;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_busy = false;
    bool m_disposed = false;
    bool m_refreshing = false;
};
