/*
 * Supplies the MEI controller's operations to the shared stage code, nearly all by passing the
 * call straight to the driver function and handing back its result. Set-up reads the motion
 * settings, homes Z and fetches the counts per micron, and the scan start adds the scan direction.
 */
#include "engine/acquisition/stage/MEIStageControl.h"

#include "engine/acquisition/stage/ScanSense.h"
#include "engine/frame/config/InspUnitConfigSettings.h"
#include "engine/machineio/legacy/mei/MeiDriver.h"

MEIStageControl::MEIStageControl() : DriverStageControl("MEIStageControl")
{
    MEI_open_log();
}

// Release stops the stage through this class's Driver functions, so it is called here: in the base
// destructor those overrides would no longer exist.
MEIStageControl::~MEIStageControl()
{
    MEI_close_log();
    Release();
}

bool MEIStageControl::InitialiseDriver(ConfigSectionPtr section)
{
    const MotionControlSettings settings = ReadMotionControlSettings(section);
    m_motionStep = settings.meiMotionStep;
    // The home position is handed over before the homing that follows it.
    MEI_set_z_home_position(settings.meiZAxisHomePosition);
    MEI_home_z();
    m_countsPerMicron = MEI_get_counts_per_micron();
    return true;
}

int MEIStageControl::DriverHome(int axisMask)
{
    return MEI_home(axisMask);
}

int MEIStageControl::DriverEnable(bool on)
{
    return MEI_enable_retry(on ? 1 : 0);
}

int MEIStageControl::DriverMoveZ(int z)
{
    return MEI_z_moveabs(z);
}

int MEIStageControl::DriverStop()
{
    return MEI_abort_motion();
}

int MEIStageControl::DriverWait()
{
    return MEI_wait();
}

int MEIStageControl::DriverPosition(int& x, int& y)
{
    return MEI_get_position(&x, &y);
}

int MEIStageControl::DriverPush(double ax, double ay, int vx, int vy)
{
    return MEI_push_acc_vel(ax, ay, vx, vy);
}

int MEIStageControl::DriverPop()
{
    return MEI_pop_acc_vel();
}

bool MEIStageControl::StartScan(int x, int y, int speed, bool finish)
{
    // Set before the move starts, so that the direction flag already fits the scan: a nonzero
    // negative sense gives 0, otherwise 1.
    scan_forward = theScanSenseNegative.load() != 0 ? 0 : 1;
    return DriverStageControl::StartScan(x, y, speed, finish);
}
