// The XY-table layer and its compatibility layer on the dummy driver, and
// the "stage" command.

#include "StageFixture.h"

#include "engine/machineio/legacy/DriverTable.h"
#include "engine/machineio/legacy/mei/MeiDriverState.h"
#include "support/console/ConsoleCapture.h"

#include <cstring>

namespace
{

using stage_test::RunCommand;
using stage_test::StageTest;

using XyTableTest = StageTest;

// Selecting a driver overwrites the shared settings with those of its record, so values set by
// hand before a selection do not survive it.
TEST_F(XyTableTest, DriverSelectionCopiesTheRecordSettingsAndIgnoresUnknownNames)
{
    ASSERT_EQ(RunCommand(stage_command, {"stage", "driver", "MEI"}), 0);
    EXPECT_STREQ(cur_xy_driver->name, "MEI");
    EXPECT_EQ(xy_table_settings().micron_step, 2);
    EXPECT_EQ(xy_table_settings().max_step_pos, 0);

    // An unknown name still returns 0 and leaves the driver as it was, while a wrong number of
    // arguments gives -1. A caller must look at cur_xy_driver to learn whether the selection took
    // effect.
    EXPECT_EQ(RunCommand(stage_command, {"stage", "driver", "mei"}), 0); // names are case-sensitive
    EXPECT_STREQ(cur_xy_driver->name, "MEI");
    EXPECT_EQ(RunCommand(stage_command, {"stage", "driver", "dummy", "extra"}), -1);
    EXPECT_EQ(RunCommand(stage_command, {"stage", "driver"}), -1); // usage
    EXPECT_STREQ(cur_xy_driver->name, "MEI");

    // Going back brings the dummy's own values again, so nothing of MEI's remains in these two
    // fields.
    ASSERT_EQ(RunCommand(stage_command, {"stage", "driver", "dummy"}), 0);
    EXPECT_EQ(xy_table_settings().micron_step, 1);
    EXPECT_EQ(xy_table_settings().max_step_pos, 24000);
}

TEST_F(XyTableTest, SubcommandsAreFoundByPrefixInTableOrder)
{
    // The letter d also begins "driver"; the earlier table entry wins, so reordering the table
    // changes what short forms mean.
    ASSERT_EQ(RunCommand(stage_command, {"stage", "d", "100", "200"}), 0); // deltamove
    int x = 0;
    int y = 0;
    xydummy_position(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    // Success is not always 0: limits with four values returns 4 and xdirsense with one returns 1.
    // Failures give -1.
    EXPECT_EQ(RunCommand(stage_command, {"stage", "limits", "0", "1", "2", "3"}), 4);
    EXPECT_EQ(xy_limits_enabled(), 1);
    EXPECT_EQ(RunCommand(stage_command, {"stage", "nonsense"}), -1);
    EXPECT_EQ(RunCommand(stage_command, {"stage"}), -1);
    EXPECT_EQ(RunCommand(stage_command, {"stage", "xdirsense", "-1"}), 1);
    EXPECT_EQ(xy_table_settings().x_flip, -1);
    EXPECT_EQ(RunCommand(stage_command, {"stage", "usingmicrons", "tog"}), 0);
}

TEST_F(XyTableTest, AbsoluteMovesAndReadBackWithoutFlipsOrGrid)
{
    // With a step factor of 1 and no flips, microns, steps and the driver's position are the same
    // numbers.
    EXPECT_EQ(xy_move_abs(1000, 2000), 0);
    int x = 0;
    int y = 0;
    xydummy_position(&x, &y);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 2000);
    int dx = 1;
    int dy = 1;
    EXPECT_EQ(xy_move_error(&dx, &dy), 0);
    ASSERT_EQ(xy_location(&x, &y), 0);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 2000);
}

TEST_F(XyTableTest, FlipsMirrorAbsolutePositionsAndSignRelativeMoves)
{
    xy_table_settings().x_flip = -1;
    ASSERT_EQ(xy_move_abs_steps(1000, 500), 0);
    int x = 0;
    int y = 0;
    xydummy_position(&x, &y);
    // The mirror is max_step_pos - 1 - x, here 24000 - 1 - 1000 = 22999. Reading back applies it
    // again and gives 1000.
    EXPECT_EQ(x, 22999);
    EXPECT_EQ(y, 500);
    ASSERT_EQ(xy_get_steps(&x, &y), 0);
    EXPECT_EQ(x, 1000);

    // A relative move changes sign but is not mirrored: x goes from 22999 to 22989, while the
    // unflipped y rises to 510.
    ASSERT_EQ(xy_move_rel_steps(10, 10), 0);
    xydummy_position(&x, &y);
    EXPECT_EQ(x, 22989);
    EXPECT_EQ(y, 510);
}

// Each flip mirrors its own axis only, and the read-back undoes it.
TEST_F(XyTableTest, EachAxisFlipMirrorsItsOwnAxis)
{
    struct Case
    {
        int xFlip, yFlip, driverX, driverY;
    };
    // On y the same mirror gives 24000 - 1 - 500 = 23499.
    const Case cases[] = {
        {1, 1, 1000, 500}, {-1, 1, 22999, 500}, {1, -1, 1000, 23499}, {-1, -1, 22999, 23499}};
    for (const Case& c : cases)
    {
        xy_table_settings().x_flip = c.xFlip;
        xy_table_settings().y_flip = c.yFlip;
        // The target is absolute, so a case does not depend on where the last one left the table.
        ASSERT_EQ(xy_move_abs_steps(1000, 500), 0);
        int x = 0;
        int y = 0;
        xydummy_position(&x, &y);
        EXPECT_EQ(x, c.driverX) << c.xFlip << " " << c.yFlip;
        EXPECT_EQ(y, c.driverY) << c.xFlip << " " << c.yFlip;
        ASSERT_EQ(xy_get_steps(&x, &y), 0);
        EXPECT_EQ(x, 1000) << c.xFlip << " " << c.yFlip;
        EXPECT_EQ(y, 500) << c.xFlip << " " << c.yFlip;
    }
}

TEST_F(XyTableTest, UnitConversions)
{
    struct Case
    {
        int usingMicrons, step, value, toSteps, toMicrons;
    };
    // Without microns the value counts in thousandths of an inch, 25.4 microns each, so a step
    // factor of 2 gives 50.8 steps for 1. Both directions cut toward zero: 127 x 50.8 = 6451.6
    // becomes 6451, and -3 / 2 = -1.5 becomes -1.
    const Case cases[] = {
        {0, 2, 1, 50, 0},     // 50.8 truncated
        {0, 2, 127, 6451, 2}, // 127 steps are 2.5 microns
        {1, 2, -3, -6, -1},
        {1, 1, 7, 7, 7},
    };
    for (const Case& c : cases)
    {
        xy_table_settings().using_microns = c.usingMicrons;
        xy_table_settings().micron_step = c.step;
        EXPECT_EQ(xy_microns_to_steps(c.value), c.toSteps) << c.value;
        EXPECT_EQ(xy_steps_to_microns(c.value), c.toMicrons) << c.value;
    }
}

TEST_F(XyTableTest, SoftwareLimitsRefuseMovesOnlyOnceHomed)
{
    set_xy_limits(0, 100000, 0, 100000);
    // Not homed and no homed marker: anything goes, and the marker is
    // looked for on the first test only.
    EXPECT_EQ(xy_move_abs(200000, 0), 0);
    // The move above has already looked for the marker, so creating it now changes nothing and the
    // same move still passes.
    kyv::testing::TempDrives::WriteFile(Zqx() / "tmp" / ".homed", "");
    EXPECT_EQ(xy_move_abs(200000, 0), 0);

    // Homing puts the limits in force without the marker. The bounds themselves are allowed, so
    // the move to 100000 succeeds.
    ASSERT_EQ(xy_home(), 0);
    EXPECT_EQ(xy_move_abs(100000, 100000), 0);
    // Puts the driver at a known place behind the layer's back, so that a refused move can be told
    // from one that was carried out.
    ASSERT_EQ(xydummy_move_abs(5, 5), 0);
    EXPECT_EQ(xy_move_abs(100001, 0), -2);
    int x = 0;
    int y = 0;
    xydummy_position(&x, &y);
    EXPECT_EQ(x, 5); // the driver was not called
    char text[92];
    EXPECT_EQ(get_xy_move_refused(text), 1);
    // The text shows thousands of microns, cut to whole numbers: the refused 100001 reads 100, the
    // same as its limit.
    EXPECT_STREQ(text, "testing X:  100 in    0  100, Y:    0 in    0  100");
    // An allowed move clears the refusal, so the next query returns 0.
    EXPECT_EQ(xy_move_abs(0, 0), 0);
    EXPECT_EQ(get_xy_move_refused(nullptr), 0);
}

// Each of the four bounds is allowed and one micron beyond it refused.
TEST_F(XyTableTest, EachSoftwareLimitIsAllowedAndOneMicronBeyondRefused)
{
    // The order is low x, high x, low y, high y. The value 500 lies inside both ranges, so each
    // row below tests one bound alone.
    set_xy_limits(-10, 100000, 20, 90000);
    ASSERT_EQ(xy_home(), 0);
    const struct
    {
        int x, y, allowed;
    } cases[] = {{-10, 500, 1}, {-11, 500, 0}, {100000, 500, 1}, {100001, 500, 0},
                 {500, 20, 1},  {500, 19, 0},  {500, 90000, 1},  {500, 90001, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(xy_check_limits(c.x, c.y), c.allowed) << c.x << ", " << c.y;
}

TEST_F(XyTableTest, TheHomedMarkerCountsWhenPresentAtTheFirstTest)
{
    kyv::testing::TempDrives::WriteFile(Zqx() / "tmp" / ".homed", "");
    set_xy_limits(0, 1000, 0, 1000);
    // No homing took place in this test; the marker found at the first check is enough to put the
    // limits in force.
    EXPECT_EQ(xy_move_abs(2000, 0), -2);
}

TEST_F(XyTableTest, SpeedsScaleByTheStepFactorAndWarnWhenLow)
{
    ASSERT_EQ(RunCommand(stage_command, {"stage", "driver", "MEI"}), 0);
    kyv::testing::ConsoleCapture console;
    // MEI has a step factor of 2, so a velocity of 500 reaches the driver as 1000.
    ASSERT_EQ(xy_set_speeds(0, 0, 500, 500), 0);
    EXPECT_EQ(mei_state().speedX, 1000.0);
    // Velocities of 0 keep the driver's old speed, while the accelerations of 1 are scaled to 2.
    ASSERT_EQ(xy_set_speeds(1, 1, 0, 0), 0);
    EXPECT_EQ(mei_state().speedX, 1000.0);
    EXPECT_EQ(mei_state().accelerationX, 2.0);
    // Low means both below 1000.
    ASSERT_EQ(xy_set_speeds(0, 0, 999, 1000), 0);
    ASSERT_EQ(xy_set_speeds(0, 0, 1000, 999), 0);
    ASSERT_EQ(xy_set_speeds(0, 0, 999, 999), 0);
    // Five calls give three warnings, since the two with one velocity at 1000 stay silent. The
    // text shows the values as passed in, before scaling, even the zeros that change no speed.
    const std::vector<std::string> expected = {" Xytable Warning: Velocities are LOW: 500 500 ",
                                               " Xytable Warning: Velocities are LOW: 0 0 ",
                                               " Xytable Warning: Velocities are LOW: 999 999 "};
    EXPECT_EQ(console.Lines(), expected);
}

TEST_F(XyTableTest, MoveToLimitGoesInsideTheLimitsAndRestoresSpeeds)
{
    set_xy_limits(0, 300000, 0, 200000);
    EXPECT_EQ(xy_move_to_limit(4), 1);
    int x = 0;
    int y = 0;
    xydummy_position(&x, &y);
    // Direction 4 stops 100 microns inside both upper bounds: 300000 - 100 and 200000 - 100.
    EXPECT_EQ(x, 299900);
    EXPECT_EQ(y, 199900);
    EXPECT_EQ(xy_move_to_limit(8), -1);
    set_xy_limits(0, 300000, 0, 200000);
    EXPECT_EQ(xy_move_to_limit(6), 1);
    xydummy_position(&x, &y);
    // Direction 6 stops 100 above both lower bounds, which are 0.
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    // 0 to 7 are the directions.
    EXPECT_EQ(xy_move_to_limit(-1), -1);
    EXPECT_EQ(xy_move_to_limit(7), 1);
    xydummy_position(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 199900);
    EXPECT_EQ(xy_move_to_limit(0), 1);
    xydummy_position(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 199900);
}

TEST_F(XyTableTest, OriginUnsetRefusesBoardMoves)
{
    int x = 7;
    int y = 7;
    // The outputs start at 7 so that a write on failure would show. Board moves need an origin and
    // give -1 without one, unlike the -2 of a limit refusal.
    EXPECT_EQ(get_xy_origin(&x, &y), -1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(RunCommand(stage_command, {"stage", "origin", "moveabs", "0", "0"}), -1);
    EXPECT_EQ(xy_move_to(0, 0), -1);
}

TEST_F(XyTableTest, EmptyDriverSlotsGiveMinusOneWithoutTouchingOutputs)
{
    int x = 11;
    int y = 12;
    EXPECT_EQ(xy_trace_position(&x, &y), -1);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(xy_reinit(0), -1);
    EXPECT_EQ(xy_prepare_scan_move(0, 0, 10, nullptr, 0), -1);
    // This calls the dummy driver directly, which answers the argument 4 with -1.
    EXPECT_EQ(xydummy_home(4), -1);
}

TEST_F(XyTableTest, CompatibilityLayerRemembersPositionsAndNoticesUnwaitedMoves)
{
    // Board moves are refused until an origin is set, so this must come before xy_move_to.
    set_xy_origin(0, 0);
    ASSERT_EQ(delta_xytable(100, 5), 0); // one axis only: not "moved"
    ASSERT_EQ(delta_xytable(100, 50), 0);
    int x = 0;
    int y = 0;
    get_xytable_position(&x, &y);
    // Both relative moves add up: 100 + 100 in x and 5 + 50 in y.
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 55);

    set_xy_limits(0, 1000, 0, 1000);
    kyv::testing::TempDrives::WriteFile(Zqx() / "tmp" / ".homed", "");
    // The marker still counts because the delta moves ran before any limits were set and did not
    // use up the one look for it. The refused move leaves the remembered position alone.
    EXPECT_EQ(xy_move_to(5000, 0), -2);
    get_xytable_position(&x, &y);
    EXPECT_EQ(x, 200);

    // With nothing recorded, do_move succeeds as well.
    EXPECT_EQ(do_move(), 0);
    set_pre_recorded_position(300, 400);
    EXPECT_EQ(do_move(), 0);
    xydummy_position(&x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 400);
    // Moves the driver away from the recorded place, so that a second run of the recording would
    // show.
    xydummy_move_abs(0, 0);
    EXPECT_EQ(do_move(), 0);
    xydummy_position(&x, &y);
    EXPECT_EQ(x, 0); // executed once only

    // The current position becomes the board's (0, 0).
    xydummy_move_abs(640, 480);
    ASSERT_EQ(set_xytable(0, 0), 0);
    ASSERT_EQ(xy_move_to(0, 0), 0);
    xydummy_position(&x, &y);
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 480);
    EXPECT_EQ(wait_xytable(), 0);
}

} // namespace
