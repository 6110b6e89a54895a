#pragma once

#include <QString>

#include <chrono>

// The tones of the new-request alert, each played from its own sound file.
enum class AlertTone {
    newOrder,       // a fresh request; also the test sound
    reminder,       // a request that is no longer fresh and still unanswered; also the audio unlock
    connectionLost, // the live state lost the server
};

// File name (without folder or extension) of the tone's sound.
inline QString alertToneFileName(AlertTone tone)
{
    switch (tone) {
    case AlertTone::newOrder:
        return QStringLiteral("new_order");
    case AlertTone::reminder:
        return QStringLiteral("reminder");
    case AlertTone::connectionLost:
        return QStringLiteral("connection_lost");
    }
    return {};
}

// The tone's name as diagnostic lines write it.
inline QString alertToneName(AlertTone tone)
{
    switch (tone) {
    case AlertTone::newOrder:
        return QStringLiteral("newOrder");
    case AlertTone::reminder:
        return QStringLiteral("reminder");
    case AlertTone::connectionLost:
        return QStringLiteral("connectionLost");
    }
    return {};
}

// When a pending request rings again. Constant in the program; tests pass shorter ones.
struct AlertPolicy
{
    // Least time between two rings for the same fresh request.
    std::chrono::milliseconds newOrderRepeat{std::chrono::seconds(12)};
    // How long after its creation a request counts as fresh.
    std::chrono::milliseconds freshFor{std::chrono::seconds(120)};
    // Least time between two rings for the same older request.
    std::chrono::milliseconds reminderRepeat{std::chrono::seconds(60)};
};
