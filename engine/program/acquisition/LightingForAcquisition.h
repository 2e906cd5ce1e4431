#pragma once
// The image sources' light mode: the older code's current light mode, which
// a 2-D snap sets to 0 and puts back. (The scenarios that channels name are
// the acquisition's own LightingScenarioLookup.)

#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/acquisition/methods/LightingScenarioLookup.h"

class LightModeForAcquisition final : public LightModeLink
{
public:
    std::optional<int> CurrentLightMode() override;
    // Stores the mode; the frame store switches its lights when it starts
    // the frame.
    void SetCurrentLightMode(int mode) override;
};
