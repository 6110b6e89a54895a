#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/desktop_notifier.h"

#include <optional>

// Notifications through the Windows shell (platform/win/toast_win), set up by the first one.
class WinToastSender : public NotificationSender
{
public:
    ~WinToastSender() override;
    QCoro::Task<> send(int id, QString title, QString body, std::function<void()> onClick) override;

private:
    static void clicked(void *context);

    std::optional<bool> m_ready;
    std::function<void()> m_lastClick;
};
#endif
