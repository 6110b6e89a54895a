#include "platform/asset_alert_sound.h"

#include "data/shared_future.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>
#include <QtDebug>
#include <qcorotimer.h>

// The sounds are compiled into the static app library; this keeps the linker from dropping them.
static void initSoundResources()
{
    Q_INIT_RESOURCE(alert_sounds);
}

AssetAlertSound::AssetAlertSound(QUrl folder, std::chrono::milliseconds unlockLength,
                                 std::chrono::milliseconds loadLimit, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)), m_unlockLength(unlockLength),
      m_loadLimit(loadLimit)
{}

void AssetAlertSound::prepare()
{
    if (m_effects[0])
        return;
    initSoundResources();
    for (AlertTone tone : {AlertTone::newOrder, AlertTone::reminder, AlertTone::connectionLost}) {
        auto *sound = new QSoundEffect(this);
        sound->setLoopCount(1); // nothing loops
        sound->setSource(toneAsset(tone, m_folder));
        m_effects[size_t(tone)] = sound;
    }
}

QUrl AssetAlertSound::defaultFolder()
{
    return QUrl(QStringLiteral("qrc:/sounds/"));
}

QUrl AssetAlertSound::toneAsset(AlertTone tone, const QUrl &folder)
{
    return folder.resolved(QUrl(alertToneFileName(tone) + QStringLiteral(".wav")));
}

QCoro::Task<QSoundEffect::Status> AssetAlertSound::loaded(AlertTone tone)
{
    QSoundEffect *sound = effect(tone);
    const auto settled = [sound] {
        return sound->status() == QSoundEffect::Ready || sound->status() == QSoundEffect::Error;
    };
    if (!settled()) {
        SharedFuture<bool> done;
        QObject context;
        connect(sound, &QSoundEffect::statusChanged, &context, [done, settled]() mutable {
            if (settled())
                done.set(true);
        });
        connect(sound, &QObject::destroyed, &context, [done]() mutable { done.set(false); });
        QTimer::singleShot(m_loadLimit, &context, [done]() mutable { done.set(false); });
        QPointer self(this);
        co_await done;
        if (!self)
            co_return QSoundEffect::Error;
    }
    co_return sound->status();
}

QCoro::Task<std::optional<QString>> AssetAlertSound::start(AlertTone tone, float volume)
{
    QPointer self(this);
    const QSoundEffect::Status status = co_await loaded(tone);
    if (!self)
        co_return QStringLiteral("the player is gone");
    if (status != QSoundEffect::Ready)
        co_return QStringLiteral("the sound file could not be loaded");
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        co_return QStringLiteral("no audio output device");

    co_await stop();
    QSoundEffect *sound = effect(tone);
    if (sound->audioDevice() != device)
        sound->setAudioDevice(device);
    sound->setVolume(volume);
    sound->play();
    if (!sound->isPlaying() || sound->status() != QSoundEffect::Ready)
        co_return QStringLiteral("playback did not start");
    co_return std::nullopt;
}

QCoro::Task<bool> AssetAlertSound::unlock()
{
    QPointer self(this);
    const auto failure = co_await start(AlertTone::reminder, 0.6f);
    if (failure) {
        qWarning().noquote() << QStringLiteral("[alert] تعذّر فتح الصوت: ") + *failure;
        co_return false;
    }
    co_await QCoro::sleepFor(m_unlockLength);
    if (self)
        co_await stop();
    co_return true;
}

QCoro::Task<bool> AssetAlertSound::play(AlertTone tone)
{
    const auto failure = co_await start(tone, 1.0f);
    if (failure) {
        qWarning().noquote() << QStringLiteral("[alert] تعذّر تشغيل النغمة ") + alertToneName(tone) +
                                    QStringLiteral(": ") + *failure;
        co_return false;
    }
    co_return true;
}

QCoro::Task<> AssetAlertSound::stop()
{
    for (QSoundEffect *sound : m_effects) {
        if (sound)
            sound->stop();
    }
    co_return;
}
