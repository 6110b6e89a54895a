/*
 * Sends notifications through the shell wrapper and sets it up on the first send. m_ready
 * remembers how that setup went, so a failed setup is not retried, and the destructor shuts the
 * wrapper down only after a successful one.
 */
#include "platform/win_toast_sender.h"

#ifdef Q_OS_WIN
#include "platform/win/toast_win.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtDebug>

WinToastSender::~WinToastSender()
{
    if (m_ready.value_or(false))
        winToastShutdown();
}

void WinToastSender::clicked(void *context)
{
    // The action is copied and queued, so it runs after the shell's message has been handled, and
    // a later send that replaces m_lastClick does not affect it.
    auto *self = static_cast<WinToastSender *>(context);
    const std::function<void()> action = self->m_lastClick;
    if (action)
        QMetaObject::invokeMethod(QCoreApplication::instance(), action, Qt::QueuedConnection);
}

QCoro::Task<> WinToastSender::send(int id, QString title, QString body,
                                   std::function<void()> onClick)
{
    Q_UNUSED(id); // the shell keeps one notification of ours at a time
    if (!m_ready) {
        const QString name = QString::fromLatin1(kNotificationAppName);
        const QString appId = QString::fromLatin1(kNotificationAppId);
        m_ready = winToastInit(reinterpret_cast<const wchar_t *>(name.utf16()),
                               reinterpret_cast<const wchar_t *>(appId.utf16()),
                               &WinToastSender::clicked, this);
        if (!*m_ready)
            qWarning().noquote() << QStringLiteral(
                "[toast] تعذّر تهيئة الإشعارات: the notification window could not be created");
    }
    if (!*m_ready)
        co_return;
    // The action is stored before the notification is shown, so a click on this notification runs
    // this send's action.
    m_lastClick = std::move(onClick);
    if (!winToastShow(reinterpret_cast<const wchar_t *>(title.utf16()),
                      reinterpret_cast<const wchar_t *>(body.utf16())))
        throw NotificationError("the shell refused the notification");
}
#endif
