#pragma once

#include "platform/tone_voice.h"

#include <QString>

#include <chrono>
#include <memory>

// The tone module: the library that plays sound files (Qt Multimedia and the audio system behind
// it), kept out of the program's start and loaded when the first voice is made. It lies beside
// the program (quelmar_tones.dll on Windows, libquelmar_tones.so elsewhere); a program run from
// the build tree (tests, benchmarks) also finds it in the build folder.

// Deletes a voice of the module, which counts them.
struct ToneVoiceRelease
{
    void operator()(ToneVoice *voice) const;
};
using HeldToneVoice = std::unique_ptr<ToneVoice, ToneVoiceRelease>;

// A voice for the sound file at `source`, its Qt objects children of `owner`; none when the
// module cannot be loaded (said once in a diagnostic line).
HeldToneVoice makeToneVoice(const QUrl &source, QObject *owner);

// Lets go of the module once no voice is left and every file it was loading is loaded, waiting
// up to `wait` for the loads (events are processed meanwhile; none when zero). True when it is
// let go. With loads still under way and no wait, it is tried again as they end. Its code stays
// in memory until the process ends (Qt Multimedia's objects outlive the loop), and the next
// voice takes it up again.
bool releaseToneModule(std::chrono::milliseconds wait);
