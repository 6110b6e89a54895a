#pragma once

#include "audio_playback.h"
#include "data/secure_store.h"
#include "file_dialogs.h"
#include "plugin_registry.h"
#include "push_core.h"
#include "url_launcher.h"

#include <memory>

class QWidget;

// The native services the program provides to the application module, created once before the
// module starts and kept until the program ends.
struct PlatformServices
{
    std::unique_ptr<AudioPlayback> audio;
    std::unique_ptr<FileDialogs> fileDialogs;
    std::unique_ptr<SecureStore> secureStore;
    std::unique_ptr<UrlLauncher> urlLauncher;
    // The push SDK's core; set when the services are registered.
    PushCore *pushCore = nullptr;
    // Every service under its registration name, in registration order.
    PluginRegistry registry;
};

// The desktop's services; the file dialogs open over the given window.
std::unique_ptr<PlatformServices> createPlatformServices(QWidget *dialogParent);

// Registers the services under their names, in the order of plugin_names::kAll; the push core
// registers itself through its exported entry.
void registerPlugins(PlatformServices &services);
