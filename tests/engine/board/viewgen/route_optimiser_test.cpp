// The view route optimiser: the cost rule, annealing with a fixed seed, the
// small routes it leaves alone, and the row ordering.

#include "engine/board/legacy/cad/route/RouteAnnealing.h"
#include "engine/board/legacy/cad/route/RouteOptimiser.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace
{

using namespace kyv::route;

std::vector<RoutePoint> RandomPoints(int count, unsigned seed)
{
    // The remainder of the raw generator output is used on purpose: the standard fixes the
    // sequence of mt19937 but not the results of its distributions, so a seed gives the same
    // points with any library.
    std::mt19937 random(seed);
    std::vector<RoutePoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({static_cast<std::int32_t>(random() % 200000),
                          static_cast<std::int32_t>(random() % 150000)});
    return points;
}

// Collects what the optimiser prints and makes its waits return at once. The print hook captures
// this, so a copy of the object would go on writing to the text of the original.
struct Printed
{
    std::string text;
    RouteHooks hooks;
    Printed()
    {
        hooks.print = [this](const std::string& line) { text += line; };
        hooks.wait = [](int) {};
    }
};

} // namespace

TEST(RouteOptimiser, EdgeCostWeighsYByOneAndAHalf)
{
    // Equal x and y distance d: e = 15d/10 is not below d.
    for (int d : {7, 100, 12345})
        EXPECT_EQ(EdgeCost({0, 0}, {d, d}, 15), 15 * d / 10 + d / 2) << d;
    // The cost is the larger distance plus half the smaller one, after y has been weighted: 10
    // becomes 15, half of that in whole numbers is 7, and the sum is 1007.
    EXPECT_EQ(EdgeCost({0, 0}, {1000, 10}, 15), 1000 + 15 / 2);
}

TEST(RouteOptimiser, FixedSeedGivesOneRouteWhoseLengthIsTheReportedMinimum)
{
    const std::vector<RoutePoint> points = RandomPoints(60, 3);
    Printed first, second;
    // Each run needs a seed variable of its own, since AnnealRoute advances the one it is given.
    // With a shared one the second run would start elsewhere and could find another route.
    std::uint32_t seedA = 1234567, seedB = 1234567;
    const RouteOutcome a = AnnealRoute(points, 15, seedA, "board.vew", first.hooks);
    const RouteOutcome b = AnnealRoute(points, 15, seedB, "board.vew", second.hooks);
    ASSERT_TRUE(a.annealed);
    EXPECT_EQ(a.order, b.order);
    // The length is worked out again from the order, so a running total that drifted from the real
    // route during annealing would show up here.
    EXPECT_EQ(RouteLength(points, a.order, 15), a.minimumCost);
    // The first and the last point are the fixed ends of the route, and only the points between
    // them may be reordered.
    EXPECT_EQ(a.order.front(), 0);
    EXPECT_EQ(a.order.back(), 59);
    std::vector<int> identity(points.size());
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_LT(a.minimumCost, RouteLength(points, identity, 15));
    EXPECT_NE(first.text.find("Board Routing Optimiser rev 5.2 [Jan-1999] board.vew, VS= 15"),
              std::string::npos);
    EXPECT_NE(first.text.find("Minimum Cost: "), std::string::npos);
    // The seed carries on: the next run on the same board starts elsewhere.
    EXPECT_NE(seedA, 1234567u);
}

TEST(RouteOptimiser, SmallAndDegenerateRoutes)
{
    // With both ends fixed, two points leave nothing to move and three leave a single point with
    // nothing to change places with. The order stays as given, though the heading is still
    // printed.
    for (int n : {2, 3})
    {
        Printed printed;
        std::uint32_t seed = 5;
        const RouteOutcome r = AnnealRoute(RandomPoints(n, 1), 15, seed, "b", printed.hooks);
        EXPECT_FALSE(r.annealed);
        EXPECT_EQ(r.order.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(r.order[static_cast<std::size_t>(i)], i);
        EXPECT_NE(printed.text.find("Board Routing Optimiser"), std::string::npos);
    }
    // Four points: only positions 1 and 2 can change places.
    for (std::uint32_t seed0 : {1u, 99u, 123456u})
    {
        Printed printed;
        std::uint32_t seed = seed0;
        const RouteOutcome r =
            AnnealRoute({{0, 0}, {9000, 0}, {1000, 0}, {10000, 0}}, 15, seed, "b", printed.hooks);
        // In the given order the x distances are 9000, 8000 and 9000, together 26000. Changing the
        // two middle points gives 1000, 8000 and 1000, together 10000, and each seed has to find
        // it.
        EXPECT_EQ(r.order, (std::vector<int>{0, 2, 1, 3}));
    }
    Printed printed;
    std::uint32_t seed = 5;
    // Six equal points make a route of length 0, which leaves nothing to improve, so the optimiser
    // reports it and does not anneal.
    const RouteOutcome same =
        AnnealRoute(std::vector<RoutePoint>(6, {500, 500}), 15, seed, "b", printed.hooks);
    EXPECT_NE(printed.text.find("Error: Initial length = 0 !! Cannot Optimise Route\n"),
              std::string::npos);
    EXPECT_FALSE(same.annealed);
}

TEST(RouteOptimiser, RowOrderingRunsBackAndForth)
{
    // Start, then three rows (y 0: two views, y 10: one, y 20: two), end.
    const std::vector<RoutePoint> points{{0, -5},  {30, 0},  {10, 0}, {50, 10},
                                         {40, 20}, {20, 20}, {99, 99}};
    int rows = 0;
    // The direction changes with each row: y 0 runs left to right as 2, 1, the single view at y 10
    // takes the leftward turn, and y 20 runs left to right again as 5, 4. Start and end keep their
    // places and are not counted as rows.
    EXPECT_EQ(OrderRouteByRows(points, &rows), (std::vector<int>{0, 2, 1, 3, 5, 4, 6}));
    EXPECT_EQ(rows, 3);
}

TEST(RouteOptimiser, YWeightRangeAndSeedFromTheClock)
{
    ResetRouteOptimiser();
    // 2 and 41 lie just outside the accepted range and come first, straight after the reset, so
    // the weight is still 15. 3 and 40 are the outermost values that are taken.
    for (const auto& [given, kept] :
         std::vector<std::pair<int, int>>{{2, 15}, {41, 15}, {3, 3}, {40, 40}})
    {
        set_route_y_weight(given);
        EXPECT_EQ(get_route_y_weight(), kept) << given;
    }
    kyv::timing::TestClock clock(0.0, kyv::timing::WallTime{std::chrono::seconds(777)});
    {
        kyv::timing::ScopedClock installed(clock);
        // A reset gives a fixed seed whatever the clock says, and only route_opt_alloc replaces it
        // with the seconds of the wall clock, here 777.
        ResetRouteOptimiser();
        EXPECT_EQ(RouteSeed(), 305436927u);
        EXPECT_EQ(route_opt_alloc(), 0);
        EXPECT_EQ(RouteSeed(), 777u);
    }
    // The seed is global, so it is put back once the test clock is gone and later tests do not
    // inherit 777.
    ResetRouteOptimiser();
}

TEST(RouteOptimiser, CimSwitchIsOneSettingForBothNames)
{
    // Setting the mode through one name must show through the other. The test ends with the switch
    // off.
    set_route_optimiser_mode(1);
    EXPECT_EQ(cim_enabled(), 1);
    set_cim_enabled(0);
    EXPECT_EQ(cim_enabled(), 0);
}
