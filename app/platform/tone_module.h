#pragma once

#include "platform/tone_voice.h"

#include <QString>

#include <memory>

// The tone module: the library that plays sound files (Qt Multimedia and the audio system behind
// it), kept out of the program's start and loaded when the first voice is made. It lies beside
// the program (quelmar_tones.dll on Windows, libquelmar_tones.so elsewhere); a program run from
// the build tree (tests, benchmarks) also finds it in the build folder.

// A voice for the sound file at `source`, its Qt objects children of `owner`; none when the
// module cannot be loaded (said once in a diagnostic line).
std::unique_ptr<ToneVoice> makeToneVoice(const QUrl &source, QObject *owner);
