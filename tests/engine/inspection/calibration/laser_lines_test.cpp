// The laser line array: its file (the count's own line, the 32-line bound,
// the round trip), the search of painted lines, the near-duplicate start
// points, and the window checks (the jump, the trailing zeros, the box's
// left and right crossings, the region check that never finds a gap).

#include "tests/engine/inspection/calibration/LaserImage.h"

#include "engine/inspection/calibration/LaserLineSearch.h"
#include "engine/inspection/calibration/LaserLineTable.h"
#include "engine/inspection/calibration/LaserLineWindows.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

using LaserLines = kyv::testing::LaserImage;

TEST_F(LaserLines, TheCountComesFromItsOwnLineAndAbsentEntriesKeepTheirValues)
{
    Write(kLaserLinesFile, "c\t3\nm\t2\n!\nl\t0.5\t10\nl\t-0.25\t20\n");
    LaserLineTable table;
    table.lines[2] = {7.0, 8.0};
    ASSERT_EQ(load_laser_lines(kLaserLinesFile, table), 0);
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.lines[0].slope, 0.5);
    EXPECT_EQ(table.lines[1].intercept, 20.0);
    EXPECT_EQ(table.lines[2].slope, 7.0);
    EXPECT_EQ(get_max_laser_retest(), 2);
    EXPECT_EQ(get_laser_table_ready(), 1);
}

TEST_F(LaserLines, OnlyThirtyTwoLinesAreReadAndALaterCountIsIgnored)
{
    std::string text = "c\t40\n";
    for (int i = 0; i < 40; ++i)
        text += "l\t" + std::to_string(i) + "\t1\n";
    text += "c\t5\n";
    Write(kLaserLinesFile, text);
    LaserLineTable table;
    ASSERT_EQ(load_laser_lines(kLaserLinesFile, table), 0);
    EXPECT_EQ(table.count, 32); // the count of 40 is bounded to the table
    EXPECT_EQ(table.lines[31].slope, 31.0);
    EXPECT_EQ(get_max_laser_retest(), 0); // no "m" line
}

TEST_F(LaserLines, AMissingFileLeavesOnlyTheCountAtZero)
{
    set_max_laser_retest(4);
    LaserLineTable table;
    table.count = 2;
    EXPECT_EQ(load_laser_lines("data/none.txt", table), -1);
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(get_max_laser_retest(), 4);
}

TEST_F(LaserLines, AWrittenTableReadsBack)
{
    set_max_laser_retest(3);
    LaserLineTable table;
    table.count = 2;
    table.lines[0] = {0.125, -12.5};
    table.lines[1] = {-1.5, 400.25};
    ASSERT_TRUE(write_laser_lines(kLaserLinesFile, table));
    EXPECT_EQ(Read(kLaserLinesFile),
              "c\t2\nm\t3\n!\nl\t0.125000\t-12.500000\nl\t-1.500000\t400.250000\n");
    LaserLineTable again;
    ASSERT_EQ(load_laser_lines(kLaserLinesFile, again), 0);
    EXPECT_EQ(again.count, 2);
    EXPECT_EQ(again.lines[1].intercept, 400.25);
    EXPECT_EQ(get_max_laser_retest(), 3);
}

TEST(LaserLinePoints, ANearDuplicateStartPointGivesWayToTheNextOne)
{
    std::vector<LaserPoint> starts{{50, 120}, {50, 125}, {50, 300}};
    RemoveNearDuplicatePoints(starts, (480 / 32) / 2); // D = 7
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].y, 125);
    EXPECT_EQ(starts[1].y, 300);

    double slope = 9, intercept = 9;
    EXPECT_EQ(line_through_points(5, 1, 5, 9, &slope, &intercept), 0); // vertical: untouched
    EXPECT_EQ(slope, 9);
    EXPECT_EQ(line_through_points(0, 1, 4, 9, &slope, &intercept), 1);
    EXPECT_EQ(slope, 2);
    EXPECT_EQ(intercept, 1);
}

TEST_F(LaserLines, PaintedLinesAreFoundWithinHalfAPixelAtTheEdges)
{
    UseImage(640, 480);
    const LaserLine painted[] = {{0.1, 100}, {0.05, 200}, {-0.08, 350}};
    for (const LaserLine& line : painted)
        PaintLine(line.slope, line.intercept, 0, 640);
    reset_laser_line_measures();
    LaserLineTable table;
    ASSERT_EQ(find_laser_lines(table), 3);
    ASSERT_EQ(table.count, 3);
    // The left edge is read from the bottom up: the last painted line first.
    for (int i = 0; i < 3; ++i)
    {
        const LaserLine& want = painted[2 - i];
        const LaserLine& got = table.lines[static_cast<std::size_t>(i)];
        for (const int x : {50, 590})
            EXPECT_NEAR(got.slope * x + got.intercept, want.slope * x + want.intercept, 0.5)
                << "line " << i << " at x " << x;
    }
    EXPECT_TRUE(console_->Saw("looking for values over 1440"));
    LaserLineTable written;
    ASSERT_EQ(load_laser_lines(kLaserLinesFile, written), 0);
    EXPECT_EQ(written.count, 3);
}

TEST_F(LaserLines, ALoadedTableIsReadyForTheSearch)
{
    UseImage(640, 480);
    PaintLine(0.1, 100, 0, 640);
    Write(kLaserLinesFile, "c\t0\n");
    LaserLineTable table;
    load_laser_lines(kLaserLinesFile, table); // a loaded table is ready
    EXPECT_EQ(find_laser_lines(table), 1);
}

TEST_F(LaserLines, ALineThatLeavesTheWindowJumpsAtItsLastTruePosition)
{
    UseImage(200, 200);
    // Across columns: at row 20 of the window for its first 40 columns, then
    // nothing (the trailing positions stand at the far edge, 60).
    PaintRow(100 + 20 - 30, 70, 110);
    int results[4] = {-1, 0, 0, 0};
    EXPECT_EQ(measure_laser_line_jump(70, 70, 130, 130, 'e', results), 0);
    EXPECT_EQ(results[0], -1);
    EXPECT_EQ(results[1], (100 - (70 + 39)) * 100);
    EXPECT_EQ(results[2], results[1]);
    EXPECT_EQ(results[3], results[1]);
    // Another direction measures nothing.
    int none[4] = {};
    measure_laser_line_jump(70, 70, 130, 130, 'x', none);
    EXPECT_EQ(none[1], 0);
}

TEST_F(LaserLines, ALineAcrossRowsJumpsWhereItsColumnChanges)
{
    UseImage(200, 200);
    PaintColumn(95, 70, 100);   // rows 0-29 of the window at column 25
    PaintColumn(105, 100, 130); // rows 30-59 at column 35
    int results[4] = {};
    measure_laser_line_jump(70, 70, 130, 130, 's', results);
    EXPECT_EQ(results[3], (100 - (70 + 29)) * 100);
}

TEST_F(LaserLines, ABoxCrossedOnlyLeftAndRightAveragesTheSideWindows)
{
    UseImage(500, 300);
    // Flat on the board, raised by 10 rows over the body from column 200 to 300.
    PaintRow(100, 0, 200);
    PaintRow(110, 200, 300);
    PaintRow(100, 300, 500);
    LaserLineTable table;
    table.count = 1;
    table.lines[0] = {0.0, 100.0};
    const LaserBody body{100, 60, 0, 0};
    int west[4] = {}, east[4] = {};
    measure_laser_line_jump(170, 70, 230, 130, 'w', west);
    measure_laser_line_jump(270, 70, 330, 130, 'e', east);
    EXPECT_EQ(west[1], 100); // the jump at column 199: one pixel left of the edge
    int results[4] = {};
    EXPECT_EQ(check_laser_lines_in_body(220, 80, 280, 120, 0, body, table, results), 2);
    EXPECT_EQ(results[1], (west[1] + east[1]) / 2);
    EXPECT_EQ(results[2], results[1]);
    EXPECT_EQ(results[3], 0);
    // At 90 degrees the side windows give the offset across.
    EXPECT_EQ(check_laser_lines_in_body(220, 80, 280, 120, 90, body, table, results), 2);
    EXPECT_EQ(results[3], (west[1] + east[1]) / 2);
    EXPECT_EQ(results[1], 0);
}

TEST_F(LaserLines, CrossingsAreMeasuredWhereTheLinesCrossTheBoxCentreLine)
{
    UseImage(500, 300);
    PaintRow(100, 0, 250);
    PaintRow(108, 250, 500);
    LaserLineTable table;
    table.count = 2;
    table.lines[0] = {0.0, 100.0};
    table.lines[1] = {0.0, 280.0}; // outside the box
    int results[4] = {};
    EXPECT_EQ(check_laser_line_crossings(200, 50, 300, 150, 'e', 0, table, results), 1);
    int window[4] = {};
    measure_laser_line_jump(220, 70, 280, 130, 'e', window);
    EXPECT_EQ(results[1], window[1]);
    EXPECT_EQ(results[1], (250 - 249) * 100);
    // Flat lines never cross a north or south centre line.
    EXPECT_EQ(check_laser_line_crossings(200, 50, 300, 150, 'n', 0, table, results), 0);
    EXPECT_EQ(results[1], 0);
}

TEST_F(LaserLines, AGapIsAJumpOfAtLeast180AndTheRegionWindowCanHoldOne)
{
    UseImage(640, 480);
    // Across rows over 200 rows: at column 10, then at column 195.
    PaintColumn(10, 0, 100);
    PaintColumn(195, 100, 200);
    EXPECT_EQ(verify_laser_line_gap(0, 0, 200, 200, 's'), 1);
    EXPECT_EQ(verify_laser_line_gap(0, 0, 200, 100, 's'), 0);
    // The region's window at the body's west edge, centred on
    // (320 - 100, 240 - 100) = (220, 140): 100 columns wide, 180 rows up and
    // down (held in the image: rows 0 to 320). A line stepping by 90 rows is
    // no gap.
    UseImage(640, 480);
    const LaserBody body{200, 100, 0, 0};
    PaintRow(95, 170, 200);
    PaintRow(185, 200, 270);
    EXPECT_EQ(check_laser_line_region_of_body(0, body), 0);
    EXPECT_EQ(check_laser_line_region_of_body(45, body), 0);
    // A line through the centre that breaks off half-way is one.
    UseImage(640, 480);
    PaintRow(140, 170, 220);
    EXPECT_EQ(check_laser_line_region_of_body(0, body), 1);
}

} // namespace
