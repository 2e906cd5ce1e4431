#pragma once
// The lighting scenarios that acquisition channels name, answered from a
// lighting control's scenarios by exact name.

#include "engine/acquisition/methods/AcquisitionMethods.h"

class LightingControlBase;

class LightingScenarioLookup final : public ScenarioLookup
{
public:
    // The control is not owned and outlives the lookup.
    explicit LightingScenarioLookup(const LightingControlBase& lighting) : lighting_(lighting) {}
    LightingScenario* FindScenario(const std::string& name) override;

private:
    const LightingControlBase& lighting_;
};
