// Enabling, aborting, point-to-point moves, positions and the wait of the
// motion controller's stage driver.

#include "engine/machineio/legacy/mei/MeiDriver.h"
#include "engine/machineio/legacy/mei/MeiDriverState.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/machineio/legacy/MachineError.h"
#include "engine/machineio/legacy/StageDriver.h"
#include "engine/machineio/links/MachineControlLink.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{

// Drives the three-axis stage through the combined motion: enabling, aborting, moving, reading
// positions and waiting. A move call only starts the motion, using the speeds and accelerations
// stored beforehand in the shared state, and MEIwait then follows it to its end and turns the
// controller's status into a STAGE_ result. An absolute move is worked out as a relative one from
// the position just read. With the reverse flag set, caller coordinates are turned into controller
// axes on the way in and back again on the way out. Aborting also resets the motion, enables the
// drives and backs off any axis that stands on a limit switch.
constexpr int kEnableAttempts = 5;
constexpr double kBackOffCounts = 500.0;
constexpr double kBackOffSpeed = 100000.0;
constexpr double kBackOffAcceleration = 1000000.0;
// Compared with each axis's distance as the caller gave it, before positionToMoveFactor is
// applied.
constexpr int kSmallMoveSteps = 10000;
// In the same unit as the stored accelerations, which are multiplied by 1000000 when a move is
// built: 0.5 becomes 500000.
constexpr double kSmallMoveAcceleration = 0.5;
constexpr double kSpeedWhenUnset = 1000.0;
constexpr unsigned kOnHardwareLimit = kXmpStatusLimitHwPositive | kXmpStatusLimitHwNegative;

void LogNumbered(const char* function, int number, int code)
{
    const std::string text =
        std::string(function) + " " + std::to_string(number) + " NON-ZERO Return Code = ";
    MEI_log_error(text.c_str(), code);
}

// Takes the step as text because some steps carry numbers such as "3.1".
void LogDashed(const char* function, const char* number, int code)
{
    const std::string text = std::string(function) + " - " + number + " NON-ZERO Return Code = ";
    MEI_log_error(text.c_str(), code);
}

// One acceleration fills both middle fields, so a caller can't set them apart.
MpiTrajectory Trajectory(double speed, double acceleration)
{
    return MpiTrajectory{speed, acceleration, acceleration, 100.0};
}

// Measured on the steady clock, so a change of the system time can't stretch or cut short a wait.
double SecondsSince(kyv::timing::SteadyTime start)
{
    return std::chrono::duration<double>(kyv::timing::SteadyNow() - start).count();
}

void SleepMs(int ms)
{
    kyv::timing::SleepFor(std::chrono::milliseconds(ms));
}

// Enables or disables one drive; the numbered messages of X and Y, none for Z.
int EnableOneDrive(int axis, int on)
{
    MeiDriverState& m = mei_state();
    // Message numbers: amplifier state, actual position, command position,
    // integrator, amplifier on, amplifier off (0: no message).
    static const int kMessages[kMeiAxes][6] = {
        {0, 1, 2, 3, 4, 5},
        {6, 7, 8, 9, 10, 11},
        {12, 0, 0, 0, 0, 0},
    };
    const int* msg = kMessages[axis];
    // Number 0 suppresses the message but not the failure: the code is returned either way. For Z
    // just the amplifier state read is logged, as 12.
    auto fail = [&](int which, int code)
    {
        if (msg[which] != 0)
            LogNumbered("enable_drives()", msg[which], code);
        return code;
    };
    int enabled = 0;
    if (const int code = mpiMotorAmpEnableGet(m.motor[axis], &enabled))
        return fail(0, code);
    // A drive already in the wanted state is left alone; in particular, the command position of a
    // running drive isn't overwritten.
    if ((enabled != 0) == (on != 0))
        return 0;
    if (on == 0)
    {
        if (const int code = mpiMotorAmpEnableSet(m.motor[axis], 0))
            return fail(5, code);
        return 0;
    }
    // Before the amplifier goes on, the command position is set to where the axis really stands
    // and the integrator is cleared. Otherwise the loop would start with an old error and the axis
    // would jump towards its former target. The order matters: the amplifier comes last.
    double actual = 0;
    if (const int code = mpiAxisActualPositionGet(m.axis[axis], &actual))
        return fail(1, code);
    if (const int code = mpiAxisCommandPositionSet(m.axis[axis], actual))
        return fail(2, code);
    if (const int code = mpiFilterIntegratorReset(m.filter[axis]))
        return fail(3, code);
    if (const int code = mpiMotorAmpEnableSet(m.motor[axis], 1))
        return fail(4, code);
    return 0;
}

// 1 when the combined motion's controller status has any of `bits`, 0 when
// not, -1 (with the message) when it cannot be read.
int StatusHas(unsigned bits, const char* message)
{
    int state = 0;
    unsigned status = 0;
    if (const int code = mei_motion_status(mei_state().combined, &state, &status))
    {
        MEI_log_error(message, code);
        return -1;
    }
    return (status & bits) != 0 ? 1 : 0;
}

// Asked of the machine control link, not of the motion controller, so it doesn't depend on the
// motion's status.
bool EmergencyStop()
{
    return machine_control_link().EmergencyStopActive();
}

} // namespace

// Takes the state and the limit and fault bits from one reading, so they belong to the same
// moment. Either pointer may be null when the caller doesn't need that part. On failure the
// controller's code is returned and neither output is written.
int mei_motion_status(MpiMotion motion, int* state, unsigned* xmpStatus)
{
    MpiStatus status;
    if (const int code = mpiMotionStatus(motion, &status))
        return code;
    if (state != nullptr)
        *state = status.state;
    if (xmpStatus != nullptr)
        *xmpStatus = meiXmpStatusFromMPIEventMask(status.eventMask);
    return 0;
}

// Works through the axes in the order X, Y, Z and stops at the first failure, so the axes after it
// keep the state they had.
int enable_drives(int on)
{
    for (int axis = 0; axis < kMeiAxes; ++axis)
        if (const int code = EnableOneDrive(axis, on))
            return code;
    return 0;
}

// Zero means the motion has ended, not that it succeeded: an error state ends the wait the same
// way as idle. A state other than idle, error, moving or stopping gives 11 at once. There is no
// time limit here, unlike in MEIwait.
int MEI_wait_motion_done(MpiMotion motion)
{
    for (;;)
    {
        int state = 0;
        if (const int code = mei_motion_status(motion, &state, nullptr))
            return code;
        if (state == kMpiStateIdle || state == kMpiStateError)
            return 0;
        if (state != kMpiStateMoving && state != kMpiStateStopping)
            return 11;
        meiPlatformSleep(10);
    }
}

// Stops the combined motion and brings the stage back to a usable state: abort, reset, drives on
// and, if needed, a short move off the limit switches. On success the drives are enabled, whatever
// they were before, and the back-off move has ended.
int MEI_abort()
{
    MeiDriverState& m = mei_state();
    if (!m.initialised)
        return -1;
    // The limit inputs are read before the abort and kept as a back-off distance per axis; 0 means
    // the axis isn't on a switch.
    double offset[kMeiAxes] = {};
    for (int axis = 0; axis < kMeiAxes; ++axis)
    {
        std::uint32_t inputs = 0;
        if (const int code = mpiMotorIoGet(m.motor[axis], &inputs))
        {
            LogDashed("MEI_abort()", std::to_string(axis + 1).c_str(), code);
            return -1;
        }
        // The move goes away from the switch: -500 counts from the positive limit, +500 from the
        // negative one. If both inputs are set, the second test decides.
        if (inputs & kMotorInputOnPositiveLimit)
            offset[axis] = -kBackOffCounts;
        if (inputs & kMotorInputOnNegativeLimit)
            offset[axis] = kBackOffCounts;
    }
    if (const int code = mpiMotionAction(m.combined, kMpiActionAbort))
    {
        LogDashed("MEI_abort()", "3.1", code);
        return -1;
    }
    // Gives the axes time to come to a stop before the reset.
    meiPlatformSleep(300);
    if (const int code = mpiMotionAction(m.combined, kMpiActionReset))
    {
        LogDashed("MEI_abort()", "4", code);
        return -1;
    }
    if (const int code = enable_drives(1))
    {
        MEI_log_error("MEI_abort() - 7 enable_drives failed Return Code = ", code);
        return -1;
    }
    // With no axis on a switch there is nothing to back off from, and the stage stays where it
    // stopped.
    if (offset[0] == 0 && offset[1] == 0 && offset[2] == 0)
        return 0;
    // All three axes go into the one relative move, and an axis that is not on a switch has
    // distance 0. With X on its positive limit the move is (-500, 0, 0).
    MpiMotionParams params;
    for (int axis = 0; axis < kMeiAxes; ++axis)
    {
        params.position[axis] = offset[axis];
        params.trajectory[axis] = Trajectory(kBackOffSpeed, kBackOffAcceleration);
    }
    if (const int code = mpiMotionStart(m.combined, kMpiMotionTypeRelative, &params))
    {
        LogDashed("MEI_abort()", "5", code);
        return -1;
    }
    if (const int code = MEI_wait_motion_done(m.combined))
    {
        LogDashed("MEI_abort()", "6", code);
        return -1;
    }
    return 0;
}

int MEI_abort_motion()
{
    return MEI_abort() == 0 ? 0 : -1;
}

// Switching off takes this way too: MEI_abort first leaves the drives enabled, and
// enable_drives(0) then turns them off. Failures after the abort give the controller's code, a
// failed abort gives -1.
int MEI_enable(int on)
{
    MeiDriverState& m = mei_state();
    if (MEI_abort() != 0)
    {
        log_printf("IN Enable (%d), Abort failed\n", on);
        return -1;
    }
    // The abort may have ended with a back-off move, so the motion is reset once more before the
    // drives are switched.
    if (const int code = mpiMotionAction(m.combined, kMpiActionReset))
    {
        MEI_log_error("MEI_enable() - 1 NON-ZERO Return Code = ", code);
        return code;
    }
    if (const int code = enable_drives(on))
    {
        MEI_log_error("MEI_enable() - 2 NON-ZERO Return Code = ", code);
        return code;
    }
    return 0;
}

// Repeats the whole sequence, abort included, up to five times and gives the result of the last
// attempt. As each abort pauses for 300 ms, a lasting failure can take more than a second to come
// back.
int MEI_enable_retry(int on)
{
    int result = -1;
    for (int attempt = 0; attempt < kEnableAttempts; ++attempt)
    {
        result = MEI_enable(on);
        if (result == 0)
            break;
    }
    return result;
}

// Gives 1 on either hardware limit, 0 when clear and -1 when the status can't be read, so callers
// compare with 1 instead of testing for nonzero.
int MEI_atlimit()
{
    return StatusHas(kOnHardwareLimit, "MEI_atlimit() - 1 NON-ZERO Return Code = ");
}

int MEI_drive_fault()
{
    return StatusHas(kXmpStatusAmpFault, "MEI_drive_fault() - 1 NON-ZERO Return Code = ");
}

int MEI_position_error()
{
    if (!mei_state().initialised)
    {
        MEI_log_error("MEI_position_error - MPIHanleVOID Error ", 1);
        return -1;
    }
    return StatusHas(kXmpStatusPositionError, "MEI_position_error() - 1 NON-ZERO Return Code = ");
}

// A stage still on a hard limit after an abort needs the operator: the
// machine goes into its error state and the caller gets -1.
int MEI_checklimit()
{
    if (!mei_state().initialised)
        return -1;
    if (MEI_atlimit() != 1)
        return 0;
    ConsolePrintf("\n\nMEI Limit: Board on the limit - Aborting\n\n");
    log_printf("MEIlimit: stage is at a hard limit");
    // The abort also moves the stage off the switch, so the second reading, two seconds later,
    // shows whether that helped.
    MEI_abort();
    kyv::timing::SleepFor(std::chrono::seconds(2));
    if (MEI_atlimit() != 1)
        return 0;
    ConsolePrintf("\n\nMEI Limit: Board still on the limit - giving up\n\n");
    log_printf("MEIlimit: board still on the limit! - giving up");
    enter_machine_error();
    return -1;
}

// Fills one value per axis of the combined motion, in controller counts and in the order X, Y, Z;
// the array needs room for kMpiMotionAxes values.
int mei_read_positions(double* positions)
{
    return mpiMotionPositionGet(mei_state().combined, positions);
}

// Gives the controller's own X and Y without regard to the reverse flag; MEI_get_position adds the
// turn. Fractions are cut towards zero, so -12.7 becomes -12. Both pointers are written without a
// check and must be valid.
int MEIposition(int* x, int* y)
{
    if (!mei_state().initialised)
        return -1;
    double positions[kMpiMotionAxes] = {};
    if (const int code = mei_read_positions(positions))
    {
        MEI_log_error("MEIposition() - 1 NON-ZERO Return Code = ", code);
        return -1;
    }
    *x = static_cast<int>(positions[0]);
    *y = static_cast<int>(positions[1]);
    log_printf("MEI Position %5d %5d", *x, *y);
    return 0;
}

// Turns caller coordinates into controller axes when the reverse flag is set: (10, 3) becomes (3,
// -10). The old x is kept first because it is overwritten before y needs it. The flag is returned,
// and with a null pointer nothing is changed.
int MEI_map_move_axes(int* x, int* y)
{
    const int reverse = mei_state().reverse;
    if (reverse != 0 && x != nullptr && y != nullptr)
    {
        const int tx = *x;
        *x = *y;
        *y = -tx;
    }
    return reverse;
}

int MEI_get_position(int* x, int* y)
{
    if (x == nullptr || y == nullptr)
        return -1;
    int px = 0;
    int py = 0;
    if (MEIposition(&px, &py) != 0)
        return -1;
    // The inverse of MEI_map_move_axes: controller position (3, -10) is reported as (10, 3). A
    // change to one of the two must be matched in the other.
    if (mei_state().reverse != 0)
    {
        *x = -py;
        *y = px;
    }
    else
    {
        *x = px;
        *y = py;
    }
    return 0;
}

// Starts a relative move in controller axes and returns without waiting for its end. The distances
// must already have been through MEI_map_move_axes.
int MEImoverel(int dx, int dy)
{
    MeiDriverState& m = mei_state();
    const double keptX = m.accelerationX;
    const double keptY = m.accelerationY;
    // Decided for each axis alone and with the limit included: a distance of 10000 uses 0.5, one
    // of 10001 the stored acceleration.
    const double accelerationX = std::abs(dx) <= kSmallMoveSteps ? kSmallMoveAcceleration : keptX;
    const double accelerationY = std::abs(dy) <= kSmallMoveSteps ? kSmallMoveAcceleration : keptY;
    const double speedX = m.speedX != 0 ? m.speedX : kSpeedWhenUnset;
    const double speedY = m.speedY != 0 ? m.speedY : kSpeedWhenUnset;
    // The first pair of speeds is what the move uses, the second what is stored; they differ when
    // a stored speed is 0 and was replaced by 1000.
    log_printf("Move Rel %6d %6d, XV= %6.0f %6.0f, YV= %6.0f %6.0f", dx, dy, speedX, speedY,
               m.speedX, m.speedY);

    timestamp_event("Before Index Feed", 0);
    MpiMotionParams params;
    params.position[0] = static_cast<double>(dx) * m.positionToMoveFactor;
    params.position[1] = static_cast<double>(dy) * m.positionToMoveFactor;
    params.position[2] = 0;
    params.trajectory[0] = Trajectory(speedX, accelerationX * 1000000.0);
    params.trajectory[1] = Trajectory(speedY, accelerationY * 1000000.0);
    // Z has distance 0 but is part of the combined motion, so it needs a trajectory too and
    // borrows that of X.
    params.trajectory[2] = Trajectory(speedX, accelerationX * 1000000.0);
    const int code = mpiMotionStart(m.combined, kMpiMotionTypeRelativeMoveUnits, &params);
    if (code != 0)
    {
        MEI_log_error("MEImoverel() - 1 NON-ZERO Return Code = ", code);
        // Clears the fault so that a later move can start; this move isn't tried again and still
        // gives -1.
        MEI_clearErrorsAndReEnableDrives();
        char text[200];
        std::snprintf(text, sizeof text,
                      "IndexMOVE error: ret = %d, xs= %6.0f %6.0f, %6.0f %6.0f at %s\n", -1, speedX,
                      speedY, 0.0, 0.0, current_date_time());
        mei_append_check_status(text);
        log_printf("%s", text);
    }
    timestamp_event("After Move", 0);
    m.accelerationX = keptX;
    m.accelerationY = keptY;
    return code != 0 ? -1 : 0;
}

// The entry for distances in caller coordinates. The turn to controller axes happens here, and
// MEImoverel must not repeat it.
int MEI_move_relative(int dx, int dy)
{
    MEI_map_move_axes(&dx, &dy);
    log_printf("MEI moverel %8d %8d", dx, dy);
    const int result = MEImoverel(dx, dy);
    if (result != 0)
    {
        const MeiDriverState& m = mei_state();
        log_printf("\nmoverel error: ret = %d, xs= %6.0f %6.0f, %6.0f %6.0f at %s\n", result,
                   m.speedX, m.speedY, 0.0, 0.0, current_date_time());
    }
    return result;
}

// A target is reached as a relative move from the position read now. When
// the position cannot be read the move is refused: a distance from an
// unknown place would send the stage anywhere.
int MEImove(int x, int y)
{
    MeiDriverState& m = mei_state();
    MEI_map_move_axes(&x, &y);
    const int reverse = m.reverse;
    // The target has just been turned into controller axes. With the flag cleared,
    // MEI_get_position reports those same axes and MEI_move_relative doesn't turn the difference
    // again. Reversed target (10, 3) becomes (3, -10); from controller position (1, -4) the move
    // is (2, -6).
    m.reverse = 0;
    int px = 0;
    int py = 0;
    int result = -1;
    if (MEI_get_position(&px, &py) != 0)
    {
        log_printf("MEImove: problem reading position (%d, %d)", 0, 0);
    }
    else
    {
        result = MEI_move_relative(x - px, y - py);
    }
    if (result != 0)
    {
        char text[200];
        std::snprintf(text, sizeof text,
                      "\nmoveabs error: ret = %d, xs= %6.0f %6.0f, %6.0f %6.0f at %s\n", result,
                      m.speedX, m.speedY, 0.0, 0.0, current_date_time());
        mei_append_check_status(text);
    }
    // Both branches must arrive here. An early return above would leave the flag cleared, and
    // later moves would run along the wrong axes.
    m.reverse = reverse;
    return result;
}

// Waits for the combined motion to end. The settle phase is bounded by the
// move time-out too, so an axis that never comes to rest ends the wait.
int MEIwait()
{
    MeiDriverState& m = mei_state();
    if (!m.initialised)
        return STAGE_SOFTERR;
    const kyv::timing::SteadyTime start = kyv::timing::SteadyNow();
    // Measured from the start of the wait, not of the move, and shared by the motion and settle
    // phases.
    auto timedOut = [&] { return SecondsSince(start) > m.moveTimeoutSeconds; };
    timestamp_event("after 1st MEIwait ret=(%d)", 0);
    SleepMs(1);

    int iterations = 0;
    for (;;)
    {
        ++iterations;
        // The state and the limit switches come from one reading: read apart,
        // a motion that reaches its limit in between would look stopped for
        // no reason.
        int state = 0;
        unsigned status = 0;
        if (mei_motion_status(m.combined, &state, &status) != 0)
            return STAGE_ERROR;
        // Tested ahead of the state, so a motion stopped by its limit is reported as
        // STAGE_AT_LIMIT and not as STAGE_EM_STOP.
        if (status & kOnHardwareLimit)
        {
            // An axis ran into its hardware limit: the motion stopped short.
            log_printf("MEIwait: an axis is on its hardware limit - motion aborted");
            MEI_abort();
            return STAGE_AT_LIMIT;
        }
        if (state == kMpiStateStopped || state == kMpiStateError)
            return STAGE_EM_STOP;
        // Each of these reads the status afresh. Only a 1 counts, so a failed reading here isn't
        // taken for a fault.
        if (MEI_drive_fault() == 1 || MEI_position_error() == 1)
        {
            MEI_abort();
            return STAGE_EM_STOP;
        }
        if (timedOut())
            return STAGE_TIMEOUT;
        // While the motion isn't idle, the emergency stop is checked after each pause of 1 ms.
        if (state != kMpiStateIdle)
        {
            SleepMs(1);
            if (EmergencyStop())
                return STAGE_EM_STOP;
            continue;
        }
        // Idle readings raise the count; any other reading, a failed one included, puts it back to
        // 1. With oscillationCount at 3, the readings idle, moving, idle, idle give 1, 1, 2, 3 and
        // the wait ends. A count of 0 skips the settling.
        for (int count = 0; count < m.oscillationCount;)
        {
            if (EmergencyStop())
                return STAGE_EM_STOP;
            if (timedOut())
                return STAGE_TIMEOUT;
            int settle = 0;
            const bool still =
                mei_motion_status(m.combined, &settle, nullptr) == 0 && settle == kMpiStateIdle;
            count = still ? count + 1 : 1;
            SleepMs(1);
        }
        timestamp_event("ending MEIwait, %2d Iterations", iterations);
        return STAGE_OK;
    }
}

int MEI_wait()
{
    return MEIwait();
}

// Only stores the values, in millions of the controller's unit; they take effect with the next
// move that is started.
int MEI_set_acceleration(double ax, double ay, int /*extra*/)
{
    mei_state().accelerationX = ax;
    mei_state().accelerationY = ay;
    return 0;
}

int MEI_set_velocity(int vx, int vy)
{
    mei_state().speedX = vx;
    mei_state().speedY = vy;
    return 0;
}

int MEI_dump_status(std::FILE* file, int detail)
{
    if (detail == 0 && file != nullptr)
        std::fprintf(file, "\n\n");
    return 0;
}

int MEI_reinit(int /*how*/)
{
    return -1;
}

int MEI_reference_position(int* /*x*/, int* /*y*/)
{
    return -1;
}

// Any state but idle counts as moving, so a motion that stopped on an error also gives 1. -1 means
// the state isn't known.
int MEI_is_moving()
{
    if (!mei_state().initialised)
        return -1;
    int state = 0;
    if (mei_motion_status(mei_state().combined, &state, nullptr) != 0)
        return -1;
    return state != kMpiStateIdle ? 1 : 0;
}

// Tries to enable the drives even when the reset failed, and reports failures only through the
// logs. A caller that must know the outcome has to read the status itself.
void MEI_clearErrorsAndReEnableDrives()
{
    MeiDriverState& m = mei_state();
    mei_unit_log("MEI: Attempting to clear drive erros and re-enable");
    if (const int code = mpiMotionAction(m.combined, kMpiActionReset))
    {
        MEI_log_error("MEI_clearErrorsAndReEnableDrives() - 1 NON-ZERO Return Code = ", code);
        mei_unit_log("MEI: Failed to reset drive errors");
    }
    if (const int code = enable_drives(1))
    {
        MEI_log_error("MEI_clearErrorsAndReEnableDrives() - 2 NON-ZERO Return Code = ", code);
        mei_unit_log("MEI: Failed to re-enable drives");
    }
}

// Keeps a single set of values, not a stack. A second push before the pop changes nothing, so the
// values kept from the first aren't lost, but the new speeds and accelerations aren't applied
// either, although the result is 0.
int MEI_push_acc_vel(double ax, double ay, int vx, int vy)
{
    MeiDriverState& m = mei_state();
    if (m.pushed)
    {
        log_printf("MEI_push_acc_vel(): Already pushed.");
        return 0;
    }
    m.pushedAccelerationX = m.accelerationX;
    m.pushedAccelerationY = m.accelerationY;
    m.pushedSpeedX = m.speedX;
    m.pushedSpeedY = m.speedY;
    MEI_set_acceleration(ax, ay, 0);
    MEI_set_velocity(vx, vy);
    m.pushed = true;
    return 0;
}

int MEI_pop_acc_vel()
{
    MeiDriverState& m = mei_state();
    if (!m.pushed)
    {
        log_printf("MEI_pop_acc_vel(): No data pushed. Cannot pop.");
        return 0;
    }
    // Puts back the values kept by the push and then frees the slot for the next one. Without a
    // push before it, the pop leaves the current values alone.
    MEI_set_acceleration(m.pushedAccelerationX, m.pushedAccelerationY, 0);
    MEI_set_velocity(static_cast<int>(m.pushedSpeedX), static_cast<int>(m.pushedSpeedY));
    m.pushed = false;
    return 0;
}

int MEI_get_counts_per_micron()
{
    return mei_state().countsPerMicron;
}

void MEI_set_z_home_position(int position)
{
    mei_state().zHomePosition = position;
}

// Does what enabling does before the amplifier goes on, but without touching the amplifier: the
// command follows the actual position and the integrator is cleared, so no old position error is
// left to work off. Before initialisation there is nothing to clear, and the result is 0.
int clear_dac()
{
    MeiDriverState& m = mei_state();
    if (!m.initialised)
        return 0;
    for (int axis = 0; axis < kMeiAxes; ++axis)
    {
        // Three message numbers per axis: X has 1 to 3, Y 4 to 6 and Z 7 to 9. After a failure the
        // later steps are skipped, so step still names the one that failed.
        const int first = 1 + 3 * axis;
        double actual = 0;
        int code = mpiAxisActualPositionGet(m.axis[axis], &actual);
        int step = first;
        if (code == 0)
        {
            code = mpiAxisCommandPositionSet(m.axis[axis], actual);
            step = first + 1;
        }
        if (code == 0)
        {
            code = mpiFilterIntegratorReset(m.filter[axis]);
            step = first + 2;
        }
        if (code != 0)
        {
            LogNumbered("clear_dac()", step, code);
            return code;
        }
    }
    return 0;
}
