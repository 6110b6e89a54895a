/*
 * Wraps one asynchronous D-Bus call in a coroutine. The pending call's watcher is parented to
 * owner. It fills a SharedFuture with the reply when the call finishes, or with an "abandoned"
 * error when the watcher is destroyed first, as happens when owner is deleted.
 */
#include "platform/dbus_call.h"

#include "data/shared_future.h"

#include <QDBusPendingCallWatcher>

QCoro::Task<QDBusMessage> dbusCall(QDBusConnection bus, QDBusMessage call,
                                   std::chrono::milliseconds limit, QObject *owner)
{
    if (!bus.isConnected()) {
        // Without a connected bus, nothing is sent: an error reply is made locally from the call
        // itself.
        co_return call.createErrorReply(QDBusError::Disconnected,
                                        QStringLiteral("no D-Bus session bus"));
    }
    SharedFuture<QDBusMessage> reply;
    // The limit becomes the call's timeout in milliseconds. A timeout arrives as an error reply
    // through the same finished signal.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, int(limit.count())), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [reply, watcher]() mutable {
                         reply.set(watcher->reply());
                         watcher->deleteLater();
                     });
    QObject::connect(watcher, &QObject::destroyed, [reply, call]() mutable {
        reply.set(call.createErrorReply(QDBusError::Failed, QStringLiteral("abandoned")));
    });
    co_return co_await reply;
}
