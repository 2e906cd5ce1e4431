/*
 * Keeps one current device name in the older results module and applies a single length rule to
 * names. Reads return a copy made under the module's lock, and a new name is tested before that
 * lock is taken.
 */
#include "engine/cominterfaces/aof/CurrentDevice.h"

#include "engine/frame/log/Log.h"
#include "engine/results/legacy/module/ResultsModule.h"

using kyv::results::ResultsModuleState;

std::string current_device_name()
{
    return older_results_module().With([](ResultsModuleState& s)
                                       { return s.locations.currentName; });
}

bool fits_device_name_field(const std::string& name, const char* caller)
{
    // A name of 51 characters passes and one of 52 is refused.
    if (name.size() < kCurrentDeviceNameRoom)
        return true;
    LogMessage(caller, "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "refused: a device name of %zu characters (at most %zu)", name.size(),
               kCurrentDeviceNameRoom - 1);
    return false;
}

bool set_current_device_name(const std::string& name, const char* caller)
{
    if (!fits_device_name_field(name, caller))
        return false;
    older_results_module().With([&](ResultsModuleState& s) { s.locations.currentName = name; });
    return true;
}

// The result is not length-checked here, so callers that need the limit must test it themselves.
std::string named_or_current_device(const std::string& name)
{
    return name.empty() ? current_device_name() : name;
}
