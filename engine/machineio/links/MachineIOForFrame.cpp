/*
 * Turns the frame's virtual calls into calls on the machine I/O: its free functions, the installed
 * OPTO22 link and the machine I/O object. The two classes keep no state, so what they report and
 * change lives behind those calls. Commands on the stage side that have no result of their own
 * return 0, which still counts as an answer because an empty optional is something different.
 */
#include "engine/machineio/links/MachineIOForFrame.h"

#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/links/Opto22Link.h"
#include "engine/machineio/status/MachineAlarms.h"
#include "engine/machineio/status/ProcessStates.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

namespace kyv::machineio
{

int MachineLinkForControl::MachineAlarmBits()
{
    return get_machine_alarm_bits();
}

bool MachineLinkForControl::IoModulePresent()
{
    // The default OPTO22 link answers false here, so the module counts as absent until a link that
    // reports itself configured is installed.
    return opto22_link().Configured();
}

void MachineLinkForControl::SetOutputBaseState(int bits)
{
    opto_set_base_state(bits);
}

void MachineLinkForControl::SetProcessStateOutputs(int processState)
{
    set_state_outputs_by_status(processState);
}

void MachineLinkForControl::SetBoardStateBits(int bits)
{
    opto22_link().SetStateBits(bits);
}

void MachineLinkForControl::MaskBoardStateBits(int mask)
{
    opto22_link().MaskStateBits(mask);
}

bool MachineLinkForControl::SoftStopRequested()
{
    // Any nonzero answer counts as a request, not just 1.
    return soft_stop_requested() != 0;
}

bool MachineLinkForControl::IsAnyRailBusy()
{
    return is_any_rail_busy() != 0;
}

void MachineLinkForControl::SetStatusErrorOnBoard()
{
    set_status_error_on_board();
}

void MachineLinkForControl::SetStatusMachineInUse()
{
    set_status_machine_in_use();
}

void MachineLinkForControl::SetOutputPendingFlag()
{
    opto22_link().SetOutputPendingFlag();
}

void MachineLinkForControl::RequestInputRefresh()
{
    // Without a machine I/O object the request is dropped, not kept for later.
    if (CBaseMachineIO* io = engine_machine_io())
        io->RequestInputRefresh();
}

// One counter: go_home notices an emergency stop entered while it homes.
int MachineLinkForControl::EmergencyStopCount()
{
    return get_xy_estop_count();
}

void MachineLinkForControl::SetEmergencyStopCount(int count)
{
    set_xy_estop_count(count);
}

int MachineLinkForControl::HomeStatus()
{
    return get_xy_home_status();
}

void MachineLinkForControl::DisableTable()
{
    xy_disable_table();
}

void MachineLinkForControl::InitialiseTable()
{
    xy_init_table();
}

void MachineLinkForControl::ApplyAccelerations()
{
    // The same call ends ReinitialiseTable, so a change to it affects both paths.
    xy_apply_speeds();
}

void MachineLinkForControl::NoteMachineError()
{
    note_machine_error();
}

std::optional<int> StageLinkForFrame::Location(int* x, int* y)
{
    return xy_location(x, y);
}

std::optional<int> StageLinkForFrame::Origin(int* x, int* y)
{
    return get_xy_origin(x, y);
}

std::optional<int> StageLinkForFrame::PrepareLoadView()
{
    // The clear has to come before the cross-hair, or it would wipe the mark just drawn.
    clear_screen();
    show_centre_crosshair();
    ip_check_frame_store(0);
    return 0;
}

std::optional<int> StageLinkForFrame::MoveAbsolute(int x, int y)
{
    return xy_move_abs(x, y);
}

std::optional<int> StageLinkForFrame::WaitForTable()
{
    return wait_xytable();
}

std::optional<int> StageLinkForFrame::ReinitialiseTable()
{
    xy_reinit(1);
    // The answer is xy_init's alone. It is held in a variable because the speeds must be applied
    // after initialising, and they are applied whatever xy_init returned.
    const int initialised = xy_init();
    xy_apply_speeds();
    return initialised;
}

std::optional<int> StageLinkForFrame::Disable()
{
    return xy_disable();
}

std::optional<int> StageLinkForFrame::LogEvent(const std::string& text)
{
    // The text is passed as a C string, so it ends at the first zero character.
    return log_event(text.c_str());
}

std::optional<int> StageLinkForFrame::SetStatus(int status)
{
    report_process_state(status);
    return 0;
}

std::optional<int> StageLinkForFrame::ResetOutputsAfterBoard()
{
    opto_reset_outputs();
    return 0;
}

std::optional<int> StageLinkForFrame::SetOutputBaseState(int state)
{
    // Both links reach the same base state through this function, so a later call from either one
    // replaces the earlier value.
    opto_set_base_state(state);
    return 0;
}

void StageLinkForFrame::ClearSoftStop()
{
    clear_soft_stop();
}

} // namespace kyv::machineio
