// The 2-D calibration grid: loading and the bilinear offsets.

#include "StageFixture.h"

#include <string>

namespace
{

using stage_test::StageTest;

// A grid file: the given rows after the marker, spacing, origin and active lines.
std::string GridFile(const std::string& rows, int active = 1, const char* marker = ":MULTI")
{
    return "header\n" + std::string(marker) + " grid\nskip 1\nskip 2\n10000 10000\n0 0\n" +
           std::to_string(active) + "\n" + rows + ":END\n";
}

// One row of nodes given as (x offset, y offset) pairs.
std::string Row(std::initializer_list<std::pair<int, int>> nodes)
{
    std::string line;
    for (const auto& [x, y] : nodes)
        line += std::to_string(x) + " " + std::to_string(y) + " 0  ";
    return line + "\n";
}

class Calibration2dTest : public StageTest
{
protected:
    int Load(const std::string& content)
    {
        kyv::testing::TempDrives::WriteFile(Zqx() / "data" / "grid.cal", content);
        return load_2d_calibration("data/grid.cal");
    }
};

TEST_F(Calibration2dTest, WithoutAnActiveGridEveryOffsetIsZero)
{
    int dx = 9;
    int dy = 9;
    EXPECT_EQ(map_2d_calibration(100, 100, &dx, &dy), -1);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    EXPECT_EQ(load_2d_calibration("data/missing.cal"), 0);
    EXPECT_EQ(xy_2d_cal_file_name(), "data/missing.cal");
    EXPECT_EQ(Load("no marker\n1 2 3\n"), 0);
    EXPECT_EQ(map_2d_calibration(100, 100, &dx, &dy), -1);
    EXPECT_EQ(Load(GridFile(Row({{5, 5}, {5, 5}}), 0)), 2); // loaded, but off
    EXPECT_EQ(xy_2d_cal_active(), 0);
    EXPECT_EQ(map_2d_calibration(100, 100, &dx, &dy), -1);
    EXPECT_EQ(Load(GridFile(Row({{5, 5}}), 1, ":multi")), 1);
    EXPECT_EQ(xy_2d_cal_active(), 1);
    // A file that cannot be opened is the current name, the grid stays.
    EXPECT_EQ(load_2d_calibration("data/missing.cal"), 0);
    EXPECT_EQ(xy_2d_cal_file_name(), "data/missing.cal");
    EXPECT_EQ(xy_2d_cal_active(), 1);
}

TEST_F(Calibration2dTest, OffsetsBlendTheFourNodesAroundThePosition)
{
    ASSERT_EQ(
        Load(GridFile(Row({{10, 20}, {30, 0}, {0, 0}}) + Row({{100, 0}, {0, 0}, {0, 0}}) +
                      Row({{200, 0}, {0, 0}, {0, 0}}) + Row({{300, 0}, {500, 500}, {501, -501}}))),
        3);
    struct Case
    {
        int x, y, dx, dy, column;
    };
    const Case cases[] = {
        {0, 0, 10, -20, 0},           // the node (0, 0); Y offsets are negated
        {5000, 0, 20, -10, 0},        // half way to column 1 along row 0
        {0, 20000, 100, 0, 0},        // exactly on row 2: row 1 has all the weight
        {0, 29999, 199, 0, 0},        // almost wholly row 2
        {0, 90000, 300, 0, 0},        // beyond the last row: the last row
        {10000, 90000, 500, -500, 1}, // 500 is kept, on either axis
        {20000, 90000, 0, 0, 2},      // 501 is out of bounds: 0, on either axis
        {-5000, 0, 0, -30, 0},        // before column 0: extrapolated from columns 0 and 1
    };
    for (const Case& c : cases)
    {
        int dx = 0;
        int dy = 0;
        EXPECT_EQ(map_2d_calibration(c.x, c.y, &dx, &dy), c.column) << c.x << "," << c.y;
        EXPECT_EQ(dx, c.dx) << c.x << "," << c.y;
        EXPECT_EQ(dy, c.dy) << c.x << "," << c.y;
    }
}

TEST_F(Calibration2dTest, RowsAndColumnsBeyondTheTablesAreLeftOut)
{
    // 85 rows of 170 nodes; node i of row r has the offsets (i, r).
    std::string rows;
    for (int r = 0; r < 85; ++r)
    {
        for (int i = 0; i < 170; ++i)
            rows += std::to_string(i) + " " + std::to_string(r) + " 0 ";
        rows += "\n";
    }
    EXPECT_EQ(Load(GridFile(rows)), 80);
    int dx = 0;
    int dy = 0;
    EXPECT_EQ(map_2d_calibration(95 * 10000, 95 * 10000, &dx, &dy), 79);
    EXPECT_EQ(dx, 79);  // the last column kept
    EXPECT_EQ(dy, -79); // the last row kept
}

TEST_F(Calibration2dTest, AGridWithoutUsableSpacingStaysOff)
{
    ASSERT_EQ(Load("x\n:MULTI\na\nb\n0 10000\n0 0\n1\n" + Row({{5, 5}})), 1);
    EXPECT_EQ(xy_2d_cal_active(), 0);
    int dx = 0;
    int dy = 0;
    EXPECT_EQ(map_2d_calibration(100, 100, &dx, &dy), -1);
}

} // namespace
