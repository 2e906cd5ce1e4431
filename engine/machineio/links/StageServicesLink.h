#pragma once
// What the older XY-table code needs of subsystems above it: the inspection
// run's move to a fiducial and its GEM-aware sleeps, and the machine-I/O
// stop input. The owning subsystem derives and installs its own link; until
// then a fiducial move is not available (empty, and logged) and sleeps run on
// the engine's clock (what the GEM-aware sleep does without a GEM link); the
// stop input is the machine I/O's own "xy_stop" check (xy_stop_clear).

#include "engine/frame/links/LinkSlot.h"

#include <optional>

class StageServicesLink
{
public:
    virtual ~StageServicesLink() = default;

    // Moves the table to fiducial n of the current panel; -1 when refused.
    virtual std::optional<int> GotoFiducial(int n);
    virtual void SleepSeconds(double seconds);
    virtual void SleepMicroseconds(long long microseconds);
    // False while the machine's stop input forbids moving the table.
    virtual bool StopInputClear();
};

StageServicesLink& stage_services_link();
LinkInstallation<StageServicesLink> install_stage_services_link(StageServicesLink& link);
