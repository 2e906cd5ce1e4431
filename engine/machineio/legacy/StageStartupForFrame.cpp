#include "engine/machineio/legacy/StageStartupForFrame.h"

#include "engine/machineio/legacy/Calibration2d.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyHoming.h"

int StageStartupForFrame::SetHomeStatus(int status)
{
    return set_xy_home_status(status);
}

std::optional<int> StageStartupForFrame::HomeStatus()
{
    return get_xy_home_status();
}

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

int StageStartupForFrame::DisableTable()
{
    return xy_disable_table();
}
