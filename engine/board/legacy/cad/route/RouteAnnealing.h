#pragma once
// Ordering an open route of points (start and end fixed) for short stage
// travel: simulated annealing over segment reversals followed by greedy
// 2-opt passes, or, for greedy-generated views, back-and-forth rows.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kyv::route
{

struct RoutePoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The travel cost between two points with y weighted vs / 10.
std::int64_t EdgeCost(RoutePoint p, RoutePoint q, int vs);
// The cost of visiting the points in order (every edge, the last one too).
std::int64_t RouteLength(const std::vector<RoutePoint>& points, const std::vector<int>& order,
                         int vs);

struct RouteHooks
{
    std::function<void(const std::string&)> print;
    // Draws the route (point indices in order) with a caption.
    std::function<void(const std::vector<int>&, const std::string&)> draw;
    std::function<void(int seconds)> wait;
    std::function<std::string()> now;       // the date and time text
    std::function<double()> elapsedSeconds; // since the banner
};

struct RouteOutcome
{
    std::vector<int> order; // point indices, position 0 and n - 1 unchanged
    std::int64_t minimumCost = 0;
    long long iterations = 0;
    bool annealed = false;
};

// Anneals the route; seed carries the random state from one run to the next.
RouteOutcome AnnealRoute(const std::vector<RoutePoint>& points, int vs, std::uint32_t& seed,
                         const std::string& fileName, const RouteHooks& hooks);

// Positions 1 .. n - 2 by y, then x, every second row reversed; rows counts
// the rows.
std::vector<int> OrderRouteByRows(const std::vector<RoutePoint>& points, int* rows);

} // namespace kyv::route
