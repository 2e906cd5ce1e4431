// Device navigation and row selection on a small board of three views: the
// row queries, selection by point, going to a device by name, part number
// or type, and the row edits.

#include "RoadFixture.h"
#include "support/console/ConsoleCapture.h"

#include <gmock/gmock.h>

#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/navigation/RowEdits.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/legacy/navigation/RowSelection.h"

namespace
{

// Sets up four rows in three views and checks how rows are found, made current and edited. Queries
// read the row table, whereas the goto and select calls also update the current component in the
// scan context, from which later searches start. Several tests therefore navigate first and search
// afterwards. View moves, algorithms and the polarity test are global hooks that a test replaces
// and that have to be cleared again.
class DeviceNavigationTest : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        LoadLibrary("DEVICE c1\nSEARCH 100 100\n\nDEVICE r1\nSEARCH 100 100\n\n");
        // View 0 at x 0 holds c10 and r20, view 1 at 40000 holds r30, view 2
        // at 50000 holds c40 (all boxes in microns from the view's centre).
        const int v0 = AddView(0, 0);
        // Row numbers run on across the views: c10 is 0, r20 is 1, r30 is 2 and c40 is 3.
        AddRow(v0, "c10", "c1", 0, 0, 100, 100);
        AddRow(v0, "r20", "r1", 200, 0, 300, 100);
        const int v1 = AddView(40000, 0);
        AddRow(v1, "r30", "r1", 0, 0, 100, 100);
        const int v2 = AddView(50000, 1000);
        AddRow(v2, "c40", "c1", 0, 0, 100, 200, 90);
        // Only c40 gets a part number and a feeder text, so searches for them have a single
        // answer.
        std::strcpy(row_table[3].part_number, "pn4");
        std::strcpy(row_table[3].view_text, "feeder4");
    }
    void TearDown() override
    {
        older_road_steps().isFreeFloatingPolarity = {};
        RoadFixture::TearDown();
    }
    const CurrentComponent& Current() { return scan_context().road.component; }
};

TEST_F(DeviceNavigationTest, RowQueries)
{
    EXPECT_EQ(find_row_index("c"), -1) << "one character";
    EXPECT_EQ(find_row_index("r30"), 2);
    EXPECT_EQ(view_of_row(2, 0), 1);
    EXPECT_EQ(view_of_row(3, 0), 2);
    // There are four rows, so 4 is the first number past the end.
    EXPECT_EQ(view_of_row(4, 0), -1);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The y axis is flipped between view and board: the row's 0..100 becomes -100..0 around a view
    // at y 0.
    get_row_box(1, &x1, &y1, &x2, &y2, "r20");
    EXPECT_EQ((std::array<int, 4>{x1, y1, x2, y2}), (std::array<int, 4>{200, -100, 300, 0}));
    int x = 0, y = 0, angle = 0;
    // The centre of c40's box is 50, 100 from its view at 50000, 1000. x is added and y
    // subtracted, which gives 50050 and 900.
    EXPECT_EQ(get_name_coords("c40", &x, &y, &angle), 3);
    EXPECT_EQ((std::array<int, 3>{x, y, angle}), (std::array<int, 3>{50050, 900, 90}));
    EXPECT_EQ(get_name_coords("zz9", &x, &y, &angle), -1);
    EXPECT_EQ(get_row_aspect(3), 1);
    // c40 is 100 wide and 200 high, so it is not horizontal; the square c10 below counts as
    // horizontal.
    EXPECT_EQ(row_is_horizontal(3), 0);
    EXPECT_EQ(row_is_horizontal(0), 1);
    EXPECT_TRUE(type_in_program("r0805"));
    EXPECT_TRUE(type_in_program("c1"));
    EXPECT_FALSE(type_in_program("q7"));
    std::string type, partNumber;
    EXPECT_EQ(find_row_by_text4("feeder4", &type, &partNumber), 3);
    EXPECT_EQ(partNumber, "pn4");
    // A failed search still writes the type, as All/Any.
    EXPECT_EQ(find_row_by_text4("nothing", &type, &partNumber), -1);
    EXPECT_EQ(type, "All/Any");
    std::string t;
    // The iterator returns the number after the row it has read: row 2 is r30, so the result is 3,
    // with r30's type.
    reset_row_iterator(2);
    EXPECT_EQ(next_row_type(&t), 3);
    EXPECT_EQ(t, "r1");
    EXPECT_EQ(next_row_type(&t), 4);
    EXPECT_EQ(next_row_type(&t), -1);
}

TEST_F(DeviceNavigationTest, NextComponentNameOnTheNextToLastRowIsTheRowBefore)
{
    std::string other;
    // Case is ignored. The result is the row of the given name, while the neighbour's name goes
    // into the second argument.
    EXPECT_EQ(get_next_component_name("C10", &other), 0);
    EXPECT_EQ(other, "r20");
    EXPECT_EQ(get_next_component_name("r30", &other), 2);
    EXPECT_EQ(other, "r20");
    EXPECT_EQ(get_next_component_name("nope", &other), -1);
}

TEST_F(DeviceNavigationTest, GotoDeviceMakesItsRowCurrent)
{
    // Only the first word counts, and lower case is tried when the name as given is not found.
    EXPECT_EQ(goto_device("R20 extra words", 0), 1);
    EXPECT_EQ(Current().name, "r20");
    EXPECT_EQ(Current().view, 0);
    EXPECT_EQ(Current().row, 1);
    EXPECT_EQ(get_current_name(), "r20");
    EXPECT_EQ(Current().x1, 20) << "the row's box in image pixels";
    kyv::testing::ConsoleCapture printed;
    EXPECT_EQ(goto_device("q99", 0), -1);
    EXPECT_THAT(printed.Lines(), testing::Contains(testing::HasSubstr("Cannot Goto Device q99")));
    EXPECT_EQ(goto_device_quiet("c40"), 1);
    EXPECT_EQ(Current().row, 3);
    EXPECT_EQ(get_cur_orientation(), 90);
}

TEST_F(DeviceNavigationTest, AnUpperCaseSplitNameIsReachedAsItStands)
{
    std::strcpy(row_table[2].name, "r30_NE");
    EXPECT_EQ(goto_device("r30_NE", 0), 1);
    EXPECT_EQ(Current().name, "r30_NE");
    EXPECT_EQ(Current().row, 2);
    EXPECT_EQ(Current().view, 1);
    // The row is r30_NE, but the lower-case attempt looks for r30_ne, so neither spelling matches.
    EXPECT_EQ(goto_device("R30_ne", 0), -1) << "neither as given nor in lower case";
}

TEST_F(DeviceNavigationTest, GotoDeviceMovesThroughTheViewNavigation)
{
    std::vector<std::pair<int, int>> moves;
    // The hook refers to the local list, so it is cleared within the test; TearDown does not clear
    // this one.
    navigation_view_moves().moveToView = [&moves](int view, int cmd)
    {
        moves.emplace_back(view, cmd);
        return view;
    };
    goto_device("r30", 0);
    navigation_view_moves().moveToView = {};
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, -3}}));
    EXPECT_EQ(Current().name, "r30");
}

TEST_F(DeviceNavigationTest, SelectionByPointExcludesTheRightAndBottomEdges)
{
    ASSERT_EQ(goto_device_no_view_move("c10"), 1); // view 0: boxes [0,10) x [0,5), [20,30) x [0,5)
    // 10 is the first column past c10's box, whereas 29 and 4 below are the last column and line
    // inside r20's.
    EXPECT_EQ(select_row_at_position(10, 2), -1);
    EXPECT_EQ(select_row_at_position(5, 5), -1);
    EXPECT_EQ(select_row_at_position(29, 4), 1);
    EXPECT_EQ(Current().name, "r20");
    // The left and top edges do belong to the box.
    EXPECT_EQ(select_row_at_position(0, 0), 0);
}

TEST_F(DeviceNavigationTest, NextPartNumberSkipsTheCurrentRow)
{
    goto_device("c40", 0);
    EXPECT_EQ(goto_next_p_no("pn4", 2), -1) << "only the current row has it";
    // With a second holder the search goes on from row 3, past the end of the table, and finds row
    // 0.
    std::strcpy(row_table[0].part_number, "pn4");
    EXPECT_EQ(goto_next_p_no("pn4", 2), 0);
    EXPECT_EQ(Current().name, "c10");
}

TEST_F(DeviceNavigationTest, NearestMatchingViewWins)
{
    goto_device("r30", 0); // current view 1 at x 40000
    int x = 0, y = 0, row = -1, view = -1;
    // Type c1 occurs in views 0 and 2. From x 40000 view 2 is 10000 away and view 0 is 40000, so
    // row 3 wins although row 0 comes first.
    EXPECT_EQ(find_device_nearest("c1", &x, &y, 1, 0, &row, &view), 1);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(view, 2);
    // With 0 as the fourth argument the text is compared with part numbers instead of types.
    EXPECT_EQ(find_device_nearest("pn4", &x, &y, 0, 0, &row, &view), 1);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(find_device_nearest("zz", &x, &y, 1, 0, &row, &view), -1);
    // Without a match row is overwritten with 0, so the result has to be checked before row is
    // used.
    EXPECT_EQ(row, 0);
    EXPECT_EQ(goto_device_or_type("c1", 1, 0), 1);
    EXPECT_EQ(Current().name, "c40");
}

TEST_F(DeviceNavigationTest, AFreeFloatingPolarityFirstRowHidesEveryRow)
{
    older_road_steps().isFreeFloatingPolarity = [](const std::string& name)
    { return name == "c10"; };
    int x = 0, y = 0, row = -1, view = -1;
    EXPECT_EQ(find_device_nearest("r1", &x, &y, 1, 0, &row, &view), -1);
}

TEST_F(DeviceNavigationTest, RowEdits)
{
    // The arguments are a board centre and a size. Relative to the view at 40000, 0 the centre is
    // 500 in x and, with y flipped, 100. A size of 200 x 100 then spans 400..600 and 50..150.
    EXPECT_EQ(reshift_row("r30", 40500, -100, 200, 100), 0);
    EXPECT_EQ((std::array<int, 4>{row_table[2].box[0], row_table[2].box[1], row_table[2].box[2],
                                  row_table[2].box[3]}),
              (std::array<int, 4>{400, 50, 600, 150}));
    EXPECT_EQ(reshift_row("q0", 0, 0, 1, 1), -1);
    put_name_and_type_to_row(1, "x1", "n0000", 0);
    EXPECT_STREQ(row_table[1].name, "r20") << "a placement row is left alone";
    // Row 4 lies just past the four placement rows, so here the name is written, and the angle
    // goes into the last of values5_8.
    put_name_and_type_to_row(4, "x1", "n0000", 45);
    EXPECT_STREQ(row_table[4].name, "x1");
    EXPECT_EQ(row_table[4].values5_8[3], 45);
}

TEST_F(DeviceNavigationTest, BoardOffsetAddsTheLineOffset)
{
    board_line_offset().x = 7;
    board_line_offset().y = -3;
    int x = 100, y = 100;
    EXPECT_EQ(add_board_offset(&x, &y), 0);
    // The offset is global and is cleared before the checks, so it cannot reach the next test.
    board_line_offset().x = 0;
    board_line_offset().y = 0;
    EXPECT_EQ(x, 107);
    EXPECT_EQ(y, 97);
}

TEST_F(DeviceNavigationTest, ANewPartTypeIsTriedOnTheCentredSearchBox)
{
    std::vector<std::pair<std::string, std::array<int, 4>>> calls;
    register_component_algorithm(
        "Chip", "c",
        [&calls](const AlgEntryCall& call, AlgResults& r)
        {
            calls.emplace_back(call.type, std::array<int, 4>{call.x1, call.y1, call.x2, call.y2});
            r[0] = 100;
            return 1;
        });
    goto_device("r20", 0);
    CurrentComponent& c = scan_context().road.component;
    // The middle of 59..69 is 64, half of 128, and the middle of 46..50 is 48, half of 96.
    c.x1 = 59; // centred in the 128 x 96 image: no table move
    c.x2 = 69;
    c.y1 = 46;
    c.y2 = 50;
    scan_context().road.canRetryErrors = 1;
    EXPECT_EQ(test_new_part_type("c1", 0, 0), 0);
    // Removed before the ASSERT, which can leave the test early and would leave behind a function
    // that refers to the destroyed list.
    remove_component_algorithm("Chip");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "c1");
    // SEARCH 100 x 100 microns: 10 x 5 pixels about the image centre.
    EXPECT_EQ(calls[0].second, (std::array<int, 4>{59, 46, 69, 51}));
    // The 10 x 5 pixel size is held in hundredths of a pixel.
    EXPECT_EQ(c.rowXySize, (std::array<int, 2>{1000, 500}));
    EXPECT_EQ(scan_context().road.canRetryErrors, 1) << "the retry setting is restored";
}

TEST_F(DeviceNavigationTest, ResetComponentSelectionClearsAbortAndRow)
{
    // Makes row 3 current first, so the 0 checked below can only come from the reset.
    goto_device("c40", 0);
    scan_context().scan.aborted = 1;
    reset_component_selection();
    EXPECT_EQ(scan_context().scan.aborted.load(), 0);
    EXPECT_EQ(scan_context().road.component.row, 0);
}

} // namespace
