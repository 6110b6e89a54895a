/*
 * Builds each desktop service, then registers them by plugin name so the application module can
 * reach them through the registry.
 */
#include "platform_services.h"

#include "data/keychain_secure_store.h"

std::unique_ptr<PlatformServices> createPlatformServices(QWidget *dialogParent)
{
    auto services = std::make_unique<PlatformServices>();
    services->audio = std::make_unique<QtAudioPlayback>();
    services->fileDialogs = std::make_unique<QtFileDialogs>(dialogParent);
    services->secureStore = std::make_unique<KeychainSecureStore>();
    services->urlLauncher = std::make_unique<DesktopUrlLauncher>();
    registerPlugins(*services);
    return services;
}

void registerPlugins(PlatformServices &services)
{
    PluginRegistry &registry = services.registry;
    registry.registrarFor(plugin_names::kAudioPlayback).plugin = services.audio.get();
    registry.registrarFor(plugin_names::kFileDialogs).plugin = services.fileDialogs.get();
    // The push core fills its own registrar through the exported entry, so its pointer is read
    // back from the registry afterwards; the cast is valid because that entry stores the PushCore
    // instance.
    PushCorePluginRegisterWithRegistrar(&registry.registrarFor(plugin_names::kPushCore));
    services.pushCore = static_cast<PushCore *>(registry.plugin(plugin_names::kPushCore));
    registry.registrarFor(plugin_names::kSecureStorage).plugin = services.secureStore.get();
    registry.registrarFor(plugin_names::kUrlLauncher).plugin = services.urlLauncher.get();
}
