#pragma once

// The program's record of the native services it registers for the application module. Plain
// C++: the push core's exported entries take a registrar from code that knows nothing of Qt.

#include <array>
#include <deque>
#include <string>
#include <string_view>

// One service's registration: its name and the object it registered, none until it did.
struct PluginRegistrar
{
    std::string name;
    void *plugin = nullptr;
};

// Registration names, in registration order (which is also their alphabetical order).
namespace plugin_names {
inline constexpr std::string_view kAudioPlayback = "AudioPlaybackPlugin";
inline constexpr std::string_view kFileDialogs = "FileDialogsPlugin";
inline constexpr std::string_view kPushCore = "PushCorePlugin";
inline constexpr std::string_view kSecureStorage = "SecureStoragePlugin";
inline constexpr std::string_view kUrlLauncher = "UrlLauncherPlugin";
inline constexpr std::array<std::string_view, 5> kAll{kAudioPlayback, kFileDialogs, kPushCore,
                                                      kSecureStorage, kUrlLauncher};
} // namespace plugin_names

class PluginRegistry
{
public:
    // The registrar of a name: made at the first request, the same one afterwards.
    PluginRegistrar &registrarFor(std::string_view name);
    // The object registered under a name; none for an unknown name.
    void *plugin(std::string_view name) const;
    // Every registrar, in the order of first request.
    const std::deque<PluginRegistrar> &registrars() const { return m_registrars; }

private:
    // A deque keeps handed-out references valid as it grows.
    std::deque<PluginRegistrar> m_registrars;
};
