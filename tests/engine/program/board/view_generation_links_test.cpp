// The view generation as the engine program installs it: the older start-up
// and configuration reach the route optimiser, the board's CadLink makes
// view files from placement files and answers the route order.

#include "engine/board/legacy/cad/route/RouteOptimiser.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/model/RouteOrder.h"
#include "engine/board/legacy/program/ViewFile.h"
#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/board/links/CadLink.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/frame/legacy/OlderCodeFolder.h"
#include "engine/frame/links/OlderStartupLinks.h"

#include "support/engine/InstalledEngineLinks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// Checks through the installed links that start-up settings reach the route optimiser, that the
// board's CAD link answers route questions with no route made by the test, and that merging small
// views changes both the view table and the view file. The route optimiser's state outlives a
// fixture, so it is reset before and after each test, while the route order table is reset only
// afterwards. The closing resets run with the links still installed, because members are destroyed
// after the destructor's body.
class EngineViewGeneration : public kyv::testing::OlderCodeFolder
{
protected:
    EngineViewGeneration() { kyv::route::ResetRouteOptimiser(); }
    ~EngineViewGeneration() override
    {
        kyv::route::ResetRouteOptimiser();
        reset_route_order_table();
    }
    kyv::testing::InstalledEngineLinks links;
};

TEST_F(EngineViewGeneration, StartUpAndConfigurationReachTheRouteOptimiser)
{
    EXPECT_EQ(older_board_startup().RouteOptAlloc(), 0);
    older_board_startup().SetRouteYWeight(22);
    EXPECT_EQ(get_route_y_weight(), 22);
    older_board_startup().SetRouteYWeight(41);
    // The later 41 leaves the weight at 22, so a call to the setter does not prove that its value
    // was taken.
    EXPECT_EQ(get_route_y_weight(), 22);
    older_board_startup().SetRouteOptimiserMode(1);
    EXPECT_EQ(cim_enabled(), 1);
    older_board_startup().SetRouteOptimiserMode(0);
    EXPECT_EQ(cim_enabled(), 0);
}

TEST_F(EngineViewGeneration, CadLinkAnswersTheRouteOrderAndRefusesBadPlacementNames)
{
    const int views = real_c_view;
    std::vector<int> identity;
    // Views count from 1: three views would give 1, 2, 3, and no views an empty list.
    for (int v = 1; v <= views; ++v)
        identity.push_back(v);
    EXPECT_EQ(cad_link().RouteOrder(), identity);
    EXPECT_EQ(cad_link().MakeViewFromPlacement("../elsewhere"), -1);
    EXPECT_EQ(cad_link().MakeViewFromPlacement("missing"), -1) << "no placement file to read";
}

// A view of five rows and, 1 mm from it, a view of one row that the first
// view's field holds.
constexpr const char* kSmallViewBesideABigOne =
    "V:      0      0   0 0\n"
    "R:  -3000   -100  -2900    100  100  200  100    0  2   1:b0  0  1  1  r0805  PN1  0 b0 x\n"
    "R:  -2000   -100  -1900    100  100  200  100    0  2   1:b1  0  1  1  r0805  PN1  0 b1 x\n"
    "R:  -1000   -100   -900    100  100  200  100    0  2   1:b2  0  1  1  r0805  PN1  0 b2 x\n"
    "R:      0   -100    100    100  100  200  100    0  2   1:b3  0  1  1  r0805  PN1  0 b3 x\n"
    "R:   1000   -100   1100    100  100  200  100    0  2   1:b4  0  1  1  r0805  PN1  0 b4 x\n"
    "V:   1000    200   0 0\n"
    "R:   -100   -100    100    100  200  200  100    0  2   1:s1  0  1  1  r0805  PN1  0 s1 x\n";

int ViewLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    int views = 0;
    // Searching from position 0 lets rfind match only at the start of a line. A file that cannot
    // be opened yields no lines and counts 0.
    for (std::string line; std::getline(in, line);)
        views += line.rfind("V:", 0) == 0 ? 1 : 0;
    return views;
}

TEST_F(EngineViewGeneration, TheViewGenerationsMergePassEmptiesASmallViewAndWritesTheFile)
{
    std::filesystem::create_directories("cad");
    // The temporary stream closes at the end of this statement, so the text is written out before
    // read_view_file opens the file.
    std::ofstream("cad/merge.vew", std::ios::binary) << kSmallViewBesideABigOne;
    ASSERT_EQ(allocate_board_model(), 0);
    set_view_file_name("merge.vew");
    ASSERT_EQ(read_view_file(), 0);
    ASSERT_EQ(real_c_view, 2);
    // Seen from the first view, the small view's row covers x 900 to 1100 and y 100 to 300. With
    // the big view's rows that makes 4100 by 400, well inside the size set here.
    view_size[0] = 10000;
    view_size[1] = 10000;
    kyv::cad::reset_view_offsets();

    EXPECT_EQ(inspection_run_link().MergeSmallViews(1, 0), 1);
    EXPECT_EQ(c_view, 1);
    // Five rows of the first view plus the one taken over from the second.
    EXPECT_EQ(view_table[0].row_count, 6);
    // The input held two V: lines, so a count of 1 shows that the merge also rewrote the file.
    EXPECT_EQ(ViewLines("cad/merge.vew"), 1);
    // The view sizes and the file name are globals that the fixture's own destructor does not
    // touch, so the test clears them itself.
    view_size[0] = view_size[1] = 0;
    set_view_file_name("");
}

TEST_F(EngineViewGeneration, TheRouteIsDrawnByTheRouteOptimiser)
{
    EXPECT_EQ(cad_link().DrawCurrentRoute(), 0);
}

} // namespace
