#pragma once

// The push SDK's core on this platform. The push transport is inert on the desktop, so the core
// only keeps the SDK's table of plugins by name, which other push plugin libraries look up
// through the program's exported entries. Plain C++, like the registry it registers with.

#include "plugin_registry.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

#if defined(_WIN32)
#define QUELMAR_EXPORT __declspec(dllexport)
#else
#define QUELMAR_EXPORT __attribute__((visibility("default")))
#endif

class PushCore
{
public:
    // The one core of the process: plugin libraries reach it without any context.
    static PushCore &instance();

    // Records a plugin under a name; a later one under the same name takes its place.
    void registerPlugin(std::string name, void *plugin);
    // The plugin recorded under a name; none for an unknown name.
    void *plugin(std::string_view name) const;

private:
    std::map<std::string, void *, std::less<>> m_plugins;
};

extern "C" {
// The core plugin's registration entry: registers the core under the registrar it is given.
QUELMAR_EXPORT void PushCorePluginRegisterWithRegistrar(PluginRegistrar *registrar);
// Records another push plugin under its name for later lookup. A null name is ignored.
QUELMAR_EXPORT void PushCoreRegisterPlugin(const char *name, void *plugin);
}
