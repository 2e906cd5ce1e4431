// The scan path, the Z axis and the trigger pulses of the motion
// controller's stage driver. The combined motion's axes are (X, Y, Z); X is
// the scan axis.

#include "engine/machineio/legacy/mei/MeiDriver.h"
#include "engine/machineio/legacy/mei/MeiDriverState.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/machineio/legacy/StageDriver.h"

#include <cstdlib>

namespace
{

// Runs scans in which Z follows a list of heights, sets up the trigger pulses and moves Z on its
// own. A scan is cut into segments along X, handed to the controller as one path and waited for;
// the direction comes from scan_forward, which the pulse window uses too. Z moves go through the
// same combined motion, with X and Y commanded to where they stand, and the search for the Z
// limits is built from such moves. Scales, speeds, accelerations and pulse spacing are read from
// the shared driver state and must be set before the call that uses them.
constexpr int kPathElementType = 5;
constexpr int kPathInterpolation = 5;
constexpr int kPulseChannel = 0;
constexpr std::int32_t kPulseWidth = 100;
constexpr std::int32_t kPulseStartOffset = 10;
constexpr std::int32_t kForwardPulseEnd = 5000000;
constexpr int kZLimitSearchStep = 500;
// Bounds the search when no move fails: 100 moves of 500 cover 50000 in Z values.
constexpr int kZLimitSearchMoves = 100;

// The Z target in controller counts of a Z value.
double ZCounts(int z)
{
    // The controller's Z runs against the sign of the Z values: with 4 counts per unit, 100
    // becomes -400.
    return -(static_cast<double>(z) * mei_state().zCountsPerUnit);
}

// Logs a failed scan step, deletes the path and gives -1.
int ScanFailed(const char* message, int code, MpiPath path)
{
    MEI_log_error(message, code);
    // An id of 0 marks a failure with no usable path, where callers pass an empty MpiPath and
    // nothing is deleted.
    if (path.id != 0)
        mpiPathDelete(path);
    return -1;
}

int ConfigurePulses(std::int32_t divisor, std::int32_t start, std::int32_t end, const char* message)
{
    // The order of the entries is what the controller call expects: divisor, direction, start,
    // end, width.
    const std::int32_t window[kDivNWindowValues] = {divisor, scan_forward, start, end, kPulseWidth};
    if (const int code = cdDivNConfigSet(mei_state().control, kPulseChannel, window))
    {
        MEI_log_error(message, code);
        return -1;
    }
    return 0;
}

// Moves Z to `z` and waits for the controller to finish the motion.
void ReturnZHome()
{
    ConsolePrintf("\nReturning Z to home position");
    // Home is Z value 0. The wait is skipped when the move couldn't be started.
    if (MEI_z_moveabs(0) == 0)
        MEI_wait_motion_done(mei_state().combined);
}

// Steps Z from `first` by `step` while each move is reached; the last
// target that was reached.
int FindZEnd(int first, int step)
{
    int z = first;
    int moves = 0;
    // The wait at the top judges the move of the round before, and it stands first so that the
    // last move is waited for as well.
    while (MEI_wait() == 0 && moves < kZLimitSearchMoves)
    {
        MEI_z_moveabs(z);
        z += step;
        ++moves;
    }
    // When a wait fails, z is already one step past the failed target, so the last good one lies
    // two steps back. With first and step at 500 and a failure at 1500, z is 2000 and the result
    // 1000.
    return z - 2 * step;
}

} // namespace

// `y` is the scan axis's target in controller counts, `step` the segment
// length in microns and z_values the Z value of each segment (z_count of
// them). A scan shorter than one segment still runs one segment; a scan
// with more segments than Z values is refused.
int MEI_xyz_scan(int /*x*/, int y, int step, const int* z_values, int z_count)
{
    MeiDriverState& m = mei_state();
    if (!m.initialised)
        return -1;
    // The sign of the step is dropped because the direction comes from scan_forward. The product
    // is formed in 64 bits so that it can't overflow; 50 microns at 2 counts give 100.
    const long long stepCounts = std::llabs(static_cast<long long>(step) * m.countsPerMicron);
    // Must come before the division below, which a length of 0 would break.
    if (stepCounts == 0)
    {
        log_printf("MEI_xyz_scan(): segment length of %d microns gives no segments", step);
        return -1;
    }
    double present[kMpiMotionAxes] = {};
    if (const int code = mei_read_positions(present))
        return ScanFailed("MEI_xyz_scan() - mpiMotionPositionGet() NON-ZERO Return Code = ", code,
                          MpiPath{});
    const long long distance = static_cast<long long>(y - present[0]);
    // Rounds up so that the remainder gets a segment of its own: 1050 counts in steps of 100 give
    // 11 segments.
    long long segments =
        std::llabs(distance) / stepCounts + (std::llabs(distance) % stepCounts != 0 ? 1 : 0);
    if (segments == 0)
        segments = 1;
    // Checked before the path is created, so there is nothing to delete, and the loop below can't
    // read past the end of z_values.
    if (z_values == nullptr || z_count < segments)
    {
        log_printf("MEI_xyz_scan(): %lld segments need as many Z values, %d given", segments,
                   z_count);
        return -1;
    }

    MpiPath path = mpiPathCreate(m.control);
    if (const int code = mpiPathValidate(path))
        return ScanFailed("MEI_xyz_scan() - mpiValidatePath() NON-ZERO Return Code = ", code,
                          MpiPath{});
    // The parameters are read first and then changed, so fields not set below keep the values the
    // controller gave.
    MpiPathParams params;
    if (const int code = mpiPathParamsGet(path, &params))
        return ScanFailed("MEI_xyz_scan() - mpiPathParamsGet() NON-ZERO Return Code = ", code,
                          path);
    params.dimension = kMpiMotionAxes;
    for (int i = 0; i < kMpiMotionAxes; ++i)
        params.start[i] = present[i];
    params.velocity = m.speedX;
    params.acceleration = m.accelerationX * 1000000.0;
    params.deceleration = m.accelerationX * 1000000.0;
    params.interpolation = kPathInterpolation;
    // The time one full segment takes at the scan speed. A speed of 0 gives 0 instead of a
    // division by zero.
    params.segmentTime = m.speedX != 0 ? static_cast<double>(stepCounts) / m.speedX : 0;
    if (const int code = mpiPathParamsSet(path, &params))
        return ScanFailed("MEI_xyz_scan() - mpiPathParamsSet() NON-ZERO Return Code = ", code,
                          path);

    // The sign isn't taken from the distance, so scan_forward must match the side on which the
    // target lies. Otherwise the inner points would run away from the last one.
    const double sign = scan_forward == 1 ? 1.0 : -1.0;
    // Adds the inner points only, each a whole number of steps from the start. For 11 segments of
    // 100 counts these are 100 to 1000, using the Z values 0 to 9.
    for (long long i = 1; i < segments; ++i)
    {
        MpiPathElement element;
        element.type = kPathElementType;
        element.flag = 1;
        element.point[0] =
            present[0] + static_cast<double>(i) * sign * static_cast<double>(stepCounts);
        element.point[1] = present[1];
        element.point[2] = ZCounts(z_values[i - 1]);
        if (const int code = mpiPathAppend(path, &element))
            return ScanFailed("MEI_xyz_scan() - mpiPathAppend() NON-ZERO Return Code = ", code,
                              path);
    }
    MpiPathElement last;
    last.type = kPathElementType;
    last.flag = 0;
    // The last point is set from the distance and not from a multiple of the step, so the scan
    // ends on its target: at 1050 in the example, not 1100. Its flag of 0 sets it apart from the
    // inner points.
    last.point[0] = present[0] + static_cast<double>(distance);
    last.point[1] = present[1];
    last.point[2] = ZCounts(z_values[segments - 1]);
    if (const int code = mpiPathAppend(path, &last))
        return ScanFailed(
            "MEI_xyz_scan() - mpiPathAppend() - last one NON-ZERO Return Code = ", code, path);

    MpiMotionParams motion{};
    if (const int code = mpiPathMotionParamsGenerate(path, &motion))
        return ScanFailed(
            "MEI_xyz_scan() - mpiPathMotionParamsGenerate() - NON-ZERO Return Code = ", code, path);
    motion.pathAttributes[0] = 1;
    motion.pathAttributes[1] = 1;
    motion.pathAttributes[2] = -1;
    if (const int code = mpiMotionStart(m.combined, kMpiMotionTypePath, &motion))
        return ScanFailed("MEI_xyz_scan() - mpiMotionStart() - NON-ZERO Return Code = ", code,
                          path);

    const int status = MEIwait();
    // The path is kept until the motion has ended and is deleted whatever the wait reports.
    mpiPathDelete(path);
    return status != STAGE_OK ? -1 : 0;
}

int MEIStartPulsing()
{
    MeiDriverState& m = mei_state();
    const int reverse = m.reverse;
    // The pulse window lies on the controller's X, so the position is read with the reverse flag
    // cleared. The flag is restored before the result is checked, so a failed read can't leave it
    // changed.
    m.reverse = 0;
    int x = 0;
    int y = 0;
    const int read = MEI_get_position(&x, &y);
    m.reverse = reverse;
    if (read != 0)
        return -1;
    const bool forward = scan_forward != 0;
    // The window opens 10 counts ahead of the stage in the scan direction. From x = 2000 it runs
    // from 2010 to 5000000 going forward and from 1990 down to 0 going back.
    return ConfigurePulses(m.pulseSpacing, forward ? x + kPulseStartOffset : x - kPulseStartOffset,
                           forward ? kForwardPulseEnd : 0,
                           "MEIStartPulsing() 1 NON-ZERO Return Code = ");
}

// The window starts at 5400000, above the end of the forward window at 5000000, so the two don't
// overlap.
int MEIStopPulsing()
{
    // A window beyond the travel: no pulse.
    return ConfigurePulses(0, 5400000, 5500000, "MEIStopPulsing() 1 NON-ZERO Return Code = ");
}

int MEI_set_pulse_params(int /*output*/, int spacing)
{
    // Turned from microns into counts at once, so 5 microns at 2 counts are kept as 10. A later
    // change of countsPerMicron doesn't alter a spacing already stored.
    mei_state().pulseSpacing = spacing * mei_state().countsPerMicron;
    return 0;
}

int MEI_has_z_axis()
{
    return mei_state().zPresent;
}

int MEI_z_set_motion(double acceleration)
{
    if (!mei_state().zPresent)
        return -1;
    mei_state().zAcceleration = acceleration;
    return 0;
}

// Returns the speed it was given, not a status, so the result can't be tested against 0 like that
// of its neighbours.
int MEI_z_set_speed(int speed)
{
    mei_state().zSpeed = speed;
    return speed;
}

// Starts an absolute Z move and returns at once; the caller has to wait for its end. It gives -1
// without a Z axis or before initialisation.
int MEI_z_moveabs(int z)
{
    MeiDriverState& m = mei_state();
    if (!m.zPresent || !m.initialised)
        return -1;
    double present[kMpiMotionAxes] = {};
    if (mei_read_positions(present) != 0)
        return -1;
    MpiMotionParams params;
    // The combined motion takes a target for all three axes, so X and Y get their present
    // positions and stay where they are.
    params.position[0] = present[0];
    params.position[1] = present[1];
    params.position[2] = ZCounts(z);
    for (MpiTrajectory& t : params.trajectory)
        t = MpiTrajectory{m.zSpeed, m.zAcceleration, m.zAcceleration, 100.0};
    if (const int code = mpiMotionStart(m.combined, kMpiMotionTypePointToPoint, &params))
    {
        MEI_log_error("MEI_z_moveabs() 1 NON-ZERO Return Code = ", code);
        MEI_clearErrorsAndReEnableDrives();
        return -1;
    }
    return 0;
}

// Gives controller counts, not the Z value passed to MEI_z_moveabs: after a move to 100 at 4
// counts per unit it reads about -400.
int MEI_z_position(int* z)
{
    if (z == nullptr || !mei_state().initialised)
        return -1;
    double present[kMpiMotionAxes] = {};
    if (mei_read_positions(present) != 0)
        return -1;
    *z = static_cast<int>(present[2]);
    return 0;
}

// Finds both ends by stepping out from home until a move fails. The limits are Z values in
// multiples of 500, not counts, and either pointer may be null. A machine without a Z axis gets 0
// for both and a result of 0.
int MEI_find_z_limits(int* low, int* high)
{
    if (!mei_state().zPresent)
    {
        if (low != nullptr)
            *low = 0;
        if (high != nullptr)
            *high = 0;
        return 0;
    }
    ConsolePrintf("\nFinding limits of Z Axis...");
    ConsolePrintf("\nHoming Z Axis...");
    // Both searches use absolute targets counted from Z value 0, so the axis is homed first.
    MEI_home(HOME_Z);
    int upper = 0;

    ConsolePrintf("\nFinding Lower Z Limit, please wait ...");
    const int lower = FindZEnd(-kZLimitSearchStep, -kZLimitSearchStep);
    ConsolePrintf("\nZ Lower Limit Set = %i", lower);
    // Brings Z back from the lower end before the upper search, whose first target is just one
    // step above home.
    ReturnZHome();

    ConsolePrintf("\nFinding Upper Z Limit, please wait ...");
    upper = FindZEnd(kZLimitSearchStep, kZLimitSearchStep);
    ConsolePrintf("\nZ Upper Limit Set = %i", upper);
    ReturnZHome();
    ConsolePrintf("\nFinished: Limits set on Z Axis\n");
    if (low != nullptr)
        *low = lower;
    if (high != nullptr)
        *high = upper;
    return 0;
}
