#pragma once

#include "domain/alert_memory.h"
#include "domain/alert_policy.h"
#include "state/alert_devices.h"

#include <chrono>
#include <memory>

// The alert devices of the run, built once at start-up. The memory is shared with the live
// state of each session.
struct AlertPlatform
{
    std::shared_ptr<AlertSound> sound;
    std::shared_ptr<BrowserNotifier> notifier;
    std::shared_ptr<ScreenWakeLock> wakeLock;
    std::shared_ptr<AlertMemory> memory;
    AlertPolicy policy;
    // Period of the ring check.
    std::chrono::milliseconds tick{std::chrono::seconds(1)};
};
