#pragma once

#include "platform/tone_module.h"

#include <QObject>
#include <QUrl>

#include <memory>

// Plays one sound file at a time, once, at a volume from 0 to 1; the alert tones are built on it.
class AudioPlayback
{
public:
    virtual ~AudioPlayback() = default;
    // Starts the sound; a sound that is still playing stops first.
    virtual void play(const QUrl &source, double volume) = 0;
    virtual void stop() = 0;
    // True once the current sound turned out not to play (missing file, no audio device).
    virtual bool failed() const = 0;
};

// The audio system (the tone module) is first loaded by the first sound, not when this is made.
class QtAudioPlayback : public AudioPlayback
{
public:
    // The sound is released when the program quits, before its loop returns (its load waited
    // for, the module let go), as the alert tones are.
    QtAudioPlayback();
    ~QtAudioPlayback() override;
    void play(const QUrl &source, double volume) override;
    void stop() override;
    bool failed() const override;

private:
    QUrl m_source;
    // None until the first sound, and when the tone module cannot be loaded.
    HeldToneVoice m_voice;
    bool m_released = false;
    QObject m_quitContext;
};
