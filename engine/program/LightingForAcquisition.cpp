/*
 * Forwards light mode reads and writes to the older lighting code, and looks up scenarios by name
 * in the lighting control's map.
 */
#include "engine/program/LightingForAcquisition.h"

#include "engine/lighting/control/LightingControl.h"
#include "engine/lighting/legacy/LightModes.h"

std::optional<int> LightModeForAcquisition::CurrentLightMode()
{
    return get_current_light_mode_number();
}

void LightModeForAcquisition::SetCurrentLightMode(int mode)
{
    set_current_light_mode_number(mode);
}

LightingScenario* LightingScenarioLookup::FindScenario(const std::string& name)
{
    const ScenarioMap& scenarios = lighting_.GetScenarios();
    const auto found = scenarios.find(name);
    // An unknown name gives null and adds no entry to the map; a found scenario stays held by its
    // map entry.
    return found == scenarios.end() ? nullptr : found->second.get();
}
