// The IKT4 methods that do their work in the calling RPC thread. All but the
// two inspection-mode methods run only when admitted; those two take their
// admission themselves, as part of their work runs whether or not admitted.

#include "engine/cominterfaces/kt4/CIKT4.h"

#include "engine/cominterfaces/kt4/links/StartupLinks.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Log.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/legacy/mei/MeiDriver.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <mutex>

namespace
{

// The interface's enumerators as plain values.
enum InspectionMode : int
{
    kModeManual = 0,
    kModeAutomatic = 1,
    kModeInPassThrough = 2,
};
enum Rail : int
{
    kRailOne = 0,
    kRailTwo = 1,
    kRailBoth = 2,
};

// Machine outputs of the alarm clear that the older table names by number.
constexpr int kOutputHomeAWA = 32;
constexpr int kOutputCalibrateAWA = 33;

void WaitMilliseconds(int milliseconds)
{
    kyv::timing::SleepFor(std::chrono::milliseconds(milliseconds));
}

// The older pass-through process states: the machine holds no board for
// inspection and waits to be put back.
void ResumeWhenPassingThrough()
{
    if (is_pass_through_or_waiting_input())
        resume_waiting_for_board();
}

void SelectPassThroughRails(CBaseMachineIO* io, int rail)
{
    if (io == nullptr)
    {
        enter_pass_through();
        return;
    }
    // The outputs' raw values: false switches a pass-through rail on.
    if (rail == kRailOne || rail == kRailBoth)
        io->SetOutput(plc::outPassthruRail1, false);
    if (rail == kRailTwo || rail == kRailBoth)
        io->SetOutput(plc::outPassthruRail2, false);
}

void ResetEmergencyStopOutputs(CBaseMachineIO& io)
{
    io.SetOutput(plc::outEmergencyStopReset, false);
    clear_dac();
    WaitMilliseconds(500);
    io.SetOutput(plc::outEmergencyStopReset, true);
    if (io.GetOutput(plc::outEnableAWA) == 0)
    {
        io.SetOutput(kOutputHomeAWA, true);
        io.SetOutput(kOutputCalibrateAWA, true);
        io.SetOutput(plc::outMoveAWA, true);
    }
}

} // namespace

int CIKT4::SetInspectionMode(int mode, int rail, CRequestGuard& admission)
{
    board_layout_writer_link().UpdateWhenNoLayoutYet();
    if (admission.Acquire())
    {
        CBaseMachineIO* io = engine_machine_io();
        switch (mode)
        {
        case kModeManual:
            if (set_passthrough_outputs() == 0)
                ResumeWhenPassingThrough();
            set_soft_stop_option(0);
            request_soft_stop();
            break;
        case kModeAutomatic:
            set_passthrough_outputs();
            resume_waiting_for_board();
            set_soft_stop_option(1);
            break;
        case kModeInPassThrough:
            SelectPassThroughRails(io, rail);
            set_soft_stop_option(0);
            break;
        default:
            break;
        }
        admission.Release();
    }
    // Asked also when refused: the GUI learns the inputs again either way.
    if (CBaseMachineIO* io = engine_machine_io())
        io->RequestInputRefresh();
    return 0;
}

int CIKT4::SetInspectionModeOpto(int mode, CRequestGuard& admission)
{
    board_layout_writer_link().UpdateWhenNoLayoutYet();
    if (!admission.Acquire())
        return 0;
    switch (mode)
    {
    case kModeManual:
        ResumeWhenPassingThrough();
        request_soft_stop();
        break;
    case kModeAutomatic:
        resume_waiting_for_board();
        break;
    case kModeInPassThrough:
        enter_pass_through();
        break;
    default:
        break;
    }
    return 0;
}

int CIKT4::ClearAlarm()
{
    if (CBaseMachineIO* io = engine_machine_io())
        ResetEmergencyStopOutputs(*io);
    else
    {
        reset_relay(1);
        WaitMilliseconds(500);
        reset_relay(0);
    }
    LogMessage("IKT4::ConfirmAlarmClear", "RESET ESTOP", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "Just calling ConfirmAlarmClear from Control ...");
    WaitMilliseconds(1000);
    Control()->SystemState().ConfirmCriticalAlarmClear();
    return 0;
}

int CIKT4::GetSystemState(int* state)
{
    if (state != nullptr)
        *state = Control()->SystemState().GetState();
    return 0;
}

int CIKT4::GetSystemInformation()
{
    write_about_file();
    return 0;
}

int CIKT4::SetMessagePipeAsActive()
{
    // Two GUIs may call at once: the event goes once. It is raised after
    // the activation lock is left: its sinks may call back into the engine.
    static std::mutex activation;
    {
        std::lock_guard lock(activation);
        CEngineMessagePipe* pipe = TheMessagePipe();
        if (pipe == nullptr || pipe->IsActive())
            return 0;
        pipe->SetActive(true);
    }
    engine_event_link().SendEngineEvent(kEventActionVbActive);
    return 0;
}

int CIKT4::GetApplicationMode(int* mode)
{
    if (mode != nullptr)
        *mode = get_current_application();
    return 0;
}

int CIKT4::SetApplicationMode(int mode)
{
    // Stored as given: every reader of the value bounds it.
    current_application = mode;
    return 0;
}

int CIKT4::MessagePipeResponse(int response)
{
    if (CEngineMessagePipe* pipe = TheMessagePipe())
        pipe->SetResponse(response);
    return 0;
}

int CIKT4::MessagePipeBigResponse(int response)
{
    if (CEngineMessagePipe* pipe = TheMessagePipe())
        pipe->SetBigResponse(response);
    return 0;
}
