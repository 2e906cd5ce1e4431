/*
 * Answers a change of the PLC inputs by first passing the alarm bits to the system state and then,
 * if they are zero and a board is waiting, requesting an inspection. The result tells the caller
 * whether it is done: it is false only when a start was due and not admitted.
 */
#include "engine/machineio/status/InputChangeHandler.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/InterfaceImplBase.h"
#include "engine/frame/control/SystemState.h"
#include "engine/machineio/status/MachineAlarms.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"

#include <memory>

bool CInputChangeHandler::OnInputChange(CBaseMachineIO& machineIO)
{
    const int alarms = read_machine_alarm_inputs(machineIO);
    CSystemState* systemState = TheSystemState();
    if (systemState)
        systemState->RaiseCriticalAlarm(alarms);
    if (is_any_rail_busy() && alarms == 0 && systemState &&
        systemState->GetState() == kStateWaitingForBoard && !soft_stop_requested())
    {
        CControl* control = TheControl();
        // A missing control object, or an interface of another type, leaves this null and is
        // answered like a refused start.
        auto* kt4 = control
                        ? dynamic_cast<kyv::frame::EngineStartedRequests*>(control->GetInterface(0))
                        : nullptr;
        int requestId = -1;
        if (!kt4 || kt4->StartInspectBoardOnArrival(&requestId) != CControl::kAdmitted)
            return false;
    }
    return true;
}

bool install_input_change_handler(CBaseMachineIO& machineIO)
{
    return machineIO.SetInputChangeHandler(std::make_unique<CInputChangeHandler>());
}
