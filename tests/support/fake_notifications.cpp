/*
 * Serves the desktop notification interface on a private session-bus connection, so a client in
 * the same process reaches it over the bus instead of by direct calls. start() must run before any
 * client call: it exports the scriptable slots, signals and invokables at the fixed object path
 * and then claims the service name. The destructor undoes both only when the name was claimed, and
 * in every case drops the connection. Notify records each request for the test to read, and
 * click() emits the signals a server sends when the user picks an action.
 */
#include "support/fake_notifications.h"

#include <QUuid>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

// A fresh UUID in the connection name gives each instance its own connection, since connectToBus
// with a name already in use hands back the existing one.
FakeNotifications::FakeNotifications(QStringList capabilities)
    : m_connectionName(QStringLiteral("fake-notifications-") +
                       QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName)),
      m_capabilities(std::move(capabilities))
{}

FakeNotifications::~FakeNotifications()
{
    if (m_started) {
        m_bus.unregisterObject(kPath);
        m_bus.unregisterService(kService);
    }
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool FakeNotifications::start()
{
    if (!m_bus.isConnected())
        return false;
    if (!m_bus.registerObject(kPath, this,
                              QDBusConnection::ExportScriptableSlots |
                                  QDBusConnection::ExportScriptableSignals |
                                  QDBusConnection::ExportScriptableInvokables))
        return false;
    m_started = m_bus.registerService(kService);
    return m_started;
}

void FakeNotifications::click(uint id, const QString &action)
{
    // The action signal comes before the closed one, with a different close reason from
    // CloseNotification's.
    emit ActionInvoked(id, action);
    emit NotificationClosed(id, 2);
}

QStringList FakeNotifications::GetCapabilities()
{
    return m_capabilities;
}

uint FakeNotifications::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                               const QString &summary, const QString &body,
                               const QStringList &actions, const QVariantMap &hints,
                               int expireTimeout)
{
    Q_UNUSED(appIcon);
    // A nonzero replacesId is returned as the id and leaves m_nextId alone; otherwise ids run 1,
    // 2, 3. A replacement appends a new record, so shown() keeps both entries.
    const uint id = replacesId ? replacesId : m_nextId++;
    m_shown.append({id, appName, replacesId, summary, body, actions, hints, expireTimeout});
    return id;
}

void FakeNotifications::CloseNotification(uint id)
{
    // Only the signal is emitted; nothing is removed from the shown list.
    emit NotificationClosed(id, 3);
}

// QtDBus sends the non-const reference parameters back as extra output arguments after the
// returned name.
QString FakeNotifications::GetServerInformation(QString &vendor, QString &version,
                                                QString &specVersion)
{
    vendor = QStringLiteral("tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notifications");
}
