#pragma once

#include "domain/alert_item.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <functional>

// What the alert controller reads from the live state: the requests still to be rung for, the
// silencing of them all, the live state's clock, its changes, and a hook for newly seen requests.
// The live state derives from it and emits changed() whenever its state changes.
class AlertSource : public QObject
{
    Q_OBJECT
public:
    using NewOrdersCallback = std::function<void(const QList<AlertItem> &)>;

    using QObject::QObject;

    // Some request is still to be rung for.
    virtual bool hasAlert() const = 0;
    // The requests still to be rung for, in the order of the pending list.
    virtual QList<AlertItem> pendingAlerts() const = 0;
    // Silences every request still to be rung for, then emits changed().
    virtual void acknowledgeAll() = 0;
    // The live state's current time.
    virtual QDateTime now() const = 0;

    // Called after a poll with the requests the tracker reported as new (never with none).
    void setNewOrdersCallback(NewOrdersCallback callback) { m_newOrders = std::move(callback); }
    const NewOrdersCallback &newOrdersCallback() const { return m_newOrders; }

Q_SIGNALS:
    void changed();

private:
    NewOrdersCallback m_newOrders;
};
