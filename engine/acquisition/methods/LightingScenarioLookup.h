#pragma once
// The lighting scenarios that acquisition channels name, answered from a
// lighting control's scenarios by exact name.

#include "engine/acquisition/methods/AcquisitionMethods.h"

namespace kyv::lighting
{
class LightingControlBase;
}

class LightingScenarioLookup final : public ScenarioLookup
{
public:
    // The control is not owned and outlives the lookup.
    explicit LightingScenarioLookup(const kyv::lighting::LightingControlBase& lighting)
        : lighting_(lighting)
    {
    }
    LightingScenario* FindScenario(const std::string& name) override;

private:
    const kyv::lighting::LightingControlBase& lighting_;
};
