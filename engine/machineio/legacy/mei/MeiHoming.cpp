// Homing of the motion controller's stage: each axis on a motion of its own
// jogs into its limit while its capture latches the home trigger; the
// latched positions become the origins and the axes go to 0.

#include "engine/machineio/legacy/mei/MeiDriver.h"
#include "engine/machineio/legacy/mei/MeiDriverState.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/machineio/legacy/StageDriver.h"

#include <string>

namespace
{

constexpr double kHomingJogSpeed = 100000.0;
constexpr double kHomingAcceleration = 100000.0;
// X and Y get their 0 this far above the latched trigger, away from the limit that lies in the
// negative direction.
constexpr double kHomeOffset = 4000.0;
constexpr double kMoveOffSpeed = 40000.0;

const char* const kAxisNames[kMeiAxes] = {"X", "Y", "Z"};

// MEI_log_error appends the code, which gives for instance "mapSeparateXYZ() - 7 NON-ZERO Return
// Code = 5".
void LogStep(const char* function, int number, int code)
{
    const std::string text =
        std::string(function) + " - " + std::to_string(number) + " NON-ZERO Return Code = ";
    MEI_log_error(text.c_str(), code);
}

// The number tells the step and the axis: the groups of three from 2 to 19 and from 21 to 26 hold
// X, Y and Z in turn, so 15 is setting the origin of Y. 20, 27 and 28 belong to no single axis.
void LogHome(int number, const char* axis, const char* what, int code)
{
    std::string text = "MEI_home() - " + std::to_string(number) + " ";
    if (axis != nullptr)
        text += axis;
    text += what;
    MEI_log_error(text.c_str(), code);
}

// Takes X, Y and Z out of the combined motion onto motions of their own.
int mapSeparateXYZ()
{
    MeiDriverState& m = mei_state();
    int step = 0;
    // Numbers the calls in the order they run: 1 to 3 take off Z, Y and X, 4 maps, then each axis
    // has an append and a map, so 7 is the append of Y.
    auto check = [&](int code)
    {
        ++step;
        if (code != 0)
            LogStep("mapSeparateXYZ()", step, code);
        return code;
    };
    for (int axis = kMeiAxes - 1; axis >= 0; --axis)
        if (const int code = check(mpiMotionAxisRemove(m.combined, m.axis[axis])))
            return code;
    // The combined motion is mapped without its axes before the single motions take them over.
    if (const int code = check(mpiMotionAction(m.combined, kMpiActionMapAxes)))
        return code;
    for (int axis = 0; axis < kMeiAxes; ++axis)
    {
        if (const int code = check(mpiMotionAxisAppend(m.single[axis], m.axis[axis])))
            return code;
        if (const int code = check(mpiMotionAction(m.single[axis], kMpiActionMapAxes)))
            return code;
    }
    return 0;
}

// Puts X, Y and Z back on the combined motion.
int mapCombinedXYZ()
{
    MeiDriverState& m = mei_state();
    int step = 0;
    // Steps 1 to 6 empty the single motions, 7 to 9 append to the combined one and 10 maps it;
    // RestoreCombinedMotion logs with the same numbers.
    auto check = [&](int code)
    {
        ++step;
        if (code != 0)
            LogStep("mapCombinedXYZ()", step, code);
        return code;
    };
    for (int axis = 0; axis < kMeiAxes; ++axis)
    {
        if (const int code = check(mpiMotionAxisRemove(m.single[axis], m.axis[axis])))
            return code;
        if (const int code = check(mpiMotionAction(m.single[axis], kMpiActionMapAxes)))
            return code;
    }
    // The order of appending is the order X, Y, Z of the combined motion's positions, so it must
    // stay.
    for (int axis = 0; axis < kMeiAxes; ++axis)
        if (const int code = check(mpiMotionAxisAppend(m.combined, m.axis[axis])))
            return code;
    return check(mpiMotionAction(m.combined, kMpiActionMapAxes));
}

// After a failed homing step the axes may sit on any motion: take each off
// wherever it is and build the combined motion X, Y, Z again.
void RestoreCombinedMotion()
{
    MeiDriverState& m = mei_state();
    for (int axis = 0; axis < kMeiAxes; ++axis)
    {
        // The results are ignored: an axis may sit on any one of these motions, so some of the
        // removals have nothing to take off.
        mpiMotionAction(m.single[axis], kMpiActionReset);
        mpiMotionAxisRemove(m.single[axis], m.axis[axis]);
        mpiMotionAxisRemove(m.combined, m.axis[axis]);
    }
    int step = 0;
    for (int axis = 0; axis < kMeiAxes; ++axis)
    {
        ++step;
        // A failure is logged but does not end the loop, so the remaining axes are still put back.
        if (const int code = mpiMotionAxisAppend(m.combined, m.axis[axis]))
            LogStep("mapCombinedXYZ()", 6 + step, code);
    }
    if (const int code = mpiMotionAction(m.combined, kMpiActionMapAxes))
        LogStep("mapCombinedXYZ()", 10, code);
}

int start_homeing_one_axis(int axis)
{
    MeiDriverState& m = mei_state();
    // The capture is disarmed while its source is changed and armed again before the jog starts,
    // so that the trigger does not pass unlatched.
    if (const int code = mpiCaptureArm(m.capture[axis], 0))
    {
        MEI_log_error("start_homeing_one_axis() - 1 NON-ZERO Return Code = ", code);
        return code;
    }
    MpiCaptureConfig config;
    if (const int code = mpiCaptureConfigGet(m.capture[axis], &config))
    {
        MEI_log_error("start_homeing_one_axis() - 2 NON-ZERO Return Code = ", code);
        return code;
    }
    // Z latches on the index signal and jogs in the positive direction; X and Y use the home
    // signal and jog in the negative one.
    config.source = axis == 2 ? kMpiCaptureSourceIndex : kMpiCaptureSourceHome;
    config.latchActualPosition = 1;
    if (const int code = mpiCaptureConfigSet(m.capture[axis], &config))
    {
        MEI_log_error("start_homeing_one_axis() - 3 NON-ZERO Return Code = ", code);
        return code;
    }
    // Logs nothing itself; HomeSelectedAxes reports the -1.
    if (mpiCaptureArm(m.capture[axis], 1) != 0)
        return -1;
    MpiMotionParams params;
    params.trajectory[0] = MpiTrajectory{axis == 2 ? kHomingJogSpeed : -kHomingJogSpeed,
                                         kHomingAcceleration, kHomingAcceleration, 100.0};
    // A velocity motion has no target: it runs until something stops it, here the limit, and
    // MEI_wait_motion_done accepts a stop by an error as the end.
    if (const int code = mpiMotionStart(m.single[axis], kMpiMotionTypeVelocity, &params))
    {
        MEI_log_error("start_homeing_one_axis() - 4 NON-ZERO Return Code = ", code);
        return code;
    }
    return 0;
}

// The homing steps after the axes were put on their own motions; 0, or -1
// after logging the failing step.
int HomeSelectedAxes(const bool (&selected)[kMeiAxes])
{
    MeiDriverState& m = mei_state();
    static const char* const kStartText[kMeiAxes] = {
        "X-Axis, Error starting axis homing = ", "Y-Axis, Error starting axis homing = ",
        "Z-Axis, Error starting axis homing = "};

    // Every selected axis is started before the first wait, so they home at the same time.
    for (int a = 0; a < kMeiAxes; ++a)
        if (selected[a])
            if (const int code = start_homeing_one_axis(a))
            {
                LogHome(2 + a, nullptr, kStartText[a], code);
                return -1;
            }
    for (int a = 0; a < kMeiAxes; ++a)
        if (selected[a])
            if (const int code = MEI_wait_motion_done(m.single[a]))
            {
                LogHome(5 + a, kAxisNames[a],
                        "-Axis, Error waiting for motion to complete = ", code);
                return -1;
            }
    double latched[kMeiAxes] = {};
    for (int a = 0; a < kMeiAxes; ++a)
    {
        if (!selected[a])
            continue;
        if (const int code = mpiAxisOriginGet(m.axis[a], &latched[a]))
        {
            LogHome(8 + a, kAxisNames[a], "-Axis, failed to get origin postion = ", code);
            return -1;
        }
        MpiCaptureStatus status;
        if (const int code = mpiCaptureStatus(m.capture[a], &status))
        {
            LogHome(11 + a, kAxisNames[a], "-Axis, error capturing status = ", code);
            return -1;
        }
        latched[a] = status.latchedPosition;
    }
    meiPlatformSleep(500);
    for (int a = 0; a < kMeiAxes; ++a)
    {
        if (!selected[a])
            continue;
        // A trigger latched at -52000 puts the origin of X or Y at -48000.
        double origin = latched[a] + kHomeOffset;
        if (a == 2)
        {
            ConsolePrintf("ZAxisHomePosition= %i\n", m.zHomePosition);
            // With the default of 60000, a Z trigger latched at 70000 gives the origin 10000, so
            // the 0 of Z lies 60000 below the trigger.
            origin = latched[a] - m.zHomePosition;
        }
        if (const int code = mpiAxisOriginSet(m.axis[a], origin))
        {
            LogHome(14 + a, kAxisNames[a], "-Axis, Error setting origin = ", code);
            return -1;
        }
    }
    // Running into the limit leaves a motion in its error state. That is cleared before the drives
    // are enabled, and both come before the next start.
    for (int a = 0; a < kMeiAxes; ++a)
        if (selected[a])
            if (const int code = mpiMotionAction(m.single[a], kMpiActionReset))
            {
                LogHome(17 + a, kAxisNames[a], "-Axis, Error resetting = ", code);
                return -1;
            }
    if (const int code = enable_drives(1))
    {
        LogHome(20, nullptr, "Error, re-enabling the drives after hitting limits = ", code);
        return -1;
    }
    for (int a = 0; a < kMeiAxes; ++a)
    {
        if (!selected[a])
            continue;
        MpiMotionParams params;
        // Position 0 counts from the new origin, so this takes X and Y 4000 away from the trigger.
        params.position[0] = 0;
        params.trajectory[0] =
            MpiTrajectory{kMoveOffSpeed, kHomingAcceleration, kHomingAcceleration, 100.0};
        if (const int code = mpiMotionStart(m.single[a], kMpiMotionTypePointToPoint, &params))
        {
            LogHome(21 + a, kAxisNames[a],
                    " Axis, Error starting motion to move off limits =", code);
            return -1;
        }
    }
    for (int a = 0; a < kMeiAxes; ++a)
        if (selected[a])
            if (const int code = MEI_wait_motion_done(m.single[a]))
            {
                LogHome(24 + a, kAxisNames[a],
                        " Axis, error waiting for motion to finish = ", code);
                return -1;
            }
    return 0;
}

} // namespace

// Mode 0 homes every axis: the acquisition asks for all axes with 0.
int MEI_home(int mode)
{
    MeiDriverState& m = mei_state();
    if (!m.initialised)
        return -1;
    if (mode == 0)
        mode = HOME_ALL;
    std::uint32_t nodeStatus = 0;
    // Only a status that could be read ends the homing here, before anything has been moved or
    // remapped.
    if (meiSqNodeStatus(m.node[0], &nodeStatus) == 0 &&
        (nodeStatus & kSqNodeStatusEmergencyStop) != 0)
    {
        MEI_log_error("MEI_home() - ESTOP DETECTED - ABORTING NON-ZERO Return Code = ", 0);
        return STAGE_EM_STOP;
    }
    // HOME_Z takes Y along, so Z is never homed without Y.
    const bool selected[kMeiAxes] = {
        mode == HOME_X || mode == HOME_XY || mode == HOME_ALL,
        mode == HOME_Y || mode == HOME_XY || mode == HOME_Z || mode == HOME_ALL,
        mode == HOME_Z || mode == HOME_ALL,
    };
    if (MEI_checklimit() == -1)
    {
        MEI_log_error("MEI_home() - 1 MEI_checklimit failed ", -1);
        return -1;
    }
    log_printf("Homing MEI");
    // All three axes are remapped, whichever are selected. From here until they are joined again,
    // a failure must rebuild the combined motion before returning.
    if (mapSeparateXYZ() != 0)
    {
        RestoreCombinedMotion();
        return -1;
    }
    if (HomeSelectedAxes(selected) != 0)
    {
        RestoreCombinedMotion();
        return -1;
    }
    if (const int code = mapCombinedXYZ())
    {
        LogHome(27, nullptr, "Error remapping X, Y and Z to single controller = ", code);
        RestoreCombinedMotion();
        return -1;
    }
    // Only a homing of all three axes sets the drives' absolute position to 0. The combined motion
    // is whole again by now, so a failure here needs no restoring.
    if (selected[0] && selected[1] && selected[2])
    {
        meiPlatformSleep(500);
        if (const int code = cdDriveABSPositionSet(m.control, 0))
        {
            LogHome(28, nullptr, "Error configuring trigger pulses = ", code);
            return -1;
        }
    }
    return 0;
}

// Homes Y as well, through the selection made in MEI_home.
int MEI_home_z()
{
    return MEI_home(HOME_Z);
}
