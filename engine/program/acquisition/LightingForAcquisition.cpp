/*
 * Reads and writes the light mode through the older lighting code and keeps no copy that could go
 * stale.
 */
#include "engine/program/acquisition/LightingForAcquisition.h"

#include "engine/lighting/legacy/LightModes.h"

std::optional<int> LightModeForAcquisition::CurrentLightMode()
{
    return get_current_light_mode_number();
}

void LightModeForAcquisition::SetCurrentLightMode(int mode)
{
    set_current_light_mode_number(mode);
}
