/*
 * Fetches the control object afresh for each question and reads its event directly, leaving the
 * base class to look the event up by name when TheControl() returns null.
 */
#include "engine/machineio/links/ControlMachineControlLink.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"

namespace kyv::machineio
{

bool ControlMachineControlLink::EmergencyStopActive()
{
    CControl* control = TheControl();
    if (!control)
        return MachineControlLink::EmergencyStopActive();
    // The event is signalled while there is no emergency stop.
    return !control->SystemState().EmergencyStopEvent().IsSet();
}

bool ControlMachineControlLink::KillRequested()
{
    CControl* control = TheControl();
    if (!control)
        return MachineControlLink::KillRequested();
    return control->KillRequestEvent().IsSet();
}

} // namespace kyv::machineio
