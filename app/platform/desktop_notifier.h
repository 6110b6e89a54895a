#pragma once

#include "platform/app_window.h"
#include "state/alert_devices.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

// Application identity shown with the notifications.
inline constexpr char kNotificationAppName[] = "Quelmar Stay";
inline constexpr char kNotificationAppId[] = "Quelmar.Stay";

struct NotificationError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The platform's notification facility: shows one notification and reports its click.
class NotificationSender
{
public:
    virtual ~NotificationSender() = default;
    // Sets itself up on first use (a failure there is logged once and later sends do nothing);
    // throws NotificationError when the notification itself is refused. `onClick` is the action
    // of the last notification sent; a click on any of ours runs it.
    virtual QCoro::Task<> send(int id, QString title, QString body,
                               std::function<void()> onClick) = 0;
};

// The desktop notifier: shows a notification only while the main window is not in front,
// flashing its taskbar button; a click brings the window back.
class DesktopNotifier : public BrowserNotifier
{
public:
    explicit DesktopNotifier(std::shared_ptr<NotificationSender> sender, AppWindowOps window = {});

    QString permission() const override { return QStringLiteral("granted"); }
    QCoro::Task<QString> requestPermission() override;
    void show(const QString &body, const QString &title) override;
    bool supported() const override { return true; }

    // Id of the last notification of the run: 1 for the first, wrapping to 0 after 99999.
    int lastId() const { return m_lastId; }

private:
    std::shared_ptr<NotificationSender> m_sender;
    AppWindowOps m_window;
    int m_lastId = 0;
};

// The notifier of test mode: never asks, never shows.
class NoNotifier : public BrowserNotifier
{
public:
    QString permission() const override { return QStringLiteral("unsupported"); }
    QCoro::Task<QString> requestPermission() override;
    void show(const QString &, const QString &) override {}
    bool supported() const override { return false; }
};

// The notifier of the run: the inert one in test mode, otherwise the desktop one over the
// platform's notification facility.
std::shared_ptr<BrowserNotifier> createBrowserNotifier();
