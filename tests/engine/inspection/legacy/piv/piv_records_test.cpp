// Position-in-view records: the file's lines, the lookup's choice of record
// and cell, the smoothing and centring, and the bounds of the fixed grids.

#include "../lineside/LinesideWorkspace.h"

#include "engine/inspection/legacy/piv/PivRecords.h"
#include "engine/inspection/legacy/piv/PivRecordsFile.h"
#include "engine/inspection/legacy/piv/PivStepsForEngine.h"
#include "engine/paste/calibration/Scales.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

// One 3 x 3 record of type "chip1" at 0 degrees, columns at 100, 200, 300
// and rows at 50, 150, 250.
const char* const kChipRecord = "ty chip1    chip1      0  3  3\n"
                                "cx     100  200  300\n"
                                "dx  50    0   10   20\n"
                                "dx 150   30   40   50\n"
                                "dx 250   60   70   80\n"
                                "dy  50    1    2    3\n"
                                "dy 150    4    5    6\n"
                                "dy 250    7    8    9\n"
                                "po  50  100  100  100\n"
                                "po 150  200  200  200\n"
                                "po 250  300  300  300\n";

// The record table and the piv value outlive a test, so both are cleared before and after each
// one. The workspace member is built before the constructor's body runs and destroyed after the
// destructor's, so it is there for the whole test.
class PivRecords : public ::testing::Test
{
protected:
    PivRecords()
    {
        set_piv_table({});
        set_piv_value(0);
    }
    ~PivRecords() override
    {
        set_piv_table({});
        set_piv_value(0);
    }
    static int Load(const std::string& text)
    {
        // Returns what the loader returns: the number of records held, or -1 when the file cannot
        // be found.
        LinesideWorkspace::Write("data/pos_in_view.txt", text);
        return load_piv_records("data/pos_in_view.txt");
    }
    struct Found
    {
        int index, dx, dy, presence;
    };
    static Found Lookup(const std::string& name, int x, int y, int angle = 0)
    {
        // Zeroed first, so an output the lookup leaves alone reads as 0 and not as a stray value.
        Found f{};
        f.index = piv_lookup(name, x, y, angle, &f.dx, &f.dy, &f.presence, 0);
        return f;
    }

    LinesideWorkspace workspace;
};

TEST_F(PivRecords, CellsInsideInterpolateAndEdgeCellsAreTakenAsTheyStand)
{
    // The P line ahead of the record is what brings the po values into the lookup's presence.
    ASSERT_EQ(Load(std::string("P\n") + kChipRecord), 1);
    struct Case
    {
        int x, y, dx, dy, presence;
    };
    // In the first case the dx corners 0, 10, 30 and 40 give 20, and the po corners 100, 100, 200
    // and 200 give 150. Outside the columns or rows the next higher grid point is taken whole: y =
    // 200 at the left edge gives row 250's 60, not the mean 45, and x = 250 below the last row
    // gives column 300's 80.
    const Case cases[] = {
        {150, 100, 20, 3, 150}, // the middle of the first cell: the mean of its corners
        {200, 150, 40, 5, 200}, // on a grid point
        {50, 20, 0, 1, 100},    // left of and above the first grid point: the first cell
        {50, 200, 60, 7, 300},  // left of the first column: no interpolation at all
        {400, 150, 50, 6, 200}, // beyond the last column: the last column's values
        {250, 900, 80, 9, 300}, // beyond the last row
    };
    for (const Case& c : cases)
    {
        const Found f = Lookup("chip1", c.x, c.y);
        EXPECT_EQ(f.index, 0);
        EXPECT_EQ(f.dx, c.dx) << c.x << "," << c.y;
        EXPECT_EQ(f.dy, c.dy) << c.x << "," << c.y;
        EXPECT_EQ(f.presence, c.presence) << c.x << "," << c.y;
    }
}

TEST_F(PivRecords, WithoutAPLineThePresenceStaysZero)
{
    ASSERT_EQ(Load(kChipRecord), 1);
    const Found f = Lookup("chip1", 200, 150);
    EXPECT_EQ(f.dx, 40);
    EXPECT_EQ(f.presence, 0);
}

TEST_F(PivRecords, TheRecordIsChosenByNameThenPasteAreaThenFirstLetterAndAngle)
{
    // Each record is a single cell with its own dx, so the dx found also tells which record was
    // used.
    const std::string file = "ty pa_400x400 x 0 1 1\ncx     100\ndx 100    7\n"
                             "ty pa_150x150 x 0 1 1\ncx     100\ndx 100    8\n"
                             "ty chip1 x 90 1 1\ncx     100\ndx 100    9\n"
                             "ty cap1 x 0 1 1\ncx     100\ndx 100   11\n";
    ASSERT_EQ(Load(file), 4);
    EXPECT_EQ(Lookup("pa_400x400", 0, 0).index, 0);
    // 200 x 100 against 150 x 150 is a ratio of 0.89, against 400 x 400 one
    // of 0.125.
    const Found paste = Lookup("pa_200x100", 0, 0);
    EXPECT_EQ(paste.index, 1);
    EXPECT_EQ(paste.dx, 8);
    EXPECT_EQ(Lookup("chip1", 0, 0, 270).index, 2); // 270 mod 180 is 90
    EXPECT_EQ(Lookup("chip7", 0, 0, 90).index, 2);  // first letter and angle
    EXPECT_EQ(Lookup("cap2", 0, 0, 0).index, 3);    // first letter and angle
    // The name alone is not enough: chip1 is stored at 90, so at 0 it is passed over and cap1 is
    // taken, which shares the first letter and has the angle.
    EXPECT_EQ(Lookup("chip1", 0, 0, 0).index, 3);   // no 'c' record at 90 that fits 0
    EXPECT_EQ(Lookup("resistor", 0, 0).index, -1);
    const Found none = Lookup("resistor", 0, 0);
    EXPECT_EQ(none.dx, 0);
    // The failures are told apart by the index: -1 when no record fits, -3 when the piv value is
    // -1 even though the name is in the table, and -2 when the table is empty.
    set_piv_value(-1);
    EXPECT_EQ(Lookup("pa_400x400", 0, 0).index, -3);
    set_piv_table({});
    set_piv_value(0);
    EXPECT_EQ(Lookup("pa_400x400", 0, 0).index, -2);
}

TEST_F(PivRecords, KeysFollowTheNameAndAngleWithWrapAround)
{
    int key1 = 0, key2 = 0;
    make_piv_keys("ab", 90, &key1, &key2);
    // The first key is the first letter times 256 plus the angle in tens, here 97 * 256 + 9 =
    // 24841. At 180 the angle part is 0, as angles count modulo 180. The two-letter name adds
    // nothing to the second key, which is the angle part alone.
    EXPECT_EQ(key1, 'a' * 256 + 9);
    EXPECT_EQ(key2, 9 * 137);
    make_piv_keys("abcdefgh", 180, &key1, &key2);
    EXPECT_EQ(key1, 'a' * 256);
    // For the longer name the sum leaves the range of int, and the negative number is the wrapped
    // result that has to stay the same.
    EXPECT_EQ(key2, -1806802225);
    EXPECT_DOUBLE_EQ(paste_area_of_type("pa_200x100"), 20000.0);
    EXPECT_DOUBLE_EQ(paste_area_of_type("pa_"), 0.0);
}

TEST_F(PivRecords, SmoothingAThreeByThreeGridChangesOnlyItsCentre)
{
    // A 3 x 3 record still lies in the full-size grid, so rows are kPivGridSide cells apart, not
    // 3.
    int grid[kPivGridCells] = {};
    int out[kPivGridCells] = {};
    const int values[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid[r * kPivGridSide + c] = values[r][c];
    smooth_int_grid(grid, 0, 0, 3, 3, out, kPivGridSide);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            if (r != 1 || c != 1)
            {
                EXPECT_EQ(out[r * kPivGridSide + c], values[r][c]);
            }
        }
    // (left + value + 2 x right + the rows above and below) / 10.
    EXPECT_EQ(out[kPivGridSide + 1], (4 + 5 + 12 + 6 + 24) / 10);

    // Works in place on the unsmoothed grid. The centre's 5 has to be kept aside before its own
    // cell becomes 0, or the last cell would stay 9 instead of becoming 4.
    subtract_centre_value(grid, 3, 3);
    EXPECT_EQ(grid[kPivGridSide + 1], 0);
    EXPECT_EQ(grid[0], -4);
    EXPECT_EQ(grid[2 * kPivGridSide + 2], 4);

    // Values at the ends of int are held there, not wrapped.
    grid[0] = INT_MIN;
    // With a centre of 200, INT_MIN - 200 would leave the range and is held at INT_MIN, while
    // INT_MAX - 200 fits and is an ordinary difference.
    grid[1] = INT_MAX;
    grid[kPivGridSide + 1] = 200;
    subtract_centre_value(grid, 3, 3);
    EXPECT_EQ(grid[0], INT_MIN);
    EXPECT_EQ(grid[1], INT_MAX - 200);
}

TEST_F(PivRecords, SmoothAndCentreLinesWorkOnTheRecordsReadSoFar)
{
    // The order of the two lines matters. Centring first would take off 40, and smoothing would
    // then leave (410 - 400) / 10 = 1 in the centre instead of 0.
    ASSERT_EQ(Load(std::string(kChipRecord) + "s\nz\n"), 1);
    const PivTable table = piv_table();
    const PivRecord& r = table.records.at(0);
    // Smoothed centre (30 + 40 + 100 + 0 + 10 + 20 + 60 + 70 + 80) / 10 = 41,
    // then every value less it.
    EXPECT_EQ(r.dx[kPivGridSide + 1], 0);
    EXPECT_EQ(r.dx[0], 0 - 41);
    EXPECT_EQ(r.dx[2 * kPivGridSide + 2], 80 - 41);
}

TEST_F(PivRecords, GridsBeyondFifteenAreCutAndTheHundredAndFirstRecordIsIgnored)
{
    // The header asks for 16 x 16, the cx line carries 17 values and each dx row 20. Every row is
    // filled with its own number, so a row stored in the wrong place shows up.
    std::string file = "ty big x 0 16 16\ncx  ";
    for (int k = 0; k < 17; ++k)
        file += " " + std::to_string(10 * (k + 1));
    file += "\n";
    for (int row = 0; row < 16; ++row)
    {
        char line[64];
        std::snprintf(line, sizeof line, "dx %3d ", 10 * (row + 1));
        file += line;
        for (int k = 0; k < 20; ++k)
            file += " " + std::to_string(row);
        file += "\n";
    }
    // With "big" already in, these make one record more than the table holds. The last one kept is
    // r98, and r99 is dropped without failing the load.
    for (int k = 0; k < kPivMaxRecords; ++k)
        file += "ty r" + std::to_string(k) + " x 0 1 1\n";
    ASSERT_EQ(Load(file), kPivMaxRecords);
    const PivTable table = piv_table();
    const PivRecord& big = table.records.at(0);
    EXPECT_EQ(big.columns, kPivGridSide);
    EXPECT_EQ(big.rows, kPivGridSide);
    EXPECT_EQ(big.columnX[kPivGridSide - 1], 150);
    EXPECT_EQ(big.rowY[kPivGridSide - 1], 150);
    EXPECT_EQ(big.dx[(kPivGridSide - 1) * kPivGridSide + kPivGridSide - 1], 14);
    // The 16th row was not read into the 15th.
    const Found f = Lookup("big", 1000, 1000);
    EXPECT_EQ(f.dx, 14);
    EXPECT_EQ(table.records.back().typeName, "r98");
}

TEST_F(PivRecords, WLinesWriteOnlyPlainNamesInsideTheDataFolder)
{
    // Refusing the second and third names does not fail the load, which still returns its one
    // record.
    ASSERT_EQ(Load(std::string(kChipRecord) + "w out.txt\nw ../escaped.txt\nw /tmp/abs.txt\n"), 1);
    const std::string written = LinesideWorkspace::Read("data/out.txt");
    EXPECT_NE(written.find("\nty    chip1    0    3    3 targs"), std::string::npos) << written;
    EXPECT_NE(written.find("cx      100  200  300 \n"), std::string::npos) << written;
    EXPECT_NE(written.find("dx 150   30   40   50 \n"), std::string::npos) << written;
    EXPECT_EQ(written.find("po "), std::string::npos);
    // The three places cover the ways the refused name could have been resolved: from the data
    // folder, from the workspace, and with its folder part stripped.
    EXPECT_FALSE(LinesideWorkspace::Exists("escaped.txt"));
    EXPECT_FALSE(LinesideWorkspace::Exists("../escaped.txt"));
    EXPECT_FALSE(LinesideWorkspace::Exists("data/escaped.txt"));
}

TEST_F(PivRecords, AMissingFileLeavesTheRecordsAndALongTypeNameIsCut)
{
    ASSERT_EQ(Load(kChipRecord), 1);
    EXPECT_EQ(load_piv_records("data/none.txt"), -1);
    EXPECT_EQ(piv_table().records.size(), 1u);
    // A successful load replaces the table: the count is 1 again and the new record stands first.
    ASSERT_EQ(Load("ty " + std::string(80, 'n') + " x 0 1 1\n"), 1);
    EXPECT_EQ(piv_table().records.at(0).typeName.size(), kPivTypeNameChars);
}

} // namespace

namespace
{

TEST_F(PivRecords, TheDispatchCorrectionAddsTheRecordsMicronsAsPixelHundredths)
{
    ASSERT_EQ(Load(std::string("P\n") + kChipRecord), 1);
    // Starting values other than 0 show that the correction is added to the fractions, and that
    // presence is set to 0 even when no record fits.
    int fx = 7, fy = -3, presence = -1;
    EXPECT_FALSE(correct_fractions_for_piv("resistor", 0, 200, 150, &fx, &fy, &presence));
    EXPECT_EQ(fx, 7);
    EXPECT_EQ(fy, -3);
    EXPECT_EQ(presence, 0);
    ASSERT_TRUE(correct_fractions_for_piv("chip1", 0, 200, 150, &fx, &fy, &presence));
    // At the grid point (200, 150) the record gives 40 and 5 microns. The factor 100 turns pixels
    // into hundredths before the cast drops the rest.
    EXPECT_EQ(fx, 7 + static_cast<int>(microns_to_pixels_x(100.0 * 40)));
    EXPECT_EQ(fy, -3 + static_cast<int>(microns_to_pixels_y(100.0 * 5)));
    // Without this the sums above would also hold if the scaled correction were cut to 0.
    EXPECT_NE(fx, 7);
    EXPECT_EQ(presence, 200);
}

} // namespace
