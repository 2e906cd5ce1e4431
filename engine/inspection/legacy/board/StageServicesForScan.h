#pragma once
// The XY-table code's move to a fiducial, answered by the board scan's
// fiducial location on its state; the sleeps and the stop input stay the
// table code's own.

#include "engine/machineio/links/StageServicesLink.h"

class StageServicesForScan final : public StageServicesLink
{
public:
    std::optional<int> GotoFiducial(int n) override;
};
