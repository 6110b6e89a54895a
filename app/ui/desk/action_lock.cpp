/*
 * Keeps one process-wide count of running actions per booking id, and enables or disables bound
 * buttons as that count leaves zero or returns to it.
 */
#include "ui/desk/action_lock.h"

#include <QAbstractButton>

ActionLock &ActionLock::instance()
{
    static ActionLock lock;
    return lock;
}

void ActionLock::bind(QAbstractButton *button, const QString &bookingId)
{
    ActionLock &lock = instance();
    button->setEnabled(!lock.busy(bookingId));
    // The button is the connection's context, so the connection ends when the button is destroyed.
    connect(&lock, &ActionLock::changed, button, [button, bookingId](const QString &id) {
        if (id == bookingId)
            button->setEnabled(!instance().busy(bookingId));
    });
}

ActionLock::Scope::Scope(QString bookingId) : m_id(std::move(bookingId))
{
    ActionLock &lock = instance();
    if (lock.m_count[m_id]++ == 0)
        Q_EMIT lock.changed(m_id);
}

ActionLock::Scope::~Scope()
{
    ActionLock &lock = instance();
    if (--lock.m_count[m_id] <= 0) {
        lock.m_count.remove(m_id);
        Q_EMIT lock.changed(m_id);
    }
}
