#include "platform/theme_mode.h"

#ifdef _WIN32
#include "platform/win/theme_mode_win.h"

bool systemPrefersDark()
{
    return windowsAppsUseLightTheme() == 0;
}

#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDebug>
#include <QVariant>

namespace {

// A desktop without the portal must not hold up start-up.
constexpr int kPortalTimeoutMs = 300;

// The portal wraps the value in one or two variants depending on its version.
QVariant unwrap(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

bool systemPrefersDark()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // 0: no preference, 1: prefer dark, 2: prefer light.
    bool ok = false;
    const uint scheme = unwrap(reply.arguments().constFirst()).toUInt(&ok);
    return ok && scheme == 1;
}
#endif
