/*
 * Passes the frame's start-up and shut-down calls on to the older table, calibration, OPTO22,
 * alarm and process-state functions. The class holds no state of its own; what a call changes
 * lives behind the function it reaches. Many results are passed back unchanged, while calls whose
 * result is not used here return 0 or the argument they were given.
 */
#include "engine/machineio/legacy/StageStartupForFrame.h"

#include "engine/machineio/legacy/Calibration2d.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/legacy/XyTableMenu.h"
#include "engine/machineio/legacy/u500/U500Driver.h"
#include "engine/machineio/links/Opto22Link.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/machineio/status/MachineAlarms.h"
#include "engine/machineio/status/ProcessStates.h"
#include "platform/paths/Paths.h"

#include <filesystem>
#include <system_error>

int StageStartupForFrame::SetHomeStatus(int status)
{
    return set_xy_home_status(status);
}

// A marker that does not exist is no error for remove, so deleting it twice gives 0 both times; -1
// means the file system reported an error.
int StageStartupForFrame::DeleteHomedMarker()
{
    std::error_code error;
    std::filesystem::remove(kyv::paths::ToNative(xy_homed_marker_path()), error);
    return error ? -1 : 0;
}

std::optional<int> StageStartupForFrame::HomeStatus()
{
    return get_xy_home_status();
}

// The flag has no effect; xy_init_table is called the same way for each value.
int StageStartupForFrame::InitialiseTable(int /*flag*/)
{
    return xy_init_table();
}

int StageStartupForFrame::LoadParameters()
{
    return load_xy_parms();
}

int StageStartupForFrame::SaveParameters()
{
    return save_xy_parms();
}

int StageStartupForFrame::Load2dCalibration(const char* path)
{
    return load_2d_calibration(path);
}

int StageStartupForFrame::TableMenu()
{
    return xytable_menu();
}

std::optional<bool> StageStartupForFrame::TablePresent()
{
    return xy_limits_enabled() != 0;
}

int StageStartupForFrame::DisableTable()
{
    return xy_disable_table();
}

int StageStartupForFrame::SetLightingControllerPresent(int flag)
{
    set_lighting_controller_present(flag);
    return 0;
}

int StageStartupForFrame::LoadStatusBits()
{
    return load_status_bits();
}

int StageStartupForFrame::LogEvent(const char* text)
{
    return log_event(text);
}

int StageStartupForFrame::SetXyStopCheck(int bits)
{
    set_xy_stop_check(bits);
    return bits;
}

int StageStartupForFrame::SetStateOutputsEnabled(int flag)
{
    set_state_outputs_enabled(flag);
    return flag;
}

int StageStartupForFrame::SetOptoPresent(int flag)
{
    set_opto_present(flag);
    return 0;
}

int StageStartupForFrame::OptoInit()
{
    return opto_init();
}

int StageStartupForFrame::OptoAllOff()
{
    opto_all_off();
    return 0;
}

std::optional<std::string> StageStartupForFrame::StageParameterFile()
{
    // Makes a string of its own, so the caller does not depend on the driver's text.
    return std::string(u500_get_param_file());
}
