#include "platform/theme_mode.h"

#include <QPointer>
#include <QTimer>

namespace {
std::optional<bool> s_known;

bool remember(bool dark)
{
    s_known = dark;
    return dark;
}
} // namespace

std::optional<bool> knownPrefersDark()
{
    return s_known;
}

#ifdef _WIN32
#include "platform/win/theme_mode_win.h"

bool systemPrefersDark()
{
    return remember(windowsAppsUseLightTheme() == 0);
}

void askSystemPrefersDark(QObject *context, std::function<void(bool)> answer)
{
    // The registry answers at once; the answer still comes in a later turn, as on Linux.
    QTimer::singleShot(0, context, [answer = std::move(answer)] { answer(systemPrefersDark()); });
}

#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDebug>
#include <QVariant>

namespace {

// A desktop without the portal must not hold up start-up.
constexpr int kPortalTimeoutMs = 300;
// Nothing waits on the question asked without waiting: a slow portal may still answer.
constexpr int kAskTimeoutMs = 5000;

// The portal wraps the value in one or two variants depending on its version.
QVariant unwrap(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

QDBusMessage colorSchemeCall()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    return call;
}

bool darkFrom(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // 0: no preference, 1: prefer dark, 2: prefer light.
    bool ok = false;
    const uint scheme = unwrap(reply.arguments().constFirst()).toUInt(&ok);
    return ok && scheme == 1;
}

} // namespace

bool systemPrefersDark()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return remember(false);
    return remember(darkFrom(bus.call(colorSchemeCall(), QDBus::Block, kPortalTimeoutMs)));
}

void askSystemPrefersDark(QObject *context, std::function<void(bool)> answer)
{
    QTimer::singleShot(0, context, [context, answer = std::move(answer)] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            answer(remember(false));
            return;
        }
        auto *watcher =
            new QDBusPendingCallWatcher(bus.asyncCall(colorSchemeCall(), kAskTimeoutMs), context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                         [answer](QDBusPendingCallWatcher *done) {
                             done->deleteLater();
                             answer(remember(darkFrom(done->reply())));
                         });
    });
}
#endif
