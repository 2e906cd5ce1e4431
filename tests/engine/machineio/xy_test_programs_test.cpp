// The stage test programs on the dummy driver and the test clock.

#include "StageFixture.h"

#include "engine/machineio/legacy/XyTestPrograms.h"
#include "support/console/ScriptedConsoleInput.h"
#include "tools/roadworld/ConsoleCapture.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

using stage_test::ConsoleStageTest;

using XyTestProgramsTest = ConsoleStageTest;

TEST_F(XyTestProgramsTest, TheCuttingPatternTravelsItsLengthAndEndsWhereTheStepsLeaveIt)
{
    // One pass travels 4000 microns, twice 1000 in each axis, as the run with counts of 0 shows;
    // three passes make 12000. The result is the number of passes.
    EXPECT_EQ(cut_test_run(1000, 1000, 2, 2, 1), 3);
    EXPECT_TRUE(Printed("A Cut of 12000 microns"));
    EXPECT_TRUE(Printed("Row 2") && Printed("Col 2"));
    // Forward 2 steps in y and back 3; forward 1 step in x and back 3.
    EXPECT_EQ(Remembered(), (std::array<int, 2>{-1000, -500}));

    EXPECT_EQ(cut_test_run(-1000, -5, 2, 2, 3), 3); // negative lengths are 0: only the steps
    EXPECT_TRUE(Printed("A Cut of 0 microns"));
    // The offset matches the first run's, so it does not build up from run to run.
    EXPECT_EQ(Remembered(), (std::array<int, 2>{-1000, -500}));

    EXPECT_EQ(cut_test_run(1000, 1000, 0, 0, 1), 1); // counts of 0 make no step
    EXPECT_TRUE(Printed("A Cut of 4000 microns"));
}

TEST_F(XyTestProgramsTest, TheSquareTestMakesSixteenMovesOfSixteenInches)
{
    square_test();
    EXPECT_TRUE(Printed("16 Moves (16 inches) in"));
    // The sixteen moves of one inch close on themselves and end at the start.
    EXPECT_EQ(Remembered(), (std::array<int, 2>{0, 0}));
}

TEST_F(XyTestProgramsTest, ARasterLineRunsItsRowsAndLeavesItsAccelerations)
{
    // The r line alone counts as a run; the remark, the 500-character line and the q line leave
    // the count at 1. Its last two numbers are the accelerations, which stay in the settings after
    // the run.
    kyv::testing::TempDrives::WriteFile(Zqx() / "raster_script.txt",
                                        "! first run\nr 5000 0 10 2 2.0 1.0\n" +
                                            std::string(500, 'z') + "\nq ignored\n");
    raster_test();
    EXPECT_TRUE(Printed("Results for 1 runs are in raster_report.txt"));
    EXPECT_STREQ(xy_table_settings().acceleration_x, "2.0");
    EXPECT_STREQ(xy_table_settings().acceleration_y, "1.0");
    EXPECT_EQ(Remembered(), (std::array<int, 2>{0, 0})); // every row returns
    const std::string report = kyv::testing::TempDrives::ReadFile(Zqx() / "raster_report.txt");
    EXPECT_NE(report.find("! first run"), std::string::npos);
    // The 20 moves are the 10 and the 2 of the r line multiplied.
    EXPECT_NE(report.find("d  20 moves of 5000 mic (Y   0)"), std::string::npos) << report;
}

TEST_F(XyTestProgramsTest, ScriptsOutsideTheInstallationAreRefused)
{
    kyv::testing::ScriptedConsoleInput input;
    input.Line("../../outside.txt").Line("/etc/passwd");
    raster_test();
    EXPECT_TRUE(Printed("is not inside the installation folder"));
    EXPECT_TRUE(Printed("Error: Cannot Open ../../outside.txt to read"));
    // Here the name is an argument instead of a typed answer, and an absolute path is refused too.
    EXPECT_EQ(excise_run("/etc/passwd"), -1);
}

TEST_F(XyTestProgramsTest, AnExciseFileWithCountsOfZeroRunsWithoutDividing)
{
    // The a line supplies the first four numbers of the printed text, the g line the lengths and
    // the two zero counts, and the i line the 1 before "It".
    kyv::testing::TempDrives::WriteFile(Zqx() / "excise_cmds.txt",
                                        "a 50000 60000 2.5 1.5\ng 1000 1000 0 0\ni 1\n");
    EXPECT_EQ(excise_run("excise_cmds.txt"), 0);
    EXPECT_TRUE(Printed("Starting  1 It   50000  60000   2.5   1.5 X=  1000  1000 N= 0 0"));
    EXPECT_TRUE(Printed("Finished at"));
    const std::string log = kyv::testing::TempDrives::ReadFile(Zqx() / "excise_time.txt");
    // The start line goes to the log as well as to the console.
    EXPECT_NE(log.find("Starting  1 It"), std::string::npos) << log;
}

TEST_F(XyTestProgramsTest, AMoveRateOfNoElapsedTimeIsZero)
{
    std::FILE* report = std::tmpfile();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(snap_cut_run(0, 1000, 0, 0, report, 0), 0);
    // The stream was just written, and C requires repositioning before it may be read.
    std::rewind(report);
    char line[256] = "";
    ASSERT_NE(std::fgets(line, sizeof line, report), nullptr);
    // With no time elapsed the rate is printed as 0 instead of being divided by zero seconds.
    EXPECT_NE(std::string(line).find("Took    0 Sec, XACC 3.0   0 MPS"), std::string::npos) << line;
    std::fclose(report);
}

TEST_F(XyTestProgramsTest, PanelTimingEndsBelowTwoMovesAndTheMotionPlotHasNoSamples)
{
    kyv::testing::ScriptedConsoleInput input;
    // The 1 in the second answer is below two moves, so the test prints its start but inspects no
    // board.
    input.Line("").Line("1 4").Line("").Line("");
    panel_timing_test();
    EXPECT_TRUE(Printed("Starting"));
    EXPECT_FALSE(Printed("Board 0 Inspected"));

    // A plot without samples is reported on the console but still returns 0.
    EXPECT_EQ(motion_plot(1, 1), 0);
    EXPECT_TRUE(Printed("no samples"));
}

} // namespace
