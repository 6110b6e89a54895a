/*
 * Holds or releases a screen-saver inhibit to match the latest enable or disable request. Windows
 * uses a direct system call; elsewhere D-Bus Inhibit and UnInhibit calls are used, with the cookie
 * kept between them. Each request records the wish and runs apply, which moves the held state
 * toward it.
 */
#include "platform/system_wake_lock.h"

#include "platform/dbus_call.h"

#include <QPointer>
#include <QtDebug>

#ifdef Q_OS_WIN
#include "platform/win/wake_lock_win.h"
#endif

namespace {
QDBusMessage method(const char *name)
{
    return QDBusMessage::createMethodCall(
        QLatin1String(SystemWakeLock::kService), QLatin1String(SystemWakeLock::kPath),
        QLatin1String(SystemWakeLock::kInterface), QLatin1String(name));
}

void logFailure(const QString &reason)
{
    qWarning().noquote() << QStringLiteral("[alert] screen wake lock unavailable: ") + reason;
}
} // namespace

SystemWakeLock::SystemWakeLock(QDBusConnection bus, std::chrono::milliseconds callLimit,
                               QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_callLimit(callLimit)
{}

SystemWakeLock::~SystemWakeLock()
{
#ifdef Q_OS_WIN
    if (m_held)
        winKeepDisplayOn(false);
#else
    // The service also lets go when our connection closes; say so at once all the same.
    if (m_cookie && m_bus.isConnected())
        m_bus.send(method("UnInhibit") << *m_cookie);
#endif
}

QCoro::Task<> SystemWakeLock::enable()
{
    m_wanted = true;
    co_await apply();
}

QCoro::Task<> SystemWakeLock::disable()
{
    m_wanted = false;
    co_await apply();
}

QCoro::Task<> SystemWakeLock::apply()
{
#ifdef Q_OS_WIN
    // m_held changes only on success, so a refusal is retried at the next request.
    if (m_wanted != m_held) {
        if (winKeepDisplayOn(m_wanted))
            m_held = m_wanted;
        else
            logFailure(QStringLiteral("the system refused"));
    }
    co_return;
#else
    if (m_applying)
        co_return; // the running pass picks up the latest wish
    m_applying = true;
    QPointer self(this);
    // The condition is rechecked after every reply, since a request may flip m_wanted meanwhile:
    // enable then disable during one Inhibit ends with an UnInhibit.
    while (m_wanted != m_held) {
        if (m_wanted) {
            QDBusMessage call = method("Inhibit");
            call << QStringLiteral("Quelmar Stay")
                 << QStringLiteral("Waiting for booking requests");
            const QDBusMessage reply = co_await dbusCall(m_bus, call, m_callLimit, this);
            // The object may be destroyed during the wait, and then nothing of it is touched.
            if (!self)
                co_return;
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                logFailure(reply.errorMessage());
                // On failure the pass ends with the lock not held; the next request tries again.
                break;
            }
            m_cookie = reply.arguments().constFirst().toUInt();
            m_held = true;
        } else {
            QDBusMessage call = method("UnInhibit");
            call << *m_cookie;
            // The cookie is cleared before the call, so the destructor never repeats this
            // UnInhibit, and a failed release still counts as released.
            m_cookie.reset();
            m_held = false;
            const QDBusMessage reply = co_await dbusCall(m_bus, call, m_callLimit, this);
            if (!self)
                co_return;
            if (reply.type() != QDBusMessage::ReplyMessage)
                logFailure(reply.errorMessage());
        }
    }
    m_applying = false;
#endif
}
