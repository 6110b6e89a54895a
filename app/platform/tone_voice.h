#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

// One sound file that plays once at a time on the default audio output: all the tone players
// need of the audio system. Voices are made by the tone module (tone_module.h), a library of its
// own that is loaded when the first voice is wanted, so that the audio system's libraries stay
// out of the program's start.
class ToneVoice
{
public:
    enum class Status { loading, ready, error };

    virtual ~ToneVoice() = default;

    virtual Status status() const = 0;
    // Runs `changed` at each change of status while `context` lives.
    virtual void watchStatus(QObject *context, std::function<void()> changed) = 0;
    // Whether the system has an audio output to play on.
    virtual bool hasOutput() const = 0;
    // Plays from the start on the default output at `volume` (0 to 1); a voice still loading
    // plays once it has loaded.
    virtual void play(float volume) = 0;
    virtual bool isPlaying() const = 0;
    virtual void stop() = 0;
};

// The module's one entry, resolved by this name: a voice for the sound file at `source`, its Qt
// objects children of `owner`.
using MakeToneVoice = ToneVoice *(*)(const QUrl &source, QObject *owner);
inline constexpr char kMakeToneVoiceEntry[] = "quelmar_make_tone_voice";
// And its other: whether every file that a voice gone meanwhile was loading is loaded (or failed),
// waiting up to `waitMs` for it with the events processed; until then the module must stay.
using SettleTones = bool (*)(int waitMs);
inline constexpr char kSettleTonesEntry[] = "quelmar_settle_tones";
