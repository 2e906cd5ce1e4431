/*
 * Answers calls made through link interfaces by passing them on to the global lighting functions.
 * The adapters hold no state of their own; they convert results, such as an int flag into a bool,
 * and where the interface asks for an optional they always fill it.
 */
#include "engine/lighting/wiring/LightingForOlderCode.h"

#include "engine/lighting/legacy/LightMap.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/lighting/legacy/LightingSetters.h"

namespace kyv::lighting
{

std::optional<std::string> LightingStartupForFrame::ApplicationName()
{
    return std::string(get_application_name());
}

int LightingStartupForFrame::LoadLightMap()
{
    return load_light_map();
}

std::optional<bool> LightingForBoard::IsLightTypeOne() const
{
    return is_light_type_one() != 0;
}

std::optional<int> LightingForBoard::CurrentApplication() const
{
    return get_current_application();
}

std::optional<int> LightingForBoard::SetFiducialLightingOn()
{
    // A 0 also comes back when the frame store check kept the lights from being switched.
    return set_fiducial_lighting_on();
}

std::optional<int> LightingForBoard::SetFiducialLightingOff()
{
    return set_fiducial_lighting_off();
}

std::optional<int> LightingForBoard::SetFiducialLightingAsNeeded()
{
    return set_fiducial_lighting_as_needed();
}

bool LightingForOlderImage::IsLightTypeTwo()
{
    return is_light_type_two() != 0;
}

std::optional<int> LightingForOlderImage::CurrentApplication()
{
    return get_current_application();
}

} // namespace kyv::lighting
