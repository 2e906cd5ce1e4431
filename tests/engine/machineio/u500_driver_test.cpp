// The U500 stage driver on the simulated U500 board, by name and through
// the XY-table layer.

#include "StageFixture.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/machineio/legacy/DriverTable.h"
#include "engine/machineio/legacy/StageDriver.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/u500/U500DriverState.h"

#include <cmath>

namespace
{

using kyv::sim::U500Board;
using kyv::sim::U500Call;
using stage_test::RunCommand;
using stage_test::StageTest;

// Runs the U500 stage driver against a simulated board and judges it mostly by what reached that
// board. A test opens the board with OpenBoard or StartU500, calls driver functions or "u500"
// commands, then reads the simulator's call record by ordinal, its positions and its fault bits.
// Distances are given in steps and sent in counts, 5 to a step. Moves only start when commanded,
// so a test waits for them or advances the test clock before it looks at the result. Board, driver
// state and process state are shared, which is why tests that change controller or inject several
// faults reset the stage modules in between.
constexpr int kSetAcceleration = 17;
constexpr int kHome = 35;
constexpr int kIndexFeed = 37;
constexpr int kLinearMove = 42;

class U500DriverTest : public StageTest
{
protected:
    // A failed ASSERT leaves a test early, before its own log_close. Closing here keeps the older
    // log from staying open into the next test.
    ~U500DriverTest() override
    {
        if (log_open(nullptr))
            log_close();
    }
    // The board opened by "u500 init", drives off.
    void OpenBoard()
    {
        // The driver is selected before its init command runs. The two commands report success
        // differently: "stage" gives 0, "u500" gives 1.
        ASSERT_EQ(RunCommand(stage_command, {"stage", "driver", "u500"}), 0);
        ASSERT_EQ(RunCommand(u500_command, {"u500", "init", "0x300", "5", "fw", "param"}), 1);
    }
    std::string File(const char* relative) const
    {
        return kyv::testing::TempDrives::ReadFile(Zqx() / relative);
    }
    void OpenOlderLog()
    {
        // Puts a file into the log folder first, so the folder is there when log_open is given a
        // path in it.
        kyv::testing::TempDrives::WriteFile(Zqx() / "log" / "keep.txt", "");
        ASSERT_EQ(log_open("c:\\zqx\\log\\older.log"), 0);
    }
    // Returns a copy of the calls recorded so far. Later calls do not show up in it, so tests ask
    // again after each move.
    static std::vector<U500Call> Calls(int ordinal) { return U500Board().Calls(ordinal); }
    static int Wait() { return u500_wait(); }
};

TEST_F(U500DriverTest, SelectingTheDriverCopiesItsRecordAndInitOpensTheBoard)
{
    OpenBoard();
    EXPECT_STREQ(cur_xy_driver->name, "u500");
    EXPECT_EQ(xy_table_settings().micron_step, 2);
    EXPECT_EQ(xy_table_settings().max_step_pos, 24000);
    EXPECT_TRUE(U500Board().IsOpen());
    // Ordinal 10 is the download. Its two texts are the last two arguments of the init command,
    // which shows they arrive unchanged and in order.
    const auto downloads = Calls(10);
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].texts, (std::vector<std::string>{"fw", "param"}));
    EXPECT_EQ(U500Board().CallCount(40), 1);
    EXPECT_STREQ(u500_get_param_file(), "param");
}

TEST_F(U500DriverTest, IndexFeedsFollowDistanceAccelerationAndTheCaps)
{
    OpenBoard();
    struct Case
    {
        const char* what;
        int dx;
        const char* maxSpeed;
        double feed;
    };
    // The uncapped feed is the root of 5 * 3.0 * steps * 1000000. For 1000 steps that is about
    // 122474.5, under the 160000 cap but over the 100000 one. Moves under 100 steps are reckoned
    // as 100, so 50 steps give about 38729.8. Very small caps are snapped: 4 and 6 become 8, 3
    // becomes 0.
    const Case cases[] = {
        {"1000 steps", 1000, "160000", std::sqrt(5 * 3.0 * 1000 * 1000000.0)},
        {"50 steps count as 100", 50, "160000", std::sqrt(5 * 3.0 * 100 * 1000000.0)},
        {"capped", 1000, "100000", 100000},
        {"a feed of 6 becomes 8", 1000, "6", 8},
        {"a feed of 4 becomes 8", 1000, "4", 8},
        {"a feed of 3 becomes 0", 1000, "3", 0},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(RunCommand(u500_command, {"u500", "velocity", "1", c.maxSpeed}), 1) << c.what;
        ASSERT_EQ(u500_index_move(u500_board(), c.dx, 0), 0) << c.what;
        const U500Call feed = Calls(kIndexFeed).back();
        EXPECT_NEAR(feed.values[3], c.feed, 0.1) << c.what;
        // The distance itself is not raised to the 100-step minimum: 50 steps still send 250
        // counts, only their feed is that of 100 steps.
        EXPECT_EQ(feed.values[1], c.dx * 5) << c.what; // counts
    }
    EXPECT_NEAR(std::sqrt(5 * 3.0 * 1000 * 1000000.0), 122474.5, 0.1);
    // Equal lower and upper speeds are refused; with 1 as the lower one the same upper speed is
    // accepted and becomes the X maximum.
    EXPECT_EQ(RunCommand(u500_command, {"u500", "velocity", "20000", "20000"}), -1);
    EXPECT_EQ(RunCommand(u500_command, {"u500", "velocity", "1", "20000"}), 1);
    EXPECT_EQ(u500_state().maxSpeedX, 20000);
}

TEST_F(U500DriverTest, MostlyXMovesLowerTheYAccelerationForTheMoveOnly)
{
    OpenBoard();
    // The lowered values fit 0.1 plus dy/dx: 100 / 5000 is 0.02, giving 0.12, and a pure X move
    // gives 0.1.
    for (const auto& [dy, lowered] : {std::pair{100, 0.12}, std::pair{0, 0.1}})
    {
        const std::size_t before = Calls(kSetAcceleration).size();
        ASSERT_EQ(u500_move_relative(5000, dy), 0);
        const auto sets = Calls(kSetAcceleration);
        // Two calls per move: the first lowers the acceleration of axis mask 2 (Y), the second
        // puts back 0.8. Without the second, later moves would keep the low Y acceleration.
        ASSERT_EQ(sets.size(), before + 2) << dy;
        EXPECT_EQ(sets[before].values[0], 2);
        EXPECT_NEAR(sets[before].values[1], lowered, 1e-9) << dy;
        EXPECT_EQ(sets[before + 1].values[1], 0.8);
        ASSERT_EQ(Wait(), 0);
    }
    const std::size_t before = Calls(kSetAcceleration).size();
    // With X and Y equal the move is not mostly X, so no acceleration call is added at all.
    ASSERT_EQ(u500_move_relative(1000, 1000), 0);
    EXPECT_EQ(Calls(kSetAcceleration).size(), before);
    ASSERT_EQ(Wait(), 0);
    // Only a move of more than 10 steps in X is a mostly-X move.
    for (const auto& [dx, sets] : {std::pair{10, 0u}, std::pair{11, 2u}})
    {
        const std::size_t earlier = Calls(kSetAcceleration).size();
        ASSERT_EQ(u500_move_relative(dx, 0), 0);
        EXPECT_EQ(Calls(kSetAcceleration).size(), earlier + sets) << dx;
        ASSERT_EQ(Wait(), 0);
    }
}

TEST_F(U500DriverTest, HomingAllAxesEnablesZFirstAndFallsBackToXAndY)
{
    OpenBoard();
    // With the drives refusing, Z cannot be enabled. Homing still succeeds, but with axis mask 3
    // (X and Y) instead of 7, and the driver then reports no Z axis.
    kyv::sim::U500Board().SetDrivesRefuseEnable(true);
    ASSERT_EQ(u500_home(HOME_ALL), 0);
    EXPECT_EQ(Calls(kHome).back().values[0], 3);
    EXPECT_EQ(u500_has_z_axis(), 0);

    kyv::sim::U500Board().SetDrivesRefuseEnable(false);
    // The same request is made again once the drives accept: the earlier fallback is not
    // permanent, and Z is tried afresh on a HOME_ALL.
    ASSERT_EQ(u500_home(HOME_ALL), 0);
    EXPECT_EQ(Calls(kHome).back().values[0], 7);
    EXPECT_EQ(u500_has_z_axis(), 1);
    EXPECT_FALSE(U500Board().Moving()); // all axes homed and waited for
    EXPECT_EQ(u500_state().zReference, 1000);

    EXPECT_EQ(u500_home(HOME_XY), 0);
    EXPECT_EQ(Calls(kHome).back().values[0], 3);
    // X alone is not a homing this driver offers; it is refused with -1.
    EXPECT_EQ(u500_home(HOME_X), -1);
}

// Drives already in the requested state are a success here (callers read
// -1 as "not enabled"), and nothing is sent.
TEST_F(U500DriverTest, EnablingEnabledDrivesSucceedsWithoutSendingAnything)
{
    OpenBoard();
    ASSERT_EQ(u500_enable_retry(1), 0);
    // Counted after the first enable, so the unchanged number below proves that the second request
    // sent no call of ordinal 15.
    const int enables = U500Board().CallCount(15);
    EXPECT_EQ(u500_enable_retry(1), 0);
    EXPECT_EQ(U500Board().CallCount(15), enables);
    EXPECT_EQ(u500_enable_retry(0), 0);
    EXPECT_EQ(U500Board().EnabledAxes(), 0);

    U500Board().SetDrivesRefuseEnable(true);
    EXPECT_EQ(u500_enable_retry(1), -1);
    // Five more enable calls and then -1: the retrying is bounded when the drives keep refusing.
    EXPECT_EQ(U500Board().CallCount(15), enables + 5);
}

TEST_F(U500DriverTest, AbsoluteMovesReadBackTheTargetsWithAndWithoutReverse)
{
    StartU500();
    // Reverse may change what the board is told, but the caller must read back the same
    // coordinates it asked for in either setting.
    for (const char* reverse : {"0", "1"})
    {
        ASSERT_EQ(RunCommand(u500_command, {"u500", "rev", reverse}), 1);
        for (const auto& [x, y] : {std::pair{1234, -567}, std::pair{-20000, 3000}})
        {
            ASSERT_EQ(u500_moveabs(x, y), 0);
            ASSERT_EQ(Wait(), 0);
            int px = 0;
            int py = 0;
            ASSERT_EQ(u500_get_position(&px, &py), 0);
            EXPECT_EQ(px, x) << reverse;
            EXPECT_EQ(py, y) << reverse;
        }
    }
    // The last target was (-20000, 3000) with reverse on, so axis 0 holds y = 3000 and axis 1
    // holds -x = 20000. The simulator's Position is in steps, not counts.
    EXPECT_EQ(U500Board().Position(0), 3000); // board axes: (y, -x)
    EXPECT_EQ(U500Board().Position(1), 20000);
}

TEST_F(U500DriverTest, ContourModeMovesWithTheContourFeed)
{
    StartU500();
    u500_set_move_mode(1);
    ASSERT_EQ(u500_move_relative(400, -200), 0);
    const U500Call move = Calls(kLinearMove).back();
    // Axis mask 3, then X, Y and Z in counts: 400 * 5 = 2000 and -200 * 5 = -1000, with Z still.
    // The feed goes ahead in its own call, ordinal 43.
    EXPECT_EQ(move.values, (std::vector<double>{3, 2000, -1000, 0}));
    EXPECT_EQ(Calls(43).back().values[0], 160000);
    ASSERT_EQ(Wait(), 0);
    // StartU500 leaves axis 0 at 10000, so a relative move of 400 ends at 10400.
    EXPECT_EQ(U500Board().Position(0), 10400);
}

TEST_F(U500DriverTest, StopHaltsARunningMoveOnEitherController)
{
    StartU500();
    // The low speed cap keeps the move under way after one second; at full speed there might be
    // nothing left to stop.
    ASSERT_EQ(RunCommand(u500_command, {"u500", "velocity", "1", "1000"}), 1);
    ASSERT_EQ(u500_move_relative(20000, 0), 0);
    clock.Advance(std::chrono::seconds(1));
    ASSERT_TRUE(U500Board().Moving());
    EXPECT_EQ(xy_stop(), 0);
    EXPECT_FALSE(U500Board().Moving());
    // The full move would end at 10000 + 20000 = 30000, so a smaller position shows it was cut
    // short.
    EXPECT_LT(U500Board().Position(0), 30000);

    stage_test::ResetStageModules();
    StartMei();
    ASSERT_EQ(xy_set_speeds(0.001, 0.001, 1000, 1000), 0);
    ASSERT_EQ(xy_move_rel(200000, 0), 0);
    clock.Advance(std::chrono::milliseconds(100));
    EXPECT_EQ(xy_stop(), 0);
    const double stopped = kyv::sim::Controller().ReportedPosition(0);
    // Ten more seconds pass before the second reading, so a stop that merely paused or slowed the
    // axis would be noticed.
    clock.Advance(std::chrono::seconds(10));
    EXPECT_EQ(kyv::sim::Controller().ReportedPosition(0), stopped);

    ASSERT_EQ(RunCommand(stage_command, {"stage", "driver", "dummy"}), 0);
    // The dummy driver has no controller to halt, yet callers get the same 0.
    EXPECT_EQ(xy_stop(), 0);
}

TEST_F(U500DriverTest, InjectedFaultsGiveTheWaitsCodes)
{
    struct Case
    {
        const char* what;
        int axis;
        std::uint32_t bits;
        int status;
        bool aborts;
    };
    // The status alone does not tell whether the wait aborts: an emergency stop and a position
    // error both give STAGE_EM_STOP, but just the latter sends an abort (ordinal 7).
    const Case cases[] = {
        {"X limit", 0, 1u << 3, STAGE_AT_LIMIT, true},
        {"Y soft limit", 1, 1u << 6, STAGE_AT_LIMIT, true},
        {"emergency stop", 0, 1u << 14, STAGE_EM_STOP, false},
        {"cable", 0, 1u << 31, STAGE_EM_STOP, false},
        {"feedback on Z", 2, 1u << 8, STAGE_FEEDBACK, false},
        {"position error", 1, 1u << 0, STAGE_EM_STOP, true},
        {"drive fault", 0, 1u << 7, STAGE_EM_STOP, true},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh board and driver, so a fault or abort of the case before
        // cannot decide the result.
        stage_test::ResetStageModules();
        StartU500();
        ASSERT_EQ(u500_move_relative(1000, 0), 0) << c.what;
        U500Board().SetFaultBits(c.axis, c.bits);
        // Taken before the wait, so that aborts sent while starting up are not counted.
        const int aborts = U500Board().CallCount(7);
        EXPECT_EQ(Wait(), c.status) << c.what;
        EXPECT_EQ(U500Board().CallCount(7) > aborts, c.aborts) << c.what;
    }
}

TEST_F(U500DriverTest, AWaitEndsOnTimeOutEmergencyStopAndAFailedStatusRead)
{
    StartU500();
    ASSERT_EQ(RunCommand(u500_command, {"u500", "timeout", "2"}), 1);
    // So slow that 5000 steps cannot finish within the time-out set above.
    ASSERT_EQ(RunCommand(u500_command, {"u500", "velocity", "1", "10"}), 1);
    ASSERT_EQ(u500_move_relative(5000, 0), 0);
    EXPECT_EQ(Wait(), STAGE_TIMEOUT);

    // The event works inverted: reset means the emergency stop is active, set means the machine
    // may run.
    emergencyStop.object->Reset();
    EXPECT_EQ(Wait(), STAGE_EM_STOP);
    emergencyStop.object->Set();
    ASSERT_EQ(u500_stop(), 0);

    const int downloads = U500Board().CallCount(10);
    // Ordinal 44 is the status read. Its failure ends the wait with STAGE_SOFTERR and makes the
    // driver download the firmware again, after which the drives can be enabled.
    U500Board().FailCall(44, 9, 1);
    EXPECT_EQ(Wait(), STAGE_SOFTERR);
    EXPECT_EQ(U500Board().CallCount(10), downloads + 1); // downloaded again
    EXPECT_EQ(u500_enable_retry(1), 0);
}

TEST_F(U500DriverTest, StuckOnTheLimitOrAFailedDownloadLeavesTheEngineInMachineError)
{
    StartU500();
    U500Board().SetFaultBits(0, 1u << 4);
    EXPECT_EQ(u500_checklimit(), 0); // the abort took it off the limit
    EXPECT_EQ(U500Board().FaultBits(0), 0u);
    EXPECT_EQ(get_process_state(), MACHINE_IN_USE);

    // The fault has to be set again below because the first check cleared it. This time the abort
    // cannot free the axis, so the process state changes and homing is refused.
    U500Board().SetStuckOnLimit(true);
    U500Board().SetFaultBits(0, 1u << 4);
    EXPECT_EQ(u500_checklimit(), -1);
    EXPECT_EQ(get_process_state(), ERROR_IN_MACHINE);
    EXPECT_EQ(u500_home(HOME_XY), -1);

    // The state is put back first; otherwise the ERROR_IN_MACHINE expected after the failed reinit
    // could be left over from the limit check.
    set_machine_status(MACHINE_IN_USE);
    U500Board().SetStuckOnLimit(false);
    U500Board().SetFaultBits(0, 0);
    U500Board().SetErrorText(7, "checksum mismatch");
    U500Board().FailCall(10, 7);
    EXPECT_EQ(u500_reinit(1), -1);
    EXPECT_EQ(get_process_state(), ERROR_IN_MACHINE);
    EXPECT_NE(File("log/xytable_error.log").find("Reinit: Status before re-initialising at"),
              std::string::npos);
}

TEST_F(U500DriverTest, ADownloadErrorAtInitLogsItsTextAndClosesTheBoard)
{
    // The log must be open before init for the download error to be written, and is closed again
    // before the file is read.
    OpenOlderLog();
    U500Board().SetErrorText(12, "bad parameter file");
    U500Board().FailCall(10, 12);
    EXPECT_EQ(RunCommand(u500_command, {"u500", "init", "0x300", "5", "fw", "param"}), -1);
    EXPECT_FALSE(U500Board().IsOpen());
    // A failed init leaves neither an open board nor a handle, so the commands below have nothing
    // to work on and give -1.
    EXPECT_EQ(u500_board(), nullptr);
    log_close();
    EXPECT_NE(File("log/older.log").find("u500init: download error = 12, bad parameter file"),
              std::string::npos);
    EXPECT_EQ(RunCommand(u500_command, {"u500"}), -1);
    EXPECT_EQ(RunCommand(u500_command, {"u500", "re"}), -1); // "reset" without a board
}

TEST_F(U500DriverTest, ASlowStatusRefreshIsLogged)
{
    StartU500();
    U500Board().SetRefreshLatency(std::chrono::milliseconds(60));
    // A refresh of 60 msec is logged but is no failure: the status call still returns 0, and the
    // log line shows the same ret.
    EXPECT_EQ(checkstatus(u500_board()), 0);
    const std::string log = File("log/checkstatus.log");
    EXPECT_NE(log.find("checkstatus error: dt=    60 msec, ret = 0, xs="), std::string::npos)
        << log;
}

TEST_F(U500DriverTest, StatusTextsNameTheFaultsAndAxes)
{
    StartU500();
    // Texts of several set bits are joined with " + ". A bit without a text, such as 10, adds
    // nothing and leaves the single blank.
    EXPECT_STREQ(u500_fault_text((1u << 3) | (1u << 31)), "h/w limit + xytable cable loose at P6 ");
    EXPECT_STREQ(u500_fault_text(1u << 10), " ");
    const char* text = u500_axis_status_text(u500_board(), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "   10000 Active   In_Position Normal: Axis X, MOV (0003)");
    // Axes run from 0 to 2; index 3 gives a null text, and the info command refuses it too.
    EXPECT_EQ(u500_axis_status_text(u500_board(), 3), nullptr);
    EXPECT_EQ(RunCommand(u500_command, {"u500", "info", "3"}), -1);
    EXPECT_EQ(RunCommand(u500_command, {"u500", "info", "1"}), 1);
    EXPECT_EQ(RunCommand(u500_command, {"u500", "acceleration", "1"}), -1); // usage
}

TEST_F(U500DriverTest, TheXyLayerHomesMovesAndScansOnTheU500)
{
    StartU500();
    ASSERT_EQ(xy_home(), 0);
    ASSERT_EQ(wait_xytable(), 0);
    EXPECT_EQ(U500Board().Position(0), 0);
    set_xy_origin(1000, 2000);
    // Board moves are relative to the origin: 1000 + 5000 = 6000 and 2000 + 3000 = 5000 microns,
    // which xy_location reports. At 2 steps a micron, axis 0 stands at 12000.
    ASSERT_EQ(xy_move_to(5000, 3000), 0);
    ASSERT_EQ(wait_xytable(), 0);
    int x = 0;
    int y = 0;
    ASSERT_EQ(xy_location(&x, &y), 0);
    EXPECT_EQ(x, 6000);
    EXPECT_EQ(y, 5000);
    EXPECT_EQ(U500Board().Position(0), 12000);

    const int z[12] = {0, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    // The target 6000 is 7000 with the origin, 1000 microns from where the table stands. That
    // makes 10 segments, which need 11 Z values; 12 are given.
    ASSERT_EQ(xy_prepare_scan_move(6000, 3000, 100, z, 12), 0);
    ASSERT_EQ(wait_xytable(), 0);
    // This counts the whole test, so it also shows that the ordinary moves before the scan did not
    // use the linear move.
    EXPECT_EQ(Calls(kLinearMove).size(), 10u); // 1000 microns in 100-micron segments
    ASSERT_EQ(xy_location(&x, &y), 0);
    EXPECT_EQ(x, 7000);
}

} // namespace
