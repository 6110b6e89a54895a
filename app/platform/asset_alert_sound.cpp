/*
 * Plays the three alert tones through voices made by the tone module. voice() calls prepare(), so
 * the first loaded(), start(), unlock() or play() loads the tones when prepare() has not. After
 * release(), m_released keeps prepare() from making voices again. start() waits through loaded()
 * for the file to settle, checks the voice, its status and its output device, stops every tone and
 * then plays. unlock() and play() wrap start() and log any failure, and unlock() also stops the
 * tone after m_unlockLength.
 */
#include "platform/asset_alert_sound.h"

#include "data/shared_future.h"
#include "platform/tone_module.h"

#include <QCoreApplication>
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

AssetAlertSound::~AssetAlertSound()
{
    // The voices are dropped before the module is released, so none is held when it goes.
    for (HeldToneVoice &sound : m_voices)
        sound.reset();
    // No wait here: a load still under way keeps the module until it ends.
    releaseToneModule(std::chrono::milliseconds(0));
}

void AssetAlertSound::prepare()
{
    // After release this returns at once, so voice() gives null and start() reports that there is
    // no audio module.
    if (m_prepared || m_released)
        return;
    m_prepared = true;
    initSoundResources();
    // Each voice sits at index size_t(tone) in the array of three. A voice that cannot be made
    // stays null.
    for (AlertTone tone : {AlertTone::newOrder, AlertTone::reminder, AlertTone::connectionLost})
        m_voices[size_t(tone)] = makeToneVoice(toneAsset(tone, m_folder), this);
    // Without an application object no quit hook is made, and release() then runs only when called
    // directly.
    if (const QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AssetAlertSound::release,
                Qt::UniqueConnection);
}

void AssetAlertSound::release()
{
    m_released = true;
    for (HeldToneVoice &sound : m_voices) {
        if (sound)
            sound->stop();
        sound.reset();
    }
    releaseToneModule(m_loadLimit);
}

QUrl AssetAlertSound::defaultFolder()
{
    return QUrl(QStringLiteral("qrc:/sounds/"));
}

QUrl AssetAlertSound::toneAsset(AlertTone tone, const QUrl &folder)
{
    return folder.resolved(QUrl(alertToneFileName(tone) + QStringLiteral(".wav")));
}

QCoro::Task<ToneVoice::Status> AssetAlertSound::loaded(AlertTone tone)
{
    ToneVoice *sound = voice(tone);
    if (!sound)
        co_return ToneVoice::Status::error;
    // A voice counts as settled once it has left the loading state, either as ready or as error.
    const auto settled = [sound] { return sound->status() != ToneVoice::Status::loading; };
    if (!settled()) {
        SharedFuture<bool> done;
        // The status watch and the timer are tied to this local object, so both are cut off when
        // the coroutine ends. done completes when the voice settles, when the player is destroyed,
        // or when the load limit passes.
        QObject context;
        sound->watchStatus(&context, [done, settled]() mutable {
            if (settled())
                done.set(true);
        });
        // The voices go with the player.
        connect(this, &QObject::destroyed, &context, [done]() mutable { done.set(false); });
        QTimer::singleShot(m_loadLimit, &context, [done]() mutable { done.set(false); });
        QPointer self(this);
        co_await done;
        // The player may have been destroyed while this waited; its voices went with it.
        if (!self)
            co_return ToneVoice::Status::error;
    }
    // After a timeout the status can still be loading, and start() then reports that the file
    // could not be loaded.
    co_return sound->status();
}

QCoro::Task<std::optional<QString>> AssetAlertSound::start(AlertTone tone, float volume)
{
    QPointer self(this);
    const ToneVoice::Status status = co_await loaded(tone);
    // loaded() may have waited up to the load limit, so the player can be gone by now.
    if (!self)
        co_return QStringLiteral("the player is gone");
    ToneVoice *sound = voice(tone);
    if (!sound)
        co_return QStringLiteral("no audio module");
    if (status != ToneVoice::Status::ready)
        co_return QStringLiteral("the sound file could not be loaded");
    if (!sound->hasOutput())
        co_return QStringLiteral("no audio output device");

    // Every voice is stopped first, so only one tone sounds at a time.
    co_await stop();
    sound->play(volume);
    // play() may return without sound, for example when the output fails, so the state is checked
    // again here.
    if (!sound->isPlaying() || sound->status() != ToneVoice::Status::ready)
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
    // The short quiet tone plays for the unlock length. It is stopped only if the player still
    // exists, and the result is true either way.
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
    for (const HeldToneVoice &sound : m_voices) {
        if (sound)
            sound->stop();
    }
    co_return;
}
