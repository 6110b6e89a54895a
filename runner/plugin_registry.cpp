/*
 * Keeps registrars in a deque that is searched linearly by name and grows by one at each new name.
 */
#include "plugin_registry.h"

#include <algorithm>

PluginRegistrar &PluginRegistry::registrarFor(std::string_view name)
{
    const auto found = std::find_if(m_registrars.begin(), m_registrars.end(),
                                    [&](const PluginRegistrar &r) { return r.name == name; });
    if (found != m_registrars.end())
        return *found;
    // A new registrar starts with no plugin; adding at the end of a deque leaves earlier
    // references valid.
    return m_registrars.emplace_back(PluginRegistrar{std::string(name), nullptr});
}

void *PluginRegistry::plugin(std::string_view name) const
{
    const auto found = std::find_if(m_registrars.begin(), m_registrars.end(),
                                    [&](const PluginRegistrar &r) { return r.name == name; });
    return found == m_registrars.end() ? nullptr : found->plugin;
}
