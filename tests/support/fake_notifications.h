#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A desktop notification service (org.freedesktop.Notifications) on the session bus, on a
// connection of its own so that the client under test talks to it through the bus. It records
// what it is asked to show and can report clicks.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown
    {
        uint id = 0;
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };

    explicit FakeNotifications(QStringList capabilities = {QStringLiteral("body"),
                                                           QStringLiteral("actions")});
    ~FakeNotifications() override;

    // Connects and takes the service name; false when there is no session bus or the name is
    // taken.
    bool start();

    const QList<Shown> &shown() const { return m_shown; }
    // The user clicks notification `id` (the service's id).
    void click(uint id, const QString &action = QStringLiteral("default"));

    // The service's methods, called over the bus.
    Q_SCRIPTABLE QStringList GetCapabilities();
    Q_SCRIPTABLE uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
                             const QString &summary, const QString &body,
                             const QStringList &actions, const QVariantMap &hints,
                             int expireTimeout);
    Q_SCRIPTABLE void CloseNotification(uint id);
    Q_SCRIPTABLE QString GetServerInformation(QString &vendor, QString &version,
                                              QString &specVersion);

signals:
    Q_SCRIPTABLE void ActionInvoked(uint id, const QString &actionKey);
    Q_SCRIPTABLE void NotificationClosed(uint id, uint reason);

private:
    QString m_connectionName;
    QDBusConnection m_bus;
    QStringList m_capabilities;
    QList<Shown> m_shown;
    uint m_nextId = 1;
    bool m_started = false;
};
