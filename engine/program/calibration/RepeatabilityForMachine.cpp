/*
 * Carries out the steps of the repeatability study on the machine, mostly by passing each call
 * straight to the table, fiducial, console or camera-setting function. The fiducial methods work
 * on the scan context's shared fiducial state, whose settings FiducialControl() also reads. Moving
 * the table and waiting for it are separate calls, so the order of the two rests with the caller.
 */
#include "engine/program/calibration/RepeatabilityForMachine.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/image/legacy/OlderConsoleTools.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/board/HostAwareWaits.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"
#include "engine/paste/calibration/Scales.h"

namespace
{
constexpr int kLaser1Output = 7;
constexpr int kLaser2Output = 8;
// Room for the speeds text: two velocities and two acceleration texts of the
// table settings' size.
constexpr int kXySettingsChars = 256;
} // namespace

void RepeatabilityForMachine::LasersOn()
{
    // Without machine I/O neither laser is switched and the caller is not told. The class has no
    // counterpart that switches them off.
    if (CBaseMachineIO* io = engine_machine_io())
    {
        io->SetOutput(kLaser1Output, true);
        io->SetOutput(kLaser2Output, true);
    }
}

void RepeatabilityForMachine::PauseMicroseconds(long long microseconds)
{
    // The unit is microseconds, so half a second is 500000.
    gem_aware_sleep_microseconds(microseconds);
}

void RepeatabilityForMachine::GotoFiducial1()
{
    goto_fid(scan_context().fiducials, 1);
}

void RepeatabilityForMachine::WaitForTable()
{
    wait_xytable();
}

void RepeatabilityForMachine::MoveTableBy(int dx, int dy)
{
    delta_xytable(dx, dy);
}

void RepeatabilityForMachine::TakeFiducial1(const std::string& remark)
{
    seta_fid(scan_context().fiducials, 1, remark.c_str());
}

void RepeatabilityForMachine::ShowCentreCrosshair()
{
    show_centre_crosshair_only();
}

int RepeatabilityForMachine::PromptInt(const std::string& prompt, int current)
{
    // The prompt works on a copy that starts at the current value; if it leaves the copy
    // untouched, that same value comes back.
    int value = current;
    prompt_int(prompt.c_str(), &value);
    return value;
}

void RepeatabilityForMachine::PromptTwoInts(const std::string& prompt, int& first, int& second)
{
    // Unlike PromptInt(), this hands over the caller's own variables, so they should hold their
    // present values beforehand and may be changed in place.
    prompt_two_ints(prompt.c_str(), &first, &second);
}

void RepeatabilityForMachine::SetXySpeeds(double xAcceleration, double yAcceleration, int xVelocity,
                                          int yVelocity)
{
    // Accelerations come before velocities. Numbers convert silently between double and int, so
    // arguments given in the wrong order would still compile.
    xy_set_speeds(xAcceleration, yAcceleration, xVelocity, yVelocity);
}

void RepeatabilityForMachine::SetSnaps(int snaps)
{
    set_number_of_snaps(snaps);
}

void RepeatabilityForMachine::SetAcquisitionTiming(int td, int asynch, int delay)
{
    set_acquisition_timing(td, asynch, delay);
}

int RepeatabilityForMachine::NumberOfViews()
{
    return c_view;
}

int RepeatabilityForMachine::FiducialControl()
{
    return scan_context().fiducials.settings.fidControl;
}

int RepeatabilityForMachine::Snaps()
{
    return get_number_of_snaps();
}

int RepeatabilityForMachine::ViewSizeX()
{
    // The camera's field as the scales reckon it from the image width.
    return get_view_width_microns();
}

std::string RepeatabilityForMachine::XySettings()
{
    char text[kXySettingsChars];
    // The buffer is not initialised, so it is read only when the result is not negative; otherwise
    // the report line gets an empty string.
    return xy_speeds_text(text, kXySettingsChars) >= 0 ? std::string(text) : std::string();
}
