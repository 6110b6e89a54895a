#pragma once

#include "platform/tone_module.h"
#include "state/alert_devices.h"

#include <QObject>
#include <QUrl>

#include <array>
#include <chrono>
#include <memory>
#include <optional>

// Plays the alert tones from the application's sound files. Each tone is loaded once, so a ring
// starts at once; the audio system (the tone module) is first loaded by prepare() or by the first
// ring, not when this is made (it costs the program's start a good share of its first frame). A
// missing audio device or module, or a file that does not load, makes unlock and play give false
// with one diagnostic line; nothing is thrown.
class AssetAlertSound : public QObject, public AlertSound
{
    Q_OBJECT
public:
    // The tones are read from `folder` + file name + ".wav" (the compiled-in sounds by default).
    explicit AssetAlertSound(
        QUrl folder = defaultFolder(),
        std::chrono::milliseconds unlockLength = std::chrono::milliseconds(450),
        std::chrono::milliseconds loadLimit = std::chrono::seconds(3), QObject *parent = nullptr);
    ~AssetAlertSound() override;

    static QUrl defaultFolder();
    static QUrl toneAsset(AlertTone tone, const QUrl &folder = defaultFolder());

    // Loads the tones now (once). When the program quits (before its loop returns) the tones are
    // released, their loads waited for (up to the load limit) and the module let go: nothing
    // is left for the end of the process to wait on.
    void prepare();
    // That release: the tones are gone for good.
    void release();

    QCoro::Task<bool> unlock() override;
    QCoro::Task<bool> play(AlertTone tone) override;
    QCoro::Task<> stop() override;

    // Waits until the tone's file has loaded (or failed, or the load limit passed).
    QCoro::Task<ToneVoice::Status> loaded(AlertTone tone);

private:
    // Starts the tone; the reason when it cannot.
    QCoro::Task<std::optional<QString>> start(AlertTone tone, float volume);
    // None when the tone module cannot be loaded.
    ToneVoice *voice(AlertTone tone)
    {
        prepare();
        return m_voices[size_t(tone)].get();
    }

    QUrl m_folder;
    bool m_prepared = false;
    bool m_released = false;
    std::array<HeldToneVoice, 3> m_voices;
    std::chrono::milliseconds m_unlockLength;
    std::chrono::milliseconds m_loadLimit;
};
