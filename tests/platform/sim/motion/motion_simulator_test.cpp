// The simulated motion controller: kinematics on the injectable clock,
// limits, capture, path motions and trigger pulses, faults.

#include "platform/sim/motion/MotionSimulator.h"
#include "platform/time/Clock.h"
#include "platform/vendor/motion/MotionControllerCalls.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

using namespace std::chrono_literals;
using kyv::sim::Controller;

// Handles for one control: a motion that moves the three axes together, and one motion, at first
// without an axis, for each axis alone.
struct Objects
{
    MpiControl control;
    MpiAxis axis[3];
    MpiMotor motor[3];
    MpiMotion combined;
    MpiMotion single[3];
    MpiCapture capture[3];
};

// Each test starts from a freshly reset controller, with a control, three enabled motors and a
// combined motion. Time passes only when a test advances the clock, so positions can be compared
// exactly.
class MotionSimulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the handles are created, because a reset makes earlier handles invalid.
        Controller().Reset(config);
        o.control = mpiControlCreate(0, 0);
        ASSERT_EQ(mpiControlInitMethod(o.control, "20021212.1.7.1"), 0);
        for (int a = 0; a < 3; ++a)
        {
            o.axis[a] = mpiAxisCreate(o.control, a);
            o.motor[a] = mpiMotorCreate(o.control, a);
            o.capture[a] = mpiCaptureCreate(o.control, a);
            ASSERT_EQ(mpiMotorAmpEnableSet(o.motor[a], 1), 0);
        }
        // The order of appending fixes the coordinates: index 0 of a position is axis 0, then 1
        // and 2. The single motions stay empty because an axis can belong to only one motion at a
        // time.
        o.combined = mpiMotionCreate(o.control, 0, o.axis[0]);
        ASSERT_EQ(mpiMotionAxisAppend(o.combined, o.axis[1]), 0);
        ASSERT_EQ(mpiMotionAxisAppend(o.combined, o.axis[2]), 0);
        for (int a = 0; a < 3; ++a)
            o.single[a] = mpiMotionCreate(o.control, 1 + a, MpiAxis{});
    }

    // Gives the three axes the same speed. They are not coordinated to arrive together: an axis
    // with a shorter way stops earlier.
    static MpiMotionParams PointToPoint(double x, double y, double z, double speed)
    {
        MpiMotionParams p;
        p.position[0] = x;
        p.position[1] = y;
        p.position[2] = z;
        for (auto& t : p.trajectory)
            t = MpiTrajectory{speed, 1e6, 1e6, 100};
        return p;
    }

    static int Start(MpiMotion motion, int type, const MpiMotionParams& params)
    {
        return mpiMotionStart(motion, type, &params);
    }

    int State(MpiMotion motion)
    {
        MpiStatus status;
        // EXPECT rather than ASSERT, since ASSERT_EQ can be used only in functions returning void.
        EXPECT_EQ(mpiMotionStatus(motion, &status), 0);
        return status.state;
    }

    // Declared before the ScopedClock that refers to it, so it is built first and destroyed last.
    kyv::timing::TestClock clock{0.0};
    kyv::timing::ScopedClock scoped{clock};
    kyv::sim::MotionSimConfig config;
    Objects o;
};

TEST_F(MotionSimulatorTest, PositionsInterpolateWhileAMoveRunsOnTheClock)
{
    // X has 200000 counts to go and Y 100000, so at 100000 counts/s they need two seconds and one.
    ASSERT_EQ(
        Start(o.combined, kMpiMotionTypePointToPoint, PointToPoint(300000, 200000, 0, 100000)), 0);
    EXPECT_EQ(State(o.combined), kMpiStateMoving);
    clock.Advance(1s);
    double p[3] = {};
    ASSERT_EQ(mpiMotionPositionGet(o.combined, p), 0);
    EXPECT_DOUBLE_EQ(p[0], 200000); // from 100000 at 100000 counts/s
    EXPECT_DOUBLE_EQ(p[1], 200000); // Y arrived already
    clock.Advance(1s);
    EXPECT_EQ(State(o.combined), kMpiStateIdle);
    ASSERT_EQ(mpiMotionPositionGet(o.combined, p), 0);
    EXPECT_DOUBLE_EQ(p[0], 300000);
}

TEST_F(MotionSimulatorTest, RelativeMovesInMoveUnitsAreDividedByTheScaleAndBackOffsAreNot)
{
    // Here 5000 move units become 1000 counts and -500 become -100, a scale of 5. The plain
    // relative move further down adds its 500 undivided.
    ASSERT_EQ(Start(o.combined, kMpiMotionTypeRelativeMoveUnits, PointToPoint(5000, -500, 0, 1e6)),
              0);
    clock.Advance(1s);
    EXPECT_DOUBLE_EQ(Controller().ReportedPosition(0), 101000);
    EXPECT_DOUBLE_EQ(Controller().ReportedPosition(1), 99900);
    ASSERT_EQ(Start(o.combined, kMpiMotionTypeRelative, PointToPoint(500, 0, 0, 1e6)), 0);
    clock.Advance(1s);
    EXPECT_DOUBLE_EQ(Controller().ReportedPosition(0), 101500);
}

TEST_F(MotionSimulatorTest, AHardwareLimitStopsTheMotionAndShowsInStatusAndInputs)
{
    ASSERT_EQ(
        Start(o.combined, kMpiMotionTypePointToPoint, PointToPoint(-50000, 100000, 0, 100000)), 0);
    // The target lies 150000 counts away, 1.5 s at this speed, so five seconds are enough to run
    // into the limit on the way.
    clock.Advance(5s);
    MpiStatus status;
    ASSERT_EQ(mpiMotionStatus(o.combined, &status), 0);
    EXPECT_EQ(status.state, kMpiStateError);
    EXPECT_EQ(meiXmpStatusFromMPIEventMask(status.eventMask), kXmpStatusLimitHwNegative);
    EXPECT_DOUBLE_EQ(Controller().RawPosition(0), config.axis[0].minimumLimit);
    std::uint32_t inputs = 0;
    ASSERT_EQ(mpiMotorIoGet(o.motor[0], &inputs), 0);
    EXPECT_EQ(inputs, kMotorInputOnNegativeLimit);

    // After a reset the axis may move off the limit, not further into it.
    ASSERT_EQ(mpiMotionAction(o.combined, kMpiActionReset), 0);
    ASSERT_EQ(Start(o.combined, kMpiMotionTypeRelative, PointToPoint(500, 0, 0, 1e6)), 0);
    clock.Advance(1s);
    EXPECT_EQ(State(o.combined), kMpiStateIdle);
    ASSERT_EQ(mpiMotorIoGet(o.motor[0], &inputs), 0);
    EXPECT_EQ(inputs, 0u);
}

TEST_F(MotionSimulatorTest, AHomingJogLatchesTheTriggerOnlyWithTheAxisOwnSource)
{
    // Axis 0 has to leave the combined motion before its own motion can take it. Axis 1 has not
    // left, so appending it elsewhere is refused.
    ASSERT_EQ(mpiMotionAxisRemove(o.combined, o.axis[0]), 0);
    EXPECT_EQ(mpiMotionAxisAppend(o.single[1], o.axis[1]), kMpiErrorAxisInUse);
    ASSERT_EQ(mpiMotionAxisAppend(o.single[0], o.axis[0]), 0);
    // The index source comes first and must stay armed through the same jog that latches with the
    // home source.
    for (int source : {kMpiCaptureSourceIndex, kMpiCaptureSourceHome})
    {
        // Puts the axis back to its start, and the reset below clears the error in which the
        // previous pass ended at the limit.
        Controller().PlaceAxis(0, 100000);
        ASSERT_EQ(mpiMotionAction(o.single[0], kMpiActionReset), 0);
        // The capture is disarmed while its source is changed and armed again afterwards; the
        // first pass leaves it armed.
        ASSERT_EQ(mpiCaptureArm(o.capture[0], 0), 0);
        MpiCaptureConfig capture{source, 1};
        ASSERT_EQ(mpiCaptureConfigSet(o.capture[0], &capture), 0);
        ASSERT_EQ(mpiCaptureArm(o.capture[0], 1), 0);
        MpiMotionParams jog;
        // The sign of the velocity gives the direction. Ten seconds at 100000 counts/s would cover
        // 1000000 counts, so the jog passes the trigger and reaches the limit.
        jog.trajectory[0] = MpiTrajectory{-100000, 1e5, 1e5, 100};
        ASSERT_EQ(mpiMotionStart(o.single[0], kMpiMotionTypeVelocity, &jog), 0);
        clock.Advance(10s);
        EXPECT_EQ(State(o.single[0]), kMpiStateError); // ran into the limit
        MpiCaptureStatus status;
        ASSERT_EQ(mpiCaptureStatus(o.capture[0], &status), 0);
        if (source == kMpiCaptureSourceHome)
        {
            EXPECT_EQ(status.state, kMpiCaptureStateCaptured);
            // The latch holds the position of the trigger itself, not the place where the axis
            // finally stopped.
            EXPECT_DOUBLE_EQ(status.latchedPosition, config.axis[0].homeTrigger);
        }
        else
        {
            EXPECT_EQ(status.state, kMpiCaptureStateArmed);
        }
    }
}

TEST_F(MotionSimulatorTest, APathRunsAtTheXSpeedAndPulsesEverySpacingInsideTheWindow)
{
    const std::int32_t window[5] = {20, 1, 100010, 5000000, 100};
    ASSERT_EQ(cdDivNConfigSet(o.control, 0, window), 0);
    MpiMotionParams path;
    // This is the speed along X, not along the slanted path. Each element is 1000 counts in X and
    // 400 in Z, about 1077 long; measured along that length, X would have reached only about
    // 100929 after one second.
    path.path.velocity = 1000;
    for (int i = 1; i <= 2; ++i)
    {
        MpiPathElement e;
        e.type = 5;
        e.flag = i < 2 ? 1 : 0;
        e.point[0] = 100000 + 1000 * i;
        e.point[1] = 100000;
        e.point[2] = -400 * i;
        path.pathElements.push_back(e);
    }
    ASSERT_EQ(mpiMotionStart(o.combined, kMpiMotionTypePath, &path), 0);
    clock.Advance(1s);
    EXPECT_DOUBLE_EQ(Controller().ReportedPosition(0), 101000);
    EXPECT_DOUBLE_EQ(Controller().ReportedPosition(2), -400);
    clock.Advance(1s);
    EXPECT_EQ(State(o.combined), kMpiStateIdle);
    EXPECT_DOUBLE_EQ(Controller().ReportedPosition(2), -800);
    // No absolute position set for the drive: no pulse.
    EXPECT_EQ(Controller().Pulses().count, 0);

    // The drive pulses only after its absolute position has been set, which is why the scan above
    // left the count at 0.
    ASSERT_EQ(cdDriveABSPositionSet(o.control, 0), 0);
    const std::int32_t back[5] = {20, 0, 101990, 0, 100};
    ASSERT_EQ(cdDivNConfigSet(o.control, 0, back), 0);
    ASSERT_EQ(
        Start(o.combined, kMpiMotionTypePointToPoint, PointToPoint(100000, 100000, -800, 1e6)), 0);
    clock.Advance(1s);
    const kyv::sim::PulseRecord pulses = Controller().Pulses();
    // 1980 counts make 99 steps of 20, and both ends pulse. The next one would be at 99990, beyond
    // the target of 100000.
    EXPECT_EQ(pulses.count, 100); // 101990 down to 100010 every 20 counts
    EXPECT_DOUBLE_EQ(pulses.first, 101990);
    EXPECT_DOUBLE_EQ(pulses.last, 100010);

    // Homing Z on its own gives Z a new origin: the scan axis's drive keeps
    // its absolute position and goes on pulsing.
    ASSERT_EQ(mpiAxisOriginSet(o.axis[2], 250), 0);
    ASSERT_EQ(cdDivNConfigSet(o.control, 0, back), 0);
    ASSERT_EQ(Start(o.combined, kMpiMotionTypePointToPoint, PointToPoint(99000, 100000, -800, 1e6)),
              0);
    clock.Advance(1s);
    // The count is of this scan alone, not added to the 100 before. Pulses stay on the grid that
    // starts at 101990: 99990 is 100 steps below it and 99010 is 149.
    EXPECT_EQ(Controller().Pulses().count, 50); // 99990 down to 99010
    // A new origin of the scan axis itself needs the absolute position again.
    ASSERT_EQ(mpiAxisOriginSet(o.axis[0], Controller().Origin(0)), 0);
    ASSERT_EQ(cdDivNConfigSet(o.control, 0, back), 0);
    ASSERT_EQ(Start(o.combined, kMpiMotionTypePointToPoint, PointToPoint(98000, 100000, -800, 1e6)),
              0);
    clock.Advance(1s);
    EXPECT_EQ(Controller().Pulses().count, 0);
}

TEST_F(MotionSimulatorTest, InjectedFaultsHitTheChosenCallsAndStaleHandlesAreRefused)
{
    // Returns 77 after skipping one call, for two calls: the first succeeds, the second and third
    // fail, the fourth succeeds again.
    Controller().FailCall("mpiMotionStatus", 77, 1, 2);
    MpiStatus status;
    EXPECT_EQ(mpiMotionStatus(o.combined, &status), 0);
    EXPECT_EQ(mpiMotionStatus(o.combined, &status), 77);
    EXPECT_EQ(mpiMotionStatus(o.combined, &status), 77);
    EXPECT_EQ(mpiMotionStatus(o.combined, &status), 0);
    // Without further arguments the very next call fails. A create call has no error code to
    // return, so the failure shows as a handle that does not validate.
    Controller().FailCall("mpiAxisCreate", 1);
    EXPECT_EQ(mpiAxisValidate(mpiAxisCreate(o.control, 0)), kMpiErrorInvalidHandle);

    Controller().Reset();
    EXPECT_EQ(mpiMotionStatus(o.combined, &status), kMpiErrorInvalidHandle);
    // The reset also cleared the call counts, and a call refused for its stale handle is counted
    // all the same.
    EXPECT_EQ(Controller().CallCount("mpiMotionStatus"), 1);
}

TEST_F(MotionSimulatorTest, FaultTogglesStopMotions)
{
    // 400000 counts at 1000 counts/s take 400 s, so the motion is still under way when each fault
    // strikes.
    const MpiMotionParams far = PointToPoint(500000, 100000, 0, 1000);
    ASSERT_EQ(mpiMotionStart(o.combined, kMpiMotionTypePointToPoint, &far), 0);
    Controller().SetDriveFault(true);
    MpiStatus status;
    ASSERT_EQ(mpiMotionStatus(o.combined, &status), 0);
    EXPECT_EQ(status.state, kMpiStateError);
    EXPECT_EQ(meiXmpStatusFromMPIEventMask(status.eventMask), kXmpStatusAmpFault);
    Controller().SetDriveFault(false);

    // A motion that a fault has stopped needs this reset, after the fault is cleared, before it is
    // started again.
    ASSERT_EQ(mpiMotionAction(o.combined, kMpiActionReset), 0);
    ASSERT_EQ(mpiMotionStart(o.combined, kMpiMotionTypePointToPoint, &far), 0);
    Controller().SetEmergencyStop(true);
    EXPECT_EQ(State(o.combined), kMpiStateStopped);
    EXPECT_FALSE(Controller().AmpEnabled(0));
    MeiSqNode node = meiSqNodeCreate(o.control, 0);
    std::uint32_t word = 0;
    ASSERT_EQ(meiSqNodeStatus(node, &word), 0);
    EXPECT_EQ(word, kSqNodeStatusEmergencyStop);
    Controller().SetEmergencyStop(false);

    // The emergency stop switched the amplifiers off, so they are enabled again before the motion
    // is reset and restarted.
    for (int a = 0; a < 3; ++a)
        ASSERT_EQ(mpiMotorAmpEnableSet(o.motor[a], 1), 0);
    ASSERT_EQ(mpiMotionAction(o.combined, kMpiActionReset), 0);
    Controller().SetStall(true);
    ASSERT_EQ(mpiMotionStart(o.combined, kMpiMotionTypePointToPoint, &far), 0);
    // Nine times what the move needs; it is still moving only because of the stall.
    clock.Advance(3600s);
    EXPECT_EQ(State(o.combined), kMpiStateMoving);
}

TEST_F(MotionSimulatorTest, ThePulseRecordKeepsWhereTheCrossAxisStoodAtItsFirstPulse)
{
    // Without it the scan below would give no pulses and so no cross position to record.
    ASSERT_EQ(cdDriveABSPositionSet(o.control, 0), 0);
    // The cross axis to its swath, then a scan along X.
    ASSERT_EQ(Start(o.combined, kMpiMotionTypePointToPoint, PointToPoint(100000, 123456, 0, 1e6)),
              0);
    clock.Advance(1s);
    const std::int32_t window[5] = {20, 1, 100010, 5000000, 100};
    ASSERT_EQ(cdDivNConfigSet(o.control, 0, window), 0);
    ASSERT_EQ(Start(o.combined, kMpiMotionTypePointToPoint, PointToPoint(101000, 123456, 0, 1e6)),
              0);
    clock.Advance(1s);
    ASSERT_GT(Controller().Pulses().count, 0);
    // Y stands still during the scan, so its present position is also the one at the first pulse.
    EXPECT_DOUBLE_EQ(Controller().Pulses().cross, Controller().ReportedPosition(1));
    EXPECT_DOUBLE_EQ(Controller().Pulses().cross, 123456);
    // Moving on to the next swath leaves the record's cross position alone.
    ASSERT_EQ(Start(o.combined, kMpiMotionTypePointToPoint, PointToPoint(101000, 150000, 0, 1e6)),
              0);
    clock.Advance(1s);
    EXPECT_DOUBLE_EQ(Controller().Pulses().cross, 123456);
}

} // namespace
