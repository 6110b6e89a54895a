#pragma once

#include "state/alert_platform.h"

#include <memory>

// The alert devices of the desktop: the tone player, the notifier of the run (inert in test
// mode), the screen wake lock, the given memory, the 12 s / 120 s / 60 s policy and a 1 s tick.
AlertPlatform realAlertPlatform(std::shared_ptr<AlertMemory> memory);
