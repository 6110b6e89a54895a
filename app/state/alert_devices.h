#pragma once

#include "domain/alert_policy.h"

#include <QCoro/QCoroTask>
#include <QString>

// The devices the alert controller drives. None of them throws: a device that fails reports it
// through its result and writes its own diagnostic line.

class AlertSound
{
public:
    virtual ~AlertSound() = default;
    // Right after a user's click: whether sound can be played.
    virtual QCoro::Task<bool> unlock() = 0;
    // Whether the tone started; completes once playback has begun, not when it ends.
    virtual QCoro::Task<bool> play(AlertTone tone) = 0;
    virtual QCoro::Task<> stop() = 0;
};

class BrowserNotifier
{
public:
    virtual ~BrowserNotifier() = default;
    // "granted" for the desktop notifier, "unsupported" for the inert one.
    virtual QString permission() const = 0;
    // The new permission text.
    virtual QCoro::Task<QString> requestPermission() = 0;
    virtual void show(const QString &body, const QString &title) = 0;
    // Whether a permission request is to be made.
    virtual bool supported() const = 0;
};

class ScreenWakeLock
{
public:
    virtual ~ScreenWakeLock() = default;
    virtual QCoro::Task<> enable() = 0;
    virtual QCoro::Task<> disable() = 0;
};
