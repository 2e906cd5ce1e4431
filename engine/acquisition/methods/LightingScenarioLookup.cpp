/*
 * Looks a scenario up in the lighting control's map on every call; the caller gets a borrowed
 * pointer.
 */
#include "engine/acquisition/methods/LightingScenarioLookup.h"

#include "engine/lighting/control/LightingControl.h"

LightingScenario* LightingScenarioLookup::FindScenario(const std::string& name)
{
    const ScenarioMap& scenarios = lighting_.GetScenarios();
    const auto found = scenarios.find(name);
    return found == scenarios.end() ? nullptr : found->second.get();
}
