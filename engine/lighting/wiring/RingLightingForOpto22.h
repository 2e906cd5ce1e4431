#pragma once
// The newer lighting as the OPTO22 module's ring-light switching asks for
// it: once the unified light map is loaded, the current application's
// sub-mode 0 goes to the lighting controller, and the light-mode number is
// the lighting's own. The engine program installs it.

#include "engine/machineio/links/BoardCycleLinks.h"

namespace kyv::lighting
{

class RingLightingForOpto22 final : public RingLightingLink
{
public:
    bool NewLightingModes() override;
    bool SendCurrentApplicationRing(int& application, int& subMode, int& colour) override;
    void SetCurrentLightModeNumber(int mode) override;
};

} // namespace kyv::lighting
