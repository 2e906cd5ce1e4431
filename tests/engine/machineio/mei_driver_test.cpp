// The motion controller's stage driver on the simulated controller, through
// the XY-table layer and by name.

#include "StageFixture.h"

#include "engine/frame/registry/RootPaths.h"
#include "engine/machineio/legacy/StageDriver.h"
#include "engine/machineio/legacy/mei/MeiDriverState.h"

#include <fstream>
#include <sstream>

namespace
{

using kyv::sim::Controller;
using stage_test::RunCommand;
using stage_test::StageTest;

// Checks the stage driver by comparing what it reports with what the simulated controller, the log
// and the process state show. StartMei or doinit comes before homing and moves; a move is then
// started by one call and finished by a separate wait, whose result tells how it ended. The MEI
// calls work in controller counts, while the XY-table layer works in microns and adds the origin,
// the flip and the calibration grid. Simulated faults are set on the controller between the start
// of a move and its wait, or before the call that is to fail.
class MeiDriverTest : public StageTest
{
protected:
    std::string MeiLog() const
    {
        return kyv::testing::TempDrives::ReadFile(Zqx() / "log" / "mei.log");
    }
    // Needs at least one started motion, since back() on an empty list is undefined.
    MpiMotionParams LastStart() const { return Controller().Starts().back().params; }
};

TEST_F(MeiDriverTest, InitHomeAndMovesReadBackTheTargetsWithFlipsAndAGrid)
{
    StartMei();
    EXPECT_TRUE(Controller().EventServiceRunning());
    const auto runs = Controller().ConfigToolRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0][1], "set");
    EXPECT_EQ(runs[1][1], "-flash");
    EXPECT_EQ(runs[1][2], "c:\\zqx\\data\\mei\\dravelt.xmp");

    ASSERT_EQ(xy_home(), 0);
    EXPECT_EQ(Controller().Origin(0), -6000 + 4000);
    EXPECT_EQ(Controller().Origin(2), 80000 - 60000);
    // Homing all axes sets the absolute position once; the partial homing modes tested below do
    // not.
    EXPECT_EQ(Controller().AbsolutePositionSets(), 1);
    EXPECT_EQ(Controller().ReportedPosition(0), 0);

    ASSERT_EQ(RunCommand(stage_command, {"stage", "maxstepsize", "1000000"}), 1000000);
    // With the direction reversed, step s becomes maxstepsize - s - 1, so the size set just before
    // decides where the flipped axis lands: 102000 becomes 897999.
    ASSERT_EQ(RunCommand(stage_command, {"stage", "xdirsense", "-1"}), 1);
    // The grid's entries all carry the same 20 and 10, so the correction does not depend on where
    // the target falls among them.
    kyv::testing::TempDrives::WriteFile(
        Zqx() / "data" / "default_2d_xy.cal",
        ":MULTI\n\n\n100000 100000\n0 0\n1\n20 10 0 20 10 0\n20 10 0 20 10 0\n:END\n");
    ASSERT_EQ(load_2d_calibration("data/default_2d_xy.cal"), 2);
    set_xy_origin(1000, 2000);

    // The origin is added first, 50000 + 1000 = 51000 and 30000 + 2000 = 32000, and two steps per
    // micron then give 102000 and 64000.
    ASSERT_EQ(xy_move_to(50000, 30000), 0);
    ASSERT_EQ(wait_xytable(), 0);
    // Table (51000, 32000) in steps, x flipped, plus the grid's (20, -10).
    EXPECT_EQ(Controller().ReportedPosition(0), 1000000 - 102000 - 1 + 20);
    EXPECT_EQ(Controller().ReportedPosition(1), 64000 - 10);
    int x = 0;
    int y = 0;
    ASSERT_EQ(xy_location(&x, &y), 0);
    // Reading back undoes the flip and the grid but keeps the origin in, so this is the table
    // position and not the 50000 that was asked for.
    EXPECT_EQ(x, 51000);
    EXPECT_EQ(y, 32000);

    ASSERT_EQ(delta_xytable(-1000, 500), 0);
    ASSERT_EQ(wait_xytable(), 0);
    ASSERT_EQ(xy_location(&x, &y), 0);
    EXPECT_EQ(x, 50000);
    EXPECT_EQ(y, 32500);
    // This call gives the position less the origin: 50000 - 1000 and 32500 - 2000.
    get_xytable_position(&x, &y);
    EXPECT_EQ(x, 49000);
    EXPECT_EQ(y, 30500);
}

TEST_F(MeiDriverTest, WaitFailuresGiveTheirStatusAndWaitXytableRaisesAndClearsTheMachineError)
{
    StartMei();
    ASSERT_EQ(MEImove(1500000, 0), 0); // beyond the X hardware limit
    EXPECT_EQ(wait_xytable(), STAGE_AT_LIMIT);
    EXPECT_EQ(get_process_state(), ERROR_IN_MACHINE);
    EXPECT_NE(kyv::testing::TempDrives::ReadFile(Zqx() / "log" / "xytable_error.log")
                  .find("(STAGE_AT_LIMIT  -2)"),
              std::string::npos);
    // After a limit the next move can start at once, and a wait that ends well puts the process
    // state back. The stops further down are followed by MEI_enable_retry before the next move.
    ASSERT_EQ(MEImove(1000, 1000), 0);
    EXPECT_EQ(wait_xytable(), STAGE_OK);
    EXPECT_EQ(get_process_state(), MACHINE_IN_USE);

    // The low speed keeps the long move under way when the stop event changes.
    MEI_set_velocity(1000, 1000);
    ASSERT_EQ(MEImove(200000, 1000), 0);
    // The event is set while running is allowed; resetting it is the emergency stop, so it has to
    // be set again before the next part.
    emergencyStop.object->Reset();
    EXPECT_EQ(XYWait(), STAGE_EM_STOP);
    emergencyStop.object->Set();

    ASSERT_EQ(MEI_enable_retry(1), 0);
    ASSERT_EQ(RunCommand(mei_command, {"MEI", "timeout", "2"}), 1);
    // A stalled motion does not finish, so the wait can end only by its timeout, shortened on the
    // line before.
    Controller().SetStall(true);
    ASSERT_EQ(MEImove(2000, 1000), 0);
    EXPECT_EQ(XYWait(), STAGE_TIMEOUT);
    Controller().SetStall(false);

    ASSERT_EQ(MEI_enable_retry(1), 0);
    ASSERT_EQ(MEImove(300000, 1000), 0);
    Controller().SetDriveFault(true);
    EXPECT_EQ(XYWait(), STAGE_EM_STOP);

    // The controller's error state alone, its cause gone from the status,
    // is an emergency stop too, not a wait that runs out.
    Controller().SetDriveFault(false);
    ASSERT_EQ(MEI_enable_retry(1), 0);
    ASSERT_EQ(MEImove(400000, 1000), 0);
    Controller().SetPositionError(true);
    Controller().SetPositionError(false);
    EXPECT_EQ(XYWait(), STAGE_EM_STOP);
}

// A clock that moves on by a tick at every reading, as real time does between
// two calls: the wait's readings of the controller then fall at different
// moments of the motion.
class EveryReadingTicks final : public kyv::timing::Clock
{
public:
    explicit EveryReadingTicks(std::chrono::microseconds tick) : tick_(tick) {}

    // A reading changes the time although the method is const, which is why the mutex and the
    // elapsed time are mutable.
    kyv::timing::SteadyTime SteadyNow() const override
    {
        const std::lock_guard lock(mutex_);
        elapsed_ += tick_;
        return kyv::timing::SteadyTime{} + elapsed_;
    }
    kyv::timing::WallTime WallNow() const override
    {
        // SteadyNow takes the mutex itself, so it must not be held here: std::mutex cannot be
        // locked twice by one thread. A wall reading therefore costs a tick as well.
        return kyv::timing::WallTime{} +
               std::chrono::duration_cast<std::chrono::seconds>(SteadyNow().time_since_epoch());
    }
    // Returns at once; sleeping just moves the simulated time on.
    void SleepFor(kyv::timing::Nanoseconds duration) override
    {
        const std::lock_guard lock(mutex_);
        elapsed_ += duration;
    }
    // Nothing is waited for in real time; a wait that times out is charged its full duration
    // through WaitTimedOut instead.
    kyv::timing::Nanoseconds RealWaitFor(kyv::timing::Nanoseconds) const override { return {}; }
    void WaitTimedOut(kyv::timing::Nanoseconds duration) override { SleepFor(duration); }

private:
    const std::chrono::microseconds tick_;
    mutable std::mutex mutex_;
    mutable kyv::timing::Nanoseconds elapsed_{0};
};

// However the moment the stage reaches its limit falls between the wait's
// readings of the controller, the move into the limit is reported as such
// (the controller's stop at the limit is not an emergency stop).
TEST_F(MeiDriverTest, AMoveIntoALimitIsReportedWhereverItsEndFallsBetweenReadings)
{
    StartMei();
    EveryReadingTicks ticking(std::chrono::microseconds(250));
    // Declared after the clock it installs, so it is destroyed first and the clock outlives its
    // use.
    kyv::timing::ScopedClock installed(ticking);
    // Forty speeds from 400000 to 439000 shift the moment of reaching the limit against the
    // 250-microsecond ticks, so that it falls at different places between two readings.
    for (int speed = 400000; speed < 440000; speed += 1000)
    {
        SCOPED_TRACE(speed);
        MEI_set_velocity(speed, speed);
        // Going back to the same point gives each pass the same distance to the limit, leaving the
        // speed as the one difference.
        ASSERT_EQ(MEImove(1000, 1000), 0);
        ASSERT_EQ(XYWait(), STAGE_OK);
        ASSERT_EQ(MEImove(1500000, 1000), 0); // beyond the X hardware limit
        EXPECT_EQ(XYWait(), STAGE_AT_LIMIT);
    }
}

TEST_F(MeiDriverTest, EveryNumberedInitialisationFailureIsLoggedAndFails)
{
    struct Case
    {
        const char* call;
        // The number of calls that succeed before the failing one: 1 makes the second call fail.
        int skip;
        const char* message;
        int result;
    };
    const Case cases[] = {
        {"mpiControlInitMethod", 0, "doinit() - 39 NON-ZERO Return Code = 99", -1},
        {"mpiAxisValidate", 1, "doinit() - 3 NON-ZERO Return Code = 99", -1},
        {"mpiMotionAxisAppend", 1, "doinit() - 10 NON-ZERO Return Code = 99", -1},
        {"mpiCaptureValidate", 2, "doinit() - 20 NON-ZERO Return Code = 99", -1},
        {"meiSqNodeValidate", 0, "doinit() - 21 NON-ZERO Return Code = 99", -1},
        {"meiSqNodeDriveConfigGet", 1, "doinit() - 28 NON-ZERO Return Code = 99", 99},
        {"meiSqNodeDriveParameterSave", 2, "doinit() - 34 NON-ZERO Return Code = 99", 99},
        {"mpiEventMgrValidate", 0, "doinit() - 37 NON-ZERO Return Code = 99", -1},
    };
    for (const Case& c : cases)
    {
        // Both sides are reset, so that each case runs the whole initialisation again and no
        // failure is left over from the case before.
        Controller().Reset();
        mei_driver_reset();
        Controller().FailCall(c.call, 99, c.skip);
        // Some steps return -1 and others hand on the controller's own code, here 99, so a failure
        // is a non-zero result and not just a negative one.
        EXPECT_EQ(RunCommand(doinit, {"init"}), c.result) << c.call;
        EXPECT_NE(MeiLog().find(c.message), std::string::npos) << c.call;
    }
    Controller().Reset();
    mei_driver_reset();
    Controller().FailCall("meiConfigToolRun", -1);
    EXPECT_EQ(RunCommand(doinit, {"init"}), -1);
    Controller().Reset();
    mei_driver_reset();
    // No call is made to fail here; the contents of y.txt stop the initialisation, at step 27 with
    // code 14.
    kyv::testing::TempDrives::WriteFile(Zqx() / "data" / "mei" / "y.txt",
                                        "mpitch 1\nmotortype x\n");
    EXPECT_EQ(RunCommand(doinit, {"init"}), -1);
    EXPECT_NE(MeiLog().find("doinit() - 27 NON-ZERO Return Code = 14"), std::string::npos);
}

TEST_F(MeiDriverTest, DriveParametersAreWrittenAndSavedOnlyWhenTheyDiffer)
{
    ASSERT_EQ(RunCommand(doinit, {"init"}), 0);
    EXPECT_EQ(Controller().DriveParameterSaves(2), 1);
    EXPECT_EQ(Controller().DriveConfig(2).value[36], 7);
    EXPECT_NE(
        MeiLog().find("Invalid number of parameters specified in the ASLRC file - using defaults0"),
        std::string::npos);
    // The controller is not reset in between, so the drive still holds the values of the first
    // run; they match, and the save count stays at 1.
    ASSERT_EQ(RunCommand(doinit, {"init"}), 0);
    EXPECT_EQ(Controller().DriveParameterSaves(2), 1);
}

// The start-up script's "MEI init" line may name the controller's and the
// drives' parameter files and the two counts: "init" needs at least five
// words, and seven after it are taken; a shorter line uses the defaults.
TEST_F(MeiDriverTest, AnInitLineOfEightWordsNamesTheFilesAndTheCounts)
{
    const std::string data = MakeRootedPath("data\\mei\\");
    EXPECT_EQ(RunCommand(mei_command, {"MEI", "init", data + "dravelt.xmp", data + "x.txt",
                                       data + "y.txt", data + "z.txt", "3", "5", "fw"}),
              1);
    EXPECT_EQ(MEI_get_counts_per_micron(), 3);
    EXPECT_EQ(mei_state().zCountsPerUnit, 5);
    // The log is silent about the parameter count, which shows that the line was long enough and
    // the defaults were not used.
    EXPECT_EQ(MeiLog().find("Invalid number of parameters"), std::string::npos);
    EXPECT_EQ(Controller().DriveConfig(2).value[36], 7) << "z.txt was read";
}

TEST_F(MeiDriverTest, AFailedSubcommandRaisesTheMachineErrorInsteadOfEndingTheProgram)
{
    EXPECT_EQ(RunCommand(mei_command, {"MEI", "acceleration", "1"}), -1);
    EXPECT_EQ(get_process_state(), ERROR_IN_MACHINE);
    EXPECT_EQ(RunCommand(mei_command, {"MEI", "reverse"}), -1); // the value is needed
    EXPECT_EQ(RunCommand(mei_command, {"MEI"}), -1);            // status: not offered
    // The machine error raised above does not keep a later valid subcommand from working.
    EXPECT_EQ(RunCommand(mei_command, {"MEI", "osccount", "40"}), 1);
    EXPECT_EQ(mei_state().oscillationCount, 40);
}

TEST_F(MeiDriverTest, AStageStillOnItsLimitStopsHomingWithTheMachineError)
{
    StartMei();
    Controller().PlaceAxis(0, -10000);          // pushed onto the minus limit switch
    Controller().FailCall("mpiMotionStart", 5); // and the back-off fails
    EXPECT_EQ(MEI_home(HOME_ALL), -1);
    EXPECT_EQ(get_process_state(), ERROR_IN_MACHINE);
    EXPECT_NE(MeiLog().find("MEI_home() - 1 MEI_checklimit failed -1"), std::string::npos);

    // With the back-off working the limit is left and homing goes on.
    EXPECT_EQ(MEI_home(HOME_ALL), 0);
}

TEST_F(MeiDriverTest, HomeModesSelectTheirAxes)
{
    StartMei();
    EXPECT_EQ(MEI_home(HOME_Z), 0); // Y and Z
    EXPECT_EQ(Controller().Origin(0), 0);
    EXPECT_EQ(Controller().Origin(1), -2000);
    EXPECT_EQ(Controller().Origin(2), 20000);
    EXPECT_EQ(Controller().AbsolutePositionSets(), 0);
    // The two partial homings have covered all three axes between them, yet the absolute position
    // is still not set; it takes one run over all axes.
    EXPECT_EQ(MEI_home(HOME_XY), 0);
    EXPECT_EQ(Controller().AbsolutePositionSets(), 0);
    EXPECT_EQ(MEI_home(0), 0); // all axes
    EXPECT_EQ(Controller().AbsolutePositionSets(), 1);
    EXPECT_EQ(Controller().ReportedPosition(0), 0);

    Controller().SetEmergencyStop(true);
    // An emergency stop is passed on as its own status, not as the general -1 of a failed step.
    EXPECT_EQ(MEI_home(HOME_ALL), STAGE_EM_STOP);
}

TEST_F(MeiDriverTest, AFailedHomingStepRebuildsTheCombinedMotion)
{
    StartMei();
    // The first capture status succeeds and the second fails, which ends the homing in the Y
    // axis's step.
    Controller().FailCall("mpiCaptureStatus", 42, 1);
    EXPECT_EQ(MEI_home(HOME_ALL), -1);
    EXPECT_NE(MeiLog().find("MEI_home() - 12 Y-Axis, error capturing status = 42"),
              std::string::npos);
    ASSERT_EQ(MEI_enable_retry(1), 0);
    // A move of both axes at once needs the combined motion, so arriving at both targets shows
    // that it was put back after the failure.
    ASSERT_EQ(MEImove(5000, 6000), 0);
    EXPECT_EQ(MEI_wait(), 0);
    int x = 0;
    int y = 0;
    ASSERT_EQ(MEI_get_position(&x, &y), 0);
    EXPECT_EQ(x, 5000);
    EXPECT_EQ(y, 6000);
}

TEST_F(MeiDriverTest, RelativeMovesUseTheSmallMoveAccelerationAndFallBackSpeeds)
{
    StartMei();
    MEI_set_acceleration(2.5, 2.5, 0);
    MEI_set_velocity(5000, 0);
    // The two distances sit on either side of the small-move bound: 10000 still counts as small
    // and gets 0.5e6, while 10001 gets the set 2.5e6. The Y speed of 0 is replaced by 1000.
    ASSERT_EQ(MEI_move_relative(10000, 10001), 0);
    const MpiMotionParams p = LastStart();
    EXPECT_EQ(p.position[0], 50000);
    EXPECT_EQ(p.trajectory[0].acceleration, 0.5e6);
    EXPECT_EQ(p.trajectory[1].acceleration, 2.5e6);
    EXPECT_EQ(p.trajectory[1].velocity, 1000.0);
    // The small-move value went into that one start; the stored setting is unchanged.
    EXPECT_EQ(mei_state().accelerationX, 2.5);
}

TEST_F(MeiDriverTest, ReverseMapsMovesAndPositions)
{
    StartMei();
    ASSERT_EQ(RunCommand(mei_command, {"MEI", "rev", "1"}), 1);
    ASSERT_EQ(MEImove(100, 200), 0);
    ASSERT_EQ(MEI_wait(), 0);
    // Reversed, a target (x, y) goes to the controller as (y, -x), so (100, 200) becomes (200,
    // -100); reading the position applies the inverse.
    EXPECT_EQ(Controller().ReportedPosition(0), 200);
    EXPECT_EQ(Controller().ReportedPosition(1), -100);
    int x = 0;
    int y = 0;
    ASSERT_EQ(MEI_get_position(&x, &y), 0);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
}

TEST_F(MeiDriverTest, PushedSpeedsHoldOneSet)
{
    MEI_set_velocity(3000, 4000);
    // With nothing pushed, a pop returns 0 and leaves the speeds as they are.
    EXPECT_EQ(MEI_pop_acc_vel(), 0);
    EXPECT_EQ(mei_state().speedX, 3000);
    MEI_push_acc_vel(1, 1, 10, 20);
    // A set is already held, so this push is ignored: neither the current speeds nor the saved
    // 3000 and 4000 change.
    MEI_push_acc_vel(9, 9, 90, 90);
    EXPECT_EQ(mei_state().speedY, 20);
    MEI_pop_acc_vel();
    EXPECT_EQ(mei_state().speedX, 3000);
    EXPECT_EQ(mei_state().speedY, 4000);
}

TEST_F(MeiDriverTest, ZMovesAndLimits)
{
    kyv::sim::MotionSimConfig config;
    config.axis[2].maximumLimit = 87000; // 7000 counts above the trigger
    // The limit has to be in place before StartMei, because Reset starts the simulated controller
    // afresh.
    Controller().Reset(config);
    StartMei();
    MEI_set_z_home_position(0);
    ASSERT_EQ(MEI_home(HOME_Z), 0);
    ASSERT_EQ(MEI_z_moveabs(1000), 0);
    ASSERT_EQ(MEI_wait(), 0);
    int z = 0;
    ASSERT_EQ(MEI_z_position(&z), 0);
    // Z targets are given in units of four counts with the sign turned, 1000 becoming -4000, but
    // MEI_z_position reports plain counts.
    EXPECT_EQ(z, -4000);

    int low = 0;
    int high = 0;
    ASSERT_EQ(xy_find_z_limits(&low, &high), 0);
    // The limit lies 7000 / 4 = 1750 units away, so -1500 is the last multiple of 500 inside it.
    // Upwards, 49500 is 99 such steps.
    EXPECT_EQ(low, -1500);
    EXPECT_EQ(high, 49500); // no limit within 100 steps up
    // The search brings the axis back to where it was homed.
    EXPECT_EQ(MEI_z_position(&z), 0);
    EXPECT_EQ(z, 0);
}

} // namespace
