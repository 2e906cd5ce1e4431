// The view file, panel replication and the board files beside it.

#include "LegacyFixture.h"

#include "engine/board/legacy/model/BoardMap.h"
#include "engine/board/legacy/program/BoardFiles.h"
#include "engine/board/legacy/program/ViewFile.h"
#include "engine/board/links/CadLink.h"
#include "engine/board/plx/PlacementTable.h"

#include <algorithm>
#include <cstring>

namespace
{

// A board with two panel offsets besides itself. View 0 has two ordinary rows, of which 2c5 starts
// with a panel number and r1 does not. View 1 has a single global row, marked by the 1 after its
// part number, and view 2 is flagged empty by its last value.
constexpr const char* kTwoOffsets = "!\n"
                                    "F:   1000   2000    1\n"
                                    "F:   9000   2000    2\n"
                                    "P: 3 \n"
                                    "O:  50000      0\n"
                                    "O: 100000      0\n"
                                    "B:   5000   5000 left\n"
                                    "V:   3000   4000   0 0\n"
                                    "R:    -10    -20     10     20    0    0    0   90  2     r1  "
                                    "3  4  0     r0805       PN-1      0 r1 0805\n"
                                    "R:    -30    -40     30     40    0    0    0    0  2   2c5  "
                                    "5  6  7     c0603       PN-2      0 2c5 0603\n"
                                    "V:   7000   4000   1 0\n"
                                    "R:    -10    -10     10     10    0    0    0    0  1  gl-a  "
                                    "0  0  0     c0603       PN-2      1 gl-a 0603\n"
                                    "V:   8000   4000   2 1\n";

// Stands in for the CAD side. The route order counts views from 1, so {2, 1} puts the second view
// of the file first, and drawn counts the requests to draw the route.
struct Route : CadLink
{
    std::optional<std::vector<int>> RouteOrder() override { return std::vector<int>{2, 1}; }
    std::optional<int> DrawCurrentRoute() override
    {
        ++drawn;
        return 0;
    }
    int drawn = 0;
};

class ViewFile : public LegacyFixture
{
protected:
    void SetUp() override
    {
        LegacyFixture::SetUp();
        routeInstalled_ = install_cad_link(route_);
        // The tables must be allocated before a view file is read into them. The library then gets
        // the two types used by the rows, and n0000 for the default placement file.
        ASSERT_EQ(allocate_board_model(), 0);
        LoadLibrary(TypeText("r0805") + TypeText("c0603") + TypeText("n0000"));
    }
    void TearDown() override
    {
        set_plx_file_name("");
        // Uninstalled by hand so that the link is gone before the base fixture tears down. route_
        // is declared before the installation and therefore outlives it in any case.
        routeInstalled_.Uninstall();
        LegacyFixture::TearDown();
    }
    Route route_;
    LinkInstallation<CadLink> routeInstalled_;
};

TEST_F(ViewFile, ReadsViewsRowsAndBoardData)
{
    Write("cad/board1.vew", kTwoOffsets);
    ASSERT_EQ(read_view_file(), 0);
    EXPECT_EQ(real_c_view, 2) << "a view flagged empty is dropped";
    EXPECT_EQ(real_c_row, 3);
    EXPECT_EQ(view_table[0].row_count, 2);
    EXPECT_EQ(view_table[1].first_row, 2);
    EXPECT_EQ(panel_offset_count, 2);
    // The P value counts the board itself as well, so it is one more than the number of O lines.
    EXPECT_EQ(panel_count, 3);
    EXPECT_EQ(fid_count, 3);
    // c_block counts only the B line of the file, yet the record after the counted ones also
    // carries a name.
    EXPECT_EQ(c_block, 1);
    EXPECT_STREQ(block_records[0].name, "left");
    EXPECT_STREQ(block_records[1].name, "bd1");
    EXPECT_EQ(row_table[1].values11_13[2], 7);
    EXPECT_EQ(row_table[0].values11_13[2], 4) << "value 13 of 0 becomes the larger of 11 and 12";
    EXPECT_STREQ(row_table[1].parent_name, "2c5");
    // Taken from 2c5, the one row name that begins with a number. Replication counts on from it,
    // so offset 0 gives panel 3 and offset 1 panel 4.
    EXPECT_EQ(first_panel_number, 2);
    EXPECT_EQ(rows_relative, 1);
}

TEST_F(ViewFile, TwoOffsetsReplicateTheViewsAndTheFileRoundTrips)
{
    Write("cad/board1.vew", kTwoOffsets);
    ASSERT_EQ(read_view_file(), 0);
    ASSERT_GT(replicate_panels(0), 0);
    // Per offset: a fiducial view, then view 0 (view 1 holds only a global row).
    EXPECT_EQ(c_view, 2 + 2 * 2);
    EXPECT_EQ(c_row, 3 + 2 * 2);
    // The copies follow the views of the file, offset by offset: entries 2 and 3 are the fiducial
    // view and view 0 of offset 0, entries 4 and 5 those of offset 1. The fiducial view sits at
    // the first F position, 1000, plus the offset.
    EXPECT_EQ(view_table[2].panel, 0);
    EXPECT_EQ(view_table[2].x, 1000 + 50000);
    EXPECT_EQ(view_table[3].x, 3000 + 50000);
    // Rows 3 and 4 are the copies for offset 0, rows 5 and 6 those for offset 1. A name without a
    // number gets the panel number from 1 upwards in front, while 2c5 has its own number replaced.
    EXPECT_STREQ(row_table[3].name, "1:r1");
    EXPECT_STREQ(row_table[4].name, "3:c5") << "2c5 for offset 0 becomes 3:c5";
    EXPECT_STREQ(row_table[4].parent_name, "3:c5");
    EXPECT_STREQ(row_table[6].name, "4:c5");
    EXPECT_EQ(view_table[5].x, 3000 + 100000);

    // Only the 2 views of the file are written, not the 6 in the table. If the copies were saved
    // as well, the next read would replicate them once more.
    ASSERT_EQ(dump_raw_data(0), 2);
    const std::string first = Read("cad/board1.vew");
    ASSERT_EQ(read_view_file(), 0);
    EXPECT_EQ(real_c_view, 2);
    EXPECT_EQ(real_c_row, 3);
    EXPECT_EQ(panel_offset_count, 2);
    ASSERT_GT(replicate_panels(0), 0);
    EXPECT_EQ(c_view, 6);
    // Writing after a second read and replication must give the same bytes, which shows that no
    // copy and no changed name leaks into the file.
    ASSERT_EQ(dump_raw_data(0), 2);
    EXPECT_EQ(Read("cad/board1.vew"), first);
    EXPECT_NE(first.find("F:      0      0    0\n"), std::string::npos) << "always four F lines";
}

// A view file of `views` views with one row each and `offsets` panel offsets.
std::string PanelledViews(int views, int offsets, const std::string& offset = "1000 0",
                          const std::string& rowName = "r1")
{
    // The P line counts the original board too, hence offsets + 1. Each view has one row, so views
    // and rows grow together, and the tests can work out how full the tables get.
    std::string text = "F: 100 100 1\nP: " + std::to_string(offsets + 1) + "\n";
    for (int o = 0; o < offsets; ++o)
        text += "O: " + offset + "\n";
    for (int v = 0; v < views; ++v)
        text += "V: 3000 4000 " + std::to_string(v) + " 0\nR: -10 -20 10 20 0 0 0 0 1 " + rowName +
                " 0 0 0 c0603 PN 0 r1 0603\n";
    return text;
}

TEST_F(ViewFile, PanelsThatDoNotFitTheTablesAreRefusedWithAMessage)
{
    struct Case
    {
        std::string file;
        const char* message;
    };
    const Case cases[] = {
        // 166 x 30 views fill the table up to its margin; the 29 fiducial
        // views would write past its end.
        {PanelledViews(166, 29), "Too Many Views Due to Too Many Offsets"},
        {PanelledViews(5, 995), "Too Many Views Due to Too Many Offsets"},
        {PanelledViews(200, 29), "Too Many Rows Due to Too Many Offsets"},
        {PanelledViews(2, 1, "2147483647 0"), "Panel Offset 0 (2147483647, 0) Moves Views"},
        {PanelledViews(2, 1, "0 2147483000"), "Panel Offset 0 (0, 2147483000) Moves Views"},
    };
    for (const Case& c : cases)
    {
        // The console text accumulates, so without this a message from an earlier case could
        // satisfy the search.
        console.clear();
        Write("cad/board1.vew", c.file);
        ASSERT_EQ(read_view_file(), 0);
        // A refusal has to leave the tables as they were read. The counts are therefore noted
        // before the attempt and compared after it, which would also reveal panels that were only
        // partly copied.
        const int views = real_c_view;
        const int rows = real_c_row;
        EXPECT_EQ(replicate_panels(0), -1) << c.message;
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
        EXPECT_NE(console.find("NOT replicating"), std::string::npos);
        EXPECT_EQ(c_view, views);
        EXPECT_EQ(c_row, rows);
    }
    // Up to the margin it replicates: 165 views and 29 fiducial views per panel.
    Write("cad/board1.vew", PanelledViews(165, 29));
    ASSERT_EQ(read_view_file(), 0);
    EXPECT_EQ(replicate_panels(0), 165 * 30 + 29);
}

TEST_F(ViewFile, LongPanelNumbersAndFarPositionsKeepToTheRangeOfInt)
{
    // View 1 sits at the largest x and the smallest y an int can hold, and its two rows have
    // 2147483647 pads each. Sums over pads, edges and offsets all leave the range unless they are
    // limited.
    Write("cad/board1.vew", PanelledViews(1, 2, "1000 0", "999999999999999r1") +
                                "V: 2147483647 -2147483648 1 0\n"
                                "R: -2147483648 0 2147483647 0 0 0 0 0 2147483647 x 0 0 0 c0603 "
                                "PN 0 x 0603\n"
                                "R: 0 0 0 0 0 0 0 0 2147483647 y 0 0 0 c0603 PN 0 y 0603\n");
    ASSERT_EQ(read_view_file(), 0);
    EXPECT_EQ(total_pads, 2147483647) << "held to the range of int";
    EXPECT_EQ(replicate_panels(0), -1) << "view 1 moved by 1000 leaves the range";
    // The right edge of row x would lie at 2147483647 + 2147483647 = 4294967294, so the board
    // maximum has to stop at the limit rather than wrap to a negative number.
    set_min_max();
    EXPECT_EQ(board_max_xy[0], 2147483647);

    Write("cad/board1.vew", PanelledViews(1, 2, "1000 0", "999999999999999r1"));
    ASSERT_EQ(read_view_file(), 0);
    ASSERT_GT(replicate_panels(0), 0);
    // The number in a row name has more digits than an int can hold, and the names still count on
    // exactly from 999999999999999. Only last_panel_prefix, an int, is held at its limit.
    EXPECT_STREQ(row_table[1].name, "1000000000000000:r1");
    EXPECT_STREQ(row_table[2].name, "1000000000000001:r1");
    EXPECT_EQ(last_panel_prefix, 2147483647);
}

TEST_F(ViewFile, AbsoluteRowsAreWrittenRelativeToTheirView)
{
    Write("cad/board1.vew", kTwoOffsets);
    ASSERT_EQ(read_view_file(), 0);
    // The box is saved before the rows are changed, because the later read overwrites the table.
    int saved[4];
    std::memcpy(saved, row_table[0].box, sizeof saved);
    // The same row held in board coordinates, as the view generator leaves it.
    rows_relative = 0;
    // Rows 0 and 1 belong to view 0 and row 2 to view 1. Board y runs against the row's y, so
    // lower and upper edges change places: the box -10 -20 10 20 at view 3000, 4000 becomes 2990
    // 3980 3010 4020. The flag set just before tells the writer to turn this back.
    for (int r = 0; r < real_c_row; ++r)
    {
        const ViewRecord& v = view_table[r < 2 ? 0 : 1];
        int* b = row_table[r].box;
        const int board[4] = {v.x + b[0], v.y - b[3], v.x + b[2], v.y - b[1]};
        std::memcpy(b, board, sizeof board);
    }
    ASSERT_EQ(dump_raw_data(0), 2);
    ASSERT_EQ(read_view_file(), 0);
    EXPECT_EQ(std::vector<int>(row_table[0].box, row_table[0].box + 4),
              std::vector<int>(saved, saved + 4));
}

TEST_F(ViewFile, RouteOrderWriterAndUnsafeNames)
{
    Write("cad/board1.vew", kTwoOffsets);
    ASSERT_EQ(read_view_file(), 0);
    ASSERT_EQ(write_view_file(0), 2);
    const std::string text = Read("cad/board1.vew");
    // The view at x 7000 comes second in the file as read, but the installed route order puts it
    // first.
    EXPECT_LT(text.find("V:   7000"), text.find("V:   3000"));
    // Under cad this name would climb out into the directory above. Reading and writing must both
    // refuse it, and no file may appear there.
    set_view_file_name("../escape.vew");
    EXPECT_EQ(read_view_file(), -1);
    EXPECT_EQ(dump_raw_data(0), -1);
    EXPECT_FALSE(Exists("escape.vew"));
}

TEST_F(ViewFile, OnlyAWriteAskedToRedrawDrawsTheRoute)
{
    Write("cad/board1.vew", kTwoOffsets);
    ASSERT_EQ(read_view_file(), 0);
    // The argument is the redraw request: with 0 the file is written in route order without
    // drawing, with 1 the link is asked exactly once more.
    ASSERT_EQ(write_view_file(0), 2);
    EXPECT_EQ(route_.drawn, 0);
    ASSERT_EQ(write_view_file(1), 2);
    EXPECT_EQ(route_.drawn, 1);
}

TEST_F(ViewFile, NamesFileAndDefaultPlacementFile)
{
    ASSERT_EQ(put_names(), 0);
    EXPECT_EQ(Read("data/names.txt"), "b board1.vew\nd data/dizovid.dat\na \n");
    // No cad/other.plx exists yet, so the name is passed over and board1.vew stays current. Once
    // the placement file is there, the same names file is accepted.
    Write("data/names.txt", "b other.vew\n");
    ASSERT_EQ(read_default_board_name(), 0);
    EXPECT_STREQ(view_file_name, "board1.vew") << "a board without a placement file is not taken";
    EXPECT_NE(Read("cad/board1.plx").find("d    3250    14000 r623-2 n0000"), std::string::npos);
    Write("cad/other.plx", "P 1\n");
    ASSERT_EQ(read_default_board_name(), 0);
    EXPECT_STREQ(view_file_name, "other.vew");
}

TEST_F(ViewFile, PanelCountsOfPlacementFiles)
{
    // The same part stands on three panels at x 100, 5100 and 10100, so the pitch is 5000 in x and
    // 0 in y, and the return value is the number of panels.
    Write("cad/p.plx", "d 100 200 1:r1 x\nd 5100 200 2:r1 x\nd 10100 200 3:r1 x\n");
    int dx = 0, dy = 0;
    EXPECT_EQ(find_panel_pitch("cad/p.plx", &dx, &dy), 3);
    EXPECT_EQ(dx, 5000);
    EXPECT_EQ(dy, 0);
    Write("cad/q.plx", "d 100 200 1:r1 x\nd 5100 200 2:r1 x\nd 10100 200 3:r1 x\nd 0 0 fid x\n");
    // Three numbered panels together with a line that has no panel number count as 4, and a file
    // that does not exist counts as one panel.
    EXPECT_EQ(count_panels_in_file("cad/q.plx"), 4);
    EXPECT_EQ(count_panels_in_file("cad/absent.plx"), 1);
}

TEST_F(ViewFile, DepositsArePerPanelAndOncePerFile)
{
    // The two places of r1 give a pitch of 5000 and 500. A deposit at 10, 20 therefore goes to
    // 5010, 520 on panel 2, and the return value of 2 is the number of lines added.
    Write("cad/board1.plx", "d 100 200 1:r1 x\nd 5100 700 2:r1 x\n");
    set_plx_file_name("board1.pls");
    Write("cad/board1.pls", "");
    EXPECT_EQ(add_deposit(10, 20, "d1", "pa_100x100f100", 0, "PN", "SH", "L", 1), 2);
    const std::string plx = Read("cad/board1.plx");
    EXPECT_NE(plx.find("1:d1"), std::string::npos);
    EXPECT_NE(plx.find("d    5010     520 2:d1"), std::string::npos) << plx;
    // The second placement file was empty, so it must equal exactly the part appended to the
    // first, which begins at the new line for x 10.
    EXPECT_EQ(Read("cad/board1.pls"), plx.substr(plx.find("d      10")));

    // The placement file that is its own twin gets each line once.
    set_plx_file_name("board1.plx");
    // Noting the old size lets the count below look only at what was appended. A second copy of
    // the line would make it 2.
    const std::size_t before = Read("cad/board1.plx").size();
    EXPECT_EQ(add_deposit(1, 2, "d2", "t", 0, "PN", "SH", "L", 0), 1);
    const std::string after = Read("cad/board1.plx");
    EXPECT_EQ(std::count(after.begin() + static_cast<long>(before), after.end(), '\n'), 1);
    EXPECT_NE(Read("log/adddeposit.txt").find("board1.plx"), std::string::npos);
}

TEST_F(ViewFile, BoardMapMappingAndItsInverse)
{
    // 90000 by 60000 board units on 600 by 400 pixels are 150 units per pixel. Going to the map
    // and back loses up to the rounding of a pixel, so the tolerance of 300 allows two pixels.
    const BoardMapFrame frame{0, 0, 90000, 60000, 600, 400, false};
    int mx = 0, my = 0, x = 0, y = 0;
    board_to_map_in(frame, 45000, 30000, &mx, &my);
    EXPECT_GE(mx, 0);
    EXPECT_LT(mx, 600);
    map_to_board_in(frame, mx, my, &x, &y);
    EXPECT_NEAR(x, 45000, 300);
    EXPECT_NEAR(y, 30000, 300);
    EXPECT_EQ(board_map_colour_index('E'), 1);
    EXPECT_EQ(board_map_colour_index('R'), 3);
    EXPECT_EQ(board_map_colour_index('F'), 4);
    EXPECT_EQ(put_box(0, 0, 10, 10, 0), -1) << "no display to draw on";
}

} // namespace
