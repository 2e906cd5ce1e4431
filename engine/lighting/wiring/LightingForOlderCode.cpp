#include "engine/lighting/wiring/LightingForOlderCode.h"

#include "engine/lighting/legacy/LightMap.h"
#include "engine/lighting/legacy/LightModes.h"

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

bool LightingForOlderImage::IsLightTypeTwo()
{
    return is_light_type_two() != 0;
}

std::optional<int> LightingForOlderImage::CurrentApplication()
{
    return get_current_application();
}
