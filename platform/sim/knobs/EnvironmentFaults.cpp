/*
 * Picks one device's settings out of the environment variable and keeps refusal texts per device.
 * EnvironmentFaultsOf splits the list and rebuilds the matching entries without their device
 * prefix. The two error functions share one map, which they reach under one mutex.
 */
#include "platform/sim/knobs/EnvironmentFaults.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace kyv::sim
{

namespace
{

std::mutex theErrorsMutex;

std::map<std::string, std::string, std::less<>>& TheErrors()
{
    static std::map<std::string, std::string, std::less<>> errors;
    return errors;
}

} // namespace

std::optional<DeviceKnobSetting> SplitDeviceKnobSetting(std::string_view text)
{
    const std::optional<KnobSetting> setting = SplitKnobSetting(text);
    if (!setting)
        return std::nullopt;
    const auto dot = setting->name.find('.');
    // The first dot divides, so "a.b.c=1" gives device a and knob b.c; an empty side is refused.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == setting->name.size())
        return std::nullopt;
    return DeviceKnobSetting{setting->name.substr(0, dot), setting->name.substr(dot + 1),
                             setting->value};
}

std::string EnvironmentFaultsOf(std::string_view device)
{
    const char* list = std::getenv(kFaultsVariable);
    if (list == nullptr)
        return {};
    std::string own;
    for (std::string_view text : SplitKnobSettings(list))
    {
        const std::optional<DeviceKnobSetting> setting = SplitDeviceKnobSetting(text);
        // Malformed entries are dropped here without an error text.
        if (!setting || setting->device != device)
            continue;
        own += std::string(setting->knob) + "=" + std::string(setting->value) + ";";
    }
    return own;
}

std::string EnvironmentFaultError(std::string_view device)
{
    std::lock_guard lock(theErrorsMutex);
    const auto found = TheErrors().find(device);
    return found == TheErrors().end() ? std::string() : found->second;
}

void SetEnvironmentFaultError(std::string_view device, std::string error)
{
    std::lock_guard lock(theErrorsMutex);
    // Overwrites the earlier text, so an empty error clears what a previous power-on left.
    TheErrors()[std::string(device)] = std::move(error);
}

} // namespace kyv::sim
