#pragma once
// The image sources' lighting: the older code's current light mode, which a
// 2-D snap sets to 0 and puts back, and the lighting scenarios of the
// lighting control that acquisition channels name. Here, where the
// acquisition and the lighting meet, so that neither library includes the
// other.

#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/acquisition/methods/AcquisitionMethods.h"

class LightingControlBase;

class LightModeForAcquisition final : public LightModeLink
{
public:
    std::optional<int> CurrentLightMode() override;
    // Stores the mode; the frame store switches its lights when it starts
    // the frame.
    void SetCurrentLightMode(int mode) override;
};

class LightingScenarioLookup final : public ScenarioLookup
{
public:
    // The control is not owned and outlives the lookup.
    explicit LightingScenarioLookup(const LightingControlBase& lighting) : lighting_(lighting) {}
    LightingScenario* FindScenario(const std::string& name) override;

private:
    const LightingControlBase& lighting_;
};
