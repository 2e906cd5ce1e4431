/*
 * Passes the machine I/O's reports on to the control object's event queue and the rails' busy
 * states. It keeps no state: the targets are looked up at each call, so reports work as soon as
 * those objects exist and are dropped, not stored, before that.
 */
#include "engine/machineio/plc/MachineIOReports.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/links/NeighbourLinks.h"
#include "engine/machineio/status/MachineBusyState.h"

namespace kyv::machineio
{

namespace
{

// Null without a control object; callers must test the result.
CTransmitQueue* EventQueue()
{
    CControl* control = TheControl();
    return control ? control->EventPump() : nullptr;
}

} // namespace

void EngineMachineIOReports::PostEvent(int kind, int value1, int value2, int value3)
{
    if (CTransmitQueue* queue = EventQueue())
        queue->PostEvent(kind, value1, value2, value3);
}

void EngineMachineIOReports::PostCycleTime(int seconds, bool rail, int inspectionTime)
{
    if (CTransmitQueue* queue = EventQueue())
        queue->PostCycleTime(seconds, rail, inspectionTime);
}

void EngineMachineIOReports::BusyStateEvent(int rail, int event)
{
    CGlobalInfo* info = TheGlobalInfo();
    // Covers both a missing information object and a rail without a busy state.
    if (MachineBusyState* state = info ? info->GetBusyState(rail) : nullptr)
        state->HandleEvent(event);
}

int EngineMachineIOReports::InspectionCycleTime()
{
    return get_inspection_cycle_time();
}

} // namespace kyv::machineio
