/*
 * Drives the alert devices from an AlertSource. Each changed() signal from the source runs sync,
 * which keeps a periodic ring timer going while sound is on and a request is pending, and
 * otherwise stops the timer and the sound. Each tick asks the scheduler for a due tone and plays
 * it; a play that fails to start turns sound off and runs sync again. Batches of new orders become
 * desktop notifications once permission is granted. After dispose, m_disposed makes every late
 * result do nothing.
 */
#include "state/alert_controller.h"

#include "state/alert_source.h"

#include <QStringList>
#include <QTimer>

namespace {

// Runs a device call to its end without anyone waiting, keeping the device alive meanwhile and
// swallowing its failure.
QCoro::Task<> detached(std::shared_ptr<void> device, QCoro::Task<> call)
{
    // The coroutine frame's copy of the shared pointer keeps the device alive while the call runs,
    // and any exception is dropped so that nothing escapes the detached task.
    try {
        co_await std::move(call);
    } catch (...) {
    }
    device.reset();
}

void runDetached(std::shared_ptr<void> device, QCoro::Task<> call)
{
    // QCoro tasks start eagerly, so the call runs even though the returned task is dropped here.
    auto task = detached(std::move(device), std::move(call));
    Q_UNUSED(task)
}

} // namespace

AlertController::AlertController(AlertPlatform platform, QObject *parent)
    : QObject(parent), m_platform(std::move(platform)), m_scheduler(m_platform.policy),
      m_title([](qsizetype) { return QStringLiteral("New booking request"); }),
      m_ringTimer(new QTimer(this))
{
    m_ringTimer->setInterval(m_platform.tick);
    connect(m_ringTimer, &QTimer::timeout, this, &AlertController::ring);
}

void AlertController::attach(AlertSource *source)
{
    m_source = source;
    m_sourceChanged = connect(source, &AlertSource::changed, this, &AlertController::sync);
    // The hook holds a QPointer because the source may call it after the controller is gone.
    source->setNewOrdersCallback([self = QPointer(this)](const QList<AlertItem> &items) {
        if (self)
            self->notifyBrowser(items);
    });
    // The starting permission is whatever the notifier reports. The wake lock is requested right
    // away without waiting for the result.
    m_permission = m_platform.notifier->permission();
    runDetached(m_platform.wakeLock, m_platform.wakeLock->enable());
    sync();
}

QCoro::Task<> AlertController::enable()
{
    QPointer self(this);
    // The shared pointer is copied before the await, so the device stays alive even if the
    // controller is destroyed meanwhile.
    const auto sound = m_platform.sound;
    bool unlocked = false;
    try {
        unlocked = co_await sound->unlock();
    } catch (...) {
        unlocked = false;
    }
    // Once disposed the wake lock is released: nothing here may take it again.
    if (!self || m_disposed)
        co_return;
    m_soundEnabled = unlocked;

    const auto notifier = m_platform.notifier;
    // A notifier that is not supported keeps its current permission text, and no request is made.
    if (notifier->supported()) {
        QString permission;
        try {
            permission = co_await notifier->requestPermission();
        } catch (...) {
            permission = QStringLiteral("denied");
        }
        if (!self || m_disposed)
            co_return;
        m_permission = permission;
    }

    runDetached(m_platform.wakeLock, m_platform.wakeLock->enable());
    notify();
    sync();
}

void AlertController::stop()
{
    if (m_source)
        m_source->acknowledgeAll();
}

QCoro::Task<> AlertController::testSound()
{
    co_await play(AlertTone::newOrder);
}

QCoro::Task<> AlertController::connectionLost()
{
    co_await play(AlertTone::connectionLost);
}

void AlertController::dispose()
{
    m_disposed = true;
    m_ringTimer->stop();
    disconnect(m_sourceChanged);
    if (m_source)
        m_source->setNewOrdersCallback({});
    runDetached(m_platform.sound, m_platform.sound->stop());
    runDetached(m_platform.wakeLock, m_platform.wakeLock->disable());
    disconnect(this, &AlertController::changed, nullptr, nullptr);
}

void AlertController::sync()
{
    if (m_disposed)
        return;
    if (m_soundEnabled && m_source && m_source->hasAlert()) {
        if (!m_ringTimer->isActive())
            m_ringTimer->start();
        // Rings at once instead of waiting a tick; the scheduler still decides whether a tone is
        // due.
        ring();
        notify();
        return;
    }
    if (m_ringTimer->isActive()) {
        m_ringTimer->stop();
        // The next ringing starts with an immediate ring.
        m_scheduler.clear();
        runDetached(m_platform.sound, m_platform.sound->stop());
    }
    notify();
}

void AlertController::ring()
{
    if (!m_source || m_disposed)
        return;
    // The scheduler gets the pending list and the source's clock, and it returns a tone only when
    // one is due.
    const auto tone = m_scheduler.due(m_source->pendingAlerts(), m_source->now());
    if (tone) {
        auto task = play(*tone);
        Q_UNUSED(task)
    }
}

QCoro::Task<> AlertController::play(AlertTone tone)
{
    if (!m_soundEnabled || m_disposed)
        co_return;
    QPointer self(this);
    const auto sound = m_platform.sound;
    bool started = false;
    try {
        started = co_await sound->play(tone);
    } catch (...) {
        started = false;
    }
    // Only a play that failed to start turns sound off. sync then stops the ring timer and the
    // sound and announces the change.
    if (!self || m_disposed || started)
        co_return;
    m_soundEnabled = false;
    sync();
}

void AlertController::notifyBrowser(const QList<AlertItem> &items)
{
    // Nothing is shown without "granted". For example, items numbered 12 and 40 give the body "#12
    // #40" and the title built for 2.
    if (m_permission != QLatin1String("granted") || items.isEmpty())
        return;
    m_platform.notifier->show(defaultBody(items), m_title(items.size()));
}

QString AlertController::defaultBody(const QList<AlertItem> &items)
{
    QStringList numbers;
    for (const AlertItem &item : items)
        numbers.append(QLatin1Char('#') + QString::number(item.number));
    return numbers.join(QLatin1Char(' '));
}

void AlertController::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}
