/*
 * Holds the process's one plugin table in a function-local static and lets C callers register into
 * it through the exported entries.
 */
#include "push_core.h"

PushCore &PushCore::instance()
{
    static PushCore core;
    return core;
}

void PushCore::registerPlugin(std::string name, void *plugin)
{
    m_plugins.insert_or_assign(std::move(name), plugin);
}

void *PushCore::plugin(std::string_view name) const
{
    // The transparent comparator lets find take a string_view without building a string.
    const auto found = m_plugins.find(name);
    return found == m_plugins.end() ? nullptr : found->second;
}

extern "C" {
void PushCorePluginRegisterWithRegistrar(PluginRegistrar *registrar)
{
    if (registrar)
        registrar->plugin = &PushCore::instance();
}

void PushCoreRegisterPlugin(const char *name, void *plugin)
{
    if (name)
        PushCore::instance().registerPlugin(name, plugin);
}
}
