/*
 * Builds the desktop AlertPlatform from a bundled tone player, the notifier that
 * createBrowserNotifier returns, a system wake lock and the alert memory passed in.
 */
#include "ui/gate/real_alert_platform.h"

#include "platform/asset_alert_sound.h"
#include "platform/desktop_notifier.h"
#include "platform/system_wake_lock.h"

AlertPlatform realAlertPlatform(std::shared_ptr<AlertMemory> memory)
{
    AlertPlatform platform;
    platform.sound = std::make_shared<AssetAlertSound>();
    platform.notifier = createBrowserNotifier();
    platform.wakeLock = std::make_shared<SystemWakeLock>();
    platform.memory = std::move(memory);
    return platform;
}
