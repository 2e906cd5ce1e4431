// The view generation as the engine program installs it: the older start-up
// and configuration reach the route optimiser, the board's CadLink makes
// view files from placement files and answers the route order.

#include "engine/board/legacy/cad/route/RouteOptimiser.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/model/RouteOrder.h"
#include "engine/board/links/CadLink.h"
#include "engine/frame/legacy/OlderCodeFolder.h"
#include "engine/frame/links/OlderStartupLinks.h"

#include "support/InstalledEngineLinks.h"

#include <gtest/gtest.h>

namespace
{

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
    for (int v = 1; v <= views; ++v)
        identity.push_back(v);
    EXPECT_EQ(cad_link().RouteOrder(), identity);
    EXPECT_EQ(cad_link().MakeViewFromPlacement("../elsewhere"), -1);
    EXPECT_EQ(cad_link().MakeViewFromPlacement("missing"), -1) << "no placement file to read";
}

} // namespace
