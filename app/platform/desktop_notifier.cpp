/*
 * Chooses and drives the notifier of the run. In test mode it is the inert one; otherwise it is
 * DesktopNotifier over toasts on Windows or over D-Bus elsewhere. show() does nothing while the
 * window is in front. Otherwise it flashes the window, numbers the notification and starts
 * delivery without waiting, with bringToFront as the click action.
 */
#include "platform/desktop_notifier.h"

#include "config/test_mode.h"
#include "data/start_step.h"

#include <QtDebug>

#ifdef Q_OS_WIN
#include "platform/win_toast_sender.h"
#else
#include "platform/dbus_notification_sender.h"
#endif

namespace {
// Runs apart from the caller, which never waits for a notification.
QCoro::Task<> deliver(std::shared_ptr<NotificationSender> sender, int id, QString title,
                      QString body, std::function<void()> onClick)
{
    // Every exception is caught and logged here, since the caller that started this coroutine
    // never awaits it.
    try {
        co_await sender->send(id, std::move(title), std::move(body), std::move(onClick));
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("[toast] تعذّر الإشعار: ") +
                                    QString::fromUtf8(e.what());
    } catch (...) {
        qWarning().noquote() << QStringLiteral("[toast] تعذّر الإشعار: unknown failure");
    }
}
} // namespace

DesktopNotifier::DesktopNotifier(std::shared_ptr<NotificationSender> sender, AppWindowOps window)
    : m_sender(std::move(sender)), m_window(std::move(window))
{}

QCoro::Task<QString> DesktopNotifier::requestPermission()
{
    co_return permission();
}

void DesktopNotifier::show(const QString &body, const QString &title)
{
    if (m_window.isForeground())
        return; // the partner is looking at the window
    m_window.flash();
    // The ids wrap: 99999 + 1 gives 0.
    m_lastId = (m_lastId + 1) % 100000;
    // The sender's shared_ptr is copied into the coroutine, which keeps the sender alive until
    // delivery ends even if the notifier goes first.
    startStep(deliver(m_sender, m_lastId, title, body, m_window.bringToFront));
}

QCoro::Task<QString> NoNotifier::requestPermission()
{
    co_return permission();
}

std::shared_ptr<BrowserNotifier> createBrowserNotifier()
{
    if (isTestMode())
        return std::make_shared<NoNotifier>();
#ifdef Q_OS_WIN
    return std::make_shared<DesktopNotifier>(std::make_shared<WinToastSender>());
#else
    return std::make_shared<DesktopNotifier>(std::make_shared<DbusNotificationSender>());
#endif
}
