#pragma once
// The XY-table code's move to a fiducial, answered by the board scan's
// fiducial location on its state, and its sleeps, the host-aware waits; the
// stop input stays the table code's own.

#include "engine/machineio/links/StageServicesLink.h"

class StageServicesForScan final : public StageServicesLink
{
public:
    std::optional<int> GotoFiducial(int n) override;
    // The host-aware waits.
    void SleepSeconds(double seconds) override;
    void SleepMicroseconds(long long microseconds) override;
};
