/*
 * Declares the D-Bus notification sender. It holds the service name, object path and interface
 * used for every call, the bus and the per-call time limit, and the state shared between send(),
 * initialise() and the ActionInvoked slot.
 */
#pragma once

#include "data/shared_future.h"
#include "platform/desktop_notifier.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>

#include <chrono>

// Notifications through the desktop's notification service over D-Bus
// (org.freedesktop.Notifications); clicks come back as its ActionInvoked signal.
class DbusNotificationSender : public QObject, public NotificationSender
{
    Q_OBJECT
public:
    static constexpr char kService[] = "org.freedesktop.Notifications";
    static constexpr char kPath[] = "/org/freedesktop/Notifications";
    static constexpr char kInterface[] = "org.freedesktop.Notifications";

    explicit DbusNotificationSender(QDBusConnection bus = QDBusConnection::sessionBus(),
                                    std::chrono::milliseconds callLimit = std::chrono::seconds(5),
                                    QObject *parent = nullptr);

    QCoro::Task<> send(int id, QString title, QString body, std::function<void()> onClick) override;

private slots:
    // This slot is connected by its string signature in initialise(), so its parameter types must
    // stay uint and QString.
    void onActionInvoked(uint id, const QString &action);

private:
    QCoro::Task<> initialise(SharedFuture<bool> done);

    QDBusConnection m_bus;
    std::chrono::milliseconds m_callLimit;
    // Empty until the first send(). After that it is the one setup result that all sends await.
    std::optional<SharedFuture<bool>> m_ready;
    // Set from the service's "body-markup" capability. When true, bodies are HTML-escaped before
    // sending.
    bool m_markup = false;
    // Only the newest send's action is kept, and each send overwrites it.
    std::function<void()> m_lastClick;
    QList<uint> m_sent; // the service's ids of our last few notifications
};
