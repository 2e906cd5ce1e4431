// The view commands on a board of four views over the dummy stage: the view
// wrap of the table moves, stepping past panel-fiducial views, the walk over
// a type's rows, the component queries and the display zoom.

#include "RoadFixture.h"
#include "support/console/ConsoleCapture.h"

#include <gmock/gmock.h>

#include "engine/inspection/legacy/navigation/DisplayZoom.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"
#include "engine/inspection/legacy/views/DisplayViewport.h"
#include "engine/machineio/StageFixture.h"
#include "engine/paste/calibration/Scales.h"

namespace
{

using Position = std::pair<int, int>;

class ViewNavigationTest : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        stage_test::PrepareStage(stageDrives_.DriveC() / "zqx");
        ASSERT_EQ(stage_test::RunCommand(stage_command, {"stage", "driver", "dummy"}), 0);
        xy_init();
        set_xy_origin(0, 0);
        savedScales_ = {older_paste_scales().XScale(), older_paste_scales().YScale()};
        older_paste_scales().SetXScale({1000, 100});
        older_paste_scales().SetYScale({1000, 100});
        LoadLibrary("DEVICE c1\nSEARCH 100 100\n\nDEVICE c12\nSEARCH 100 100\n\n"
                    "DEVICE r1\nSEARCH 100 100\n\n");
        // View 0 holds c10 (c1) and r20 (r1), view 1 r30 (r1), view 2 is a
        // panel-fiducial view, view 3 holds 2:c40 (c12) whose second name is
        // its panel-1 twin's.
        const int v0 = AddView(1000, 2000);
        AddRow(v0, "c10", "c1", 0, 0, 100, 100);
        AddRow(v0, "r20", "r1", 200, 0, 300, 100);
        const int v1 = AddView(40000, 2000);
        AddRow(v1, "r30", "r1", 0, 0, 100, 100);
        AddView(50000, 500, 0);
        const int v3 = AddView(60000, 1000);
        AddRow(v3, "2:c40", "c12", -100, -200, 100, 200, 90);
        std::strcpy(row_table[3].parent_name, "c40");
        std::strcpy(row_table[0].parent_name, "1:c40");
    }
    void TearDown() override
    {
        uninstall_view_moves();
        set_viewport(0, 0, 0); // the selections keep their boxes in view
        older_paste_scales().SetXScale(savedScales_.first);
        older_paste_scales().SetYScale(savedScales_.second);
        RoadFixture::TearDown();
    }
    Position Table()
    {
        int x = 0;
        int y = 0;
        xy_location(&x, &y);
        return {x, y};
    }
    int Navigation() { return scan_context().road.navigationView; }

    std::pair<ScalePair, ScalePair> savedScales_;
    kyv::testing::TempDrives stageDrives_;
    kyv::timing::TestClock clock_{0.0};
    kyv::timing::ScopedClock scopedClock_{clock_};
    kyv::kernel::Created<kyv::kernel::Event> emergencyStop_ =
        kyv::kernel::CreateEvent("EvZqxEmergencyStop", kyv::kernel::EventReset::Manual, true);
};

TEST_F(ViewNavigationTest, MoveToViewWrapsIntoTheBoardAndMovesTheTable)
{
    struct Case
    {
        int asked;
        int view;
        Position at;
    };
    // -1 is the last view; 2 x 4 + 1 comes back to view 1.
    for (const Case& c :
         {Case{-1, 3, {60000, 1000}}, Case{2 * 4 + 1, 1, {40000, 2000}}, Case{0, 0, {1000, 2000}}})
    {
        EXPECT_EQ(move_to_view(c.asked, -1), c.view) << c.asked;
        EXPECT_EQ(Navigation(), c.view) << c.asked;
        EXPECT_EQ(Table(), c.at) << c.asked;
        EXPECT_EQ(scan_context().road.component.view, c.view) << "processed";
    }
    EXPECT_EQ(move_to_view_quiet(-1), 1);
    EXPECT_EQ(Navigation(), 3);
    EXPECT_EQ(Table(), (Position{60000, 1000}));
}

TEST_F(ViewNavigationTest, ARefusedMoveProcessesNothing)
{
    ASSERT_EQ(xy_home(), 0);
    ASSERT_EQ(set_xy_origin(0, 0), 0);
    ASSERT_EQ(stage_test::RunCommand(stage_command, {"stage", "limits", "0", "45000", "0", "4000"}),
              4);
    move_to_view(0, -1);
    kyv::testing::ConsoleCapture printed;
    EXPECT_EQ(move_to_view(3, -1), -1);
    EXPECT_EQ(Table(), (Position{1000, 2000}));
    EXPECT_THAT(printed.Lines(), testing::Contains(testing::HasSubstr(
                                     "View 3 coordinates outside the XY table limits")));
}

TEST_F(ViewNavigationTest, NextAndPreviousViewsPassOverPanelFiducialViews)
{
    install_view_moves();
    struct Step
    {
        int (*command)();
        int view;
    };
    for (const Step& s :
         {Step{goto_next_view, 1}, Step{goto_next_view, 3}, Step{goto_next_view, 0},
          Step{goto_previous_view, 3}, Step{goto_previous_view, 1}, Step{goto_current_view, 1}})
        EXPECT_EQ(s.command(), s.view);
    EXPECT_EQ(Table(), (Position{40000, 2000}));
    // The next view after the last, when view 0 is a panel-fiducial view,
    // is view 1.
    view_table[0].panel = 0;
    view_table[2].panel = -1;
    move_to_view(3, -1);
    EXPECT_EQ(goto_next_view(), 1);
}

TEST_F(ViewNavigationTest, NextTypeTakesAnExactMatchBeforeAPrefix)
{
    install_view_moves();
    // From c10 (row 0): "c1" matches no other row exactly, but c12's type
    // begins with it.
    EXPECT_EQ(goto_next_type("c1", 0), 3);
    EXPECT_EQ(scan_context().road.component.row, 3);
    EXPECT_EQ(goto_next_type("r1", 3), 0);
    EXPECT_EQ(scan_context().road.component.name, "r20");
    EXPECT_EQ(goto_next_type("r1", 0), 1);
    EXPECT_EQ(Table(), (Position{40000, 2000}));
    EXPECT_EQ(goto_next_type("q", 1), -1);
    EXPECT_EQ(Table(), (Position{40000, 2000})) << "no match: no move";
    EXPECT_EQ(scan_context().road.component.name, "r30");
}

TEST_F(ViewNavigationTest, ComponentQueries)
{
    int x = 0, y = 0, row = 0, view = 0;
    EXPECT_EQ(find_device_position("c40", &x, &y, &row, &view), 0) << "by second name";
    EXPECT_EQ(row, 3);
    int angle = 0;
    EXPECT_EQ(get_component_centre("2:c40", &x, &y, &angle), 0);
    EXPECT_EQ((std::array<int, 3>{x, y, angle}), (std::array<int, 3>{60000, 1000, 90}));
    EXPECT_EQ(get_component_centre("q1", &x, &y, &angle), -1);
    EXPECT_EQ(view_holding_row(2), 1);
    EXPECT_EQ(view_holding_row(3), 3);
    SecondNameRows rows{};
    SecondNameRows views{};
    EXPECT_EQ(find_rows_by_plain_second_name("c40", rows, views), 2);
    EXPECT_EQ((std::array<int, 4>{rows[0], views[0], rows[1], views[1]}),
              (std::array<int, 4>{0, 0, 3, 3}));
    EXPECT_EQ(find_rows_by_second_name("c40", rows, views), 1);
    // The image is 128 x 96 pixels of 10 microns: 640 either side in x, 480
    // in y. (Rows of the last view take their box from the placement
    // data: an empty view closes the board here.)
    AddView(90000, 0);
    scan_context().road.navigationView = 3;
    EXPECT_EQ(component_in_view("2:c40"), 1);
    scan_context().road.navigationView = 1;
    EXPECT_EQ(component_in_view("2:c40"), 0);
    EXPECT_EQ(component_in_view("r30"), 1);
}

TEST_F(ViewNavigationTest, ZoomLevelStaysWithinOneToFour)
{
    for (int i = 0; i < 5; ++i)
        step_display_zoom(10, 10, 1);
    EXPECT_EQ(display_zoom_level(), 4);
    step_display_zoom(10, 10, 1);
    EXPECT_EQ(display_zoom_level(), 4);
    step_display_zoom(10, 10, 2);
    EXPECT_EQ(display_zoom_level(), 3);
    for (int i = 0; i < 4; ++i)
        step_display_zoom(10, 10, 2);
    EXPECT_EQ(display_zoom_level(), 1);
}

} // namespace
