/*
 * Sends notifications to the freedesktop notification service. The first send() starts
 * initialise() once, and every send awaits the same SharedFuture. Concurrent first sends therefore
 * share one capability query, and after a failed setup every later send returns at once. Each
 * Notify reply id goes into a short list that onActionInvoked() checks, and a default click runs
 * the callback of the latest send.
 */
#include "platform/dbus_notification_sender.h"

#include "data/start_step.h"
#include "platform/dbus_call.h"

#include <QDBusMessage>
#include <QPointer>
#include <QVariantMap>
#include <QtDebug>

namespace {
// Only this many recent ids are kept, so a click on an older notification of ours is ignored.
constexpr qsizetype kKeepSent = 32;

QDBusMessage method(const char *name)
{
    return QDBusMessage::createMethodCall(QLatin1String(DbusNotificationSender::kService),
                                          QLatin1String(DbusNotificationSender::kPath),
                                          QLatin1String(DbusNotificationSender::kInterface),
                                          QLatin1String(name));
}
} // namespace

DbusNotificationSender::DbusNotificationSender(QDBusConnection bus,
                                               std::chrono::milliseconds callLimit, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_callLimit(callLimit)
{}

QCoro::Task<> DbusNotificationSender::initialise(SharedFuture<bool> done)
{
    QPointer self(this);
    const QDBusMessage reply =
        co_await dbusCall(m_bus, method("GetCapabilities"), m_callLimit, this);
    if (!self) {
        done.set(false); // lets a waiting send finish
        co_return;
    }
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning().noquote() << QStringLiteral("[toast] تعذّر تهيئة الإشعارات: ") +
                                    reply.errorMessage();
        done.set(false);
        co_return;
    }
    const QStringList capabilities =
        reply.arguments().isEmpty() ? QStringList() : reply.arguments().constFirst().toStringList();
    // A service that reads markup in bodies would otherwise take "<" or "&" as markup.
    m_markup = capabilities.contains(QStringLiteral("body-markup"));
    const QString service = QLatin1String(kService);
    const QString path = QLatin1String(kPath);
    const QString interface = QLatin1String(kInterface);
    // The click signal is subscribed only after a successful setup. Because initialise runs once
    // per sender, it is subscribed once.
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    done.set(true);
}

QCoro::Task<> DbusNotificationSender::send(int id, QString title, QString body,
                                           std::function<void()> onClick)
{
    Q_UNUSED(id); // the service numbers the notifications itself
    QPointer self(this);
    // The future is created once and never reset, so a failed setup is not retried.
    if (!m_ready) {
        m_ready = SharedFuture<bool>();
        startStep(initialise(*m_ready));
    }
    const bool ready = co_await *m_ready;
    if (!self || !ready)
        co_return;

    // The callback is replaced before Notify is sent. A click on an earlier notification therefore
    // runs this newest action, even if this send then fails.
    m_lastClick = std::move(onClick);
    QDBusMessage notify = method("Notify");
    const QVariantMap hints{{QStringLiteral("suppress-sound"), true}};
    // The Notify arguments follow the notification spec's order: application name, replaces-id 0
    // for a new notification, no icon, summary, body, actions as key and label pairs, hints, and
    // -1 for the server's default timeout. The "default" key is the one onActionInvoked accepts.
    notify << QString::fromLatin1(kNotificationAppName) << uint(0) << QString() << title
           << (m_markup ? body.toHtmlEscaped() : body)
           << QStringList{QStringLiteral("default"), QString()} << hints << int(-1);
    const QDBusMessage reply = co_await dbusCall(m_bus, notify, m_callLimit, this);
    if (!self)
        co_return;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        throw NotificationError(reply.errorMessage().toStdString());
    m_sent.append(reply.arguments().constFirst().toUInt());
    // The list grows by one per send and drops its oldest id once it passes 32 entries.
    if (m_sent.size() > kKeepSent)
        m_sent.removeFirst();
}

void DbusNotificationSender::onActionInvoked(uint id, const QString &action)
{
    // The signal reaches every client of the service: only clicks on ours count.
    if (!m_sent.contains(id) || action != QLatin1String("default"))
        return;
    if (m_lastClick)
        m_lastClick();
}
