#pragma once
// The stage code's view of the control object once it exists: the emergency
// stop and the kill request are read from the control object's own events
// rather than opened by name for every question. Without a control object
// it answers as the default link does.

#include "engine/machineio/links/MachineControlLink.h"

namespace kyv::machineio
{

class ControlMachineControlLink final : public MachineControlLink
{
public:
    bool EmergencyStopActive() override;
    bool KillRequested() override;
};

} // namespace kyv::machineio
