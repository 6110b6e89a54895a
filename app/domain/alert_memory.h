#pragma once

#include <QString>

// What the client remembers, across restarts, of the requests it alerted for: per request id
// the time of its first alert and whether it was silenced.
class AlertMemory
{
public:
    virtual ~AlertMemory() = default;

    // An entry exists and it is silenced.
    virtual bool isMuted(const QString &id) const = 0;
    // An entry exists.
    virtual bool wasNotified(const QString &id) const = 0;
    // Adds an unsilenced entry stamped now unless one exists; then saves.
    virtual void markNotified(const QString &id) = 0;
    // Silences the entry, keeping its time (now when there was none); then saves.
    virtual void mute(const QString &id) = 0;
};
