/*
 * Puts the views of a loaded board into a short visiting order, then writes the view file in that
 * order. route_opt_alloc has to run first, as optimise_view_route keeps the views in their present
 * order without it. The points are read afresh from the board for each run or drawing, ordered by
 * rows or by annealing, and turned into view numbers for the route order table before the file is
 * written. One mutex guards the shared route state, while the CIM switch is an atomic outside it.
 */
#include "engine/board/legacy/cad/route/RouteOptimiser.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/cad/route/RouteAnnealing.h"
#include "engine/board/legacy/cad/viewgen/ViewGenerator.h"
#include "engine/board/legacy/model/BoardMap.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/model/RouteOrder.h"
#include "engine/board/legacy/program/ViewFile.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "platform/time/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace
{

constexpr int kRoutePoints = 5000;

struct RouteState
{
    // Set on the first attempt, even a failed one; arraysMissing tells the two apart.
    bool allocated = false;
    bool arraysMissing = false;
    bool failNextAllocation = false;
    std::uint32_t seed = 305436927u;
    int vs = 15;
    std::vector<kyv::route::RoutePoint> points;
    std::vector<int> route;
};

std::mutex routeMutex;
RouteState routeState;
std::atomic<int> cimSwitch{0};

std::string NowText()
{
    const std::time_t now =
        std::chrono::system_clock::to_time_t(kyv::timing::CurrentClock().WallNow());
    std::tm local{};
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
    return text;
}

void DrawRoute(const std::vector<kyv::route::RoutePoint>& points, const std::vector<int>& order,
               const std::string& caption)
{
    display_set_colour(2);
    for (std::size_t i = 1; i < order.size(); ++i)
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const auto& p = points[static_cast<std::size_t>(order[i - 1])];
        const auto& q = points[static_cast<std::size_t>(order[i])];
        // A leg is drawn only if both ends convert to the map; a failed end leaves a gap, and the
        // next leg is tried on its own.
        if (board_to_map(p.x, p.y, &x0, &y0) == 0 && board_to_map(q.x, q.y, &x1, &y1) == 0)
            display_line(x0, y0, x1, y1);
    }
    if (!caption.empty())
    {
        display_set_colour(255);
        dsp_str_centred(480, caption.c_str());
    }
}

void ClearAndDraw(const std::vector<kyv::route::RoutePoint>& points, const std::vector<int>& order,
                  const std::string& caption)
{
    clear_display();
    DrawRoute(points, order, caption);
}

// The view centres framed by the fiducials; whether point 0 is a start
// fiducial of its own. Nothing when the board has more points than the
// arrays hold (the views then keep their order).
std::optional<bool> FillPoints(std::vector<kyv::route::RoutePoint>& points)
{
    std::vector<std::pair<int, int>> centres;
    get_route_points(&centres);
    points.clear();
    if (centres.size() > static_cast<std::size_t>(kRoutePoints))
    {
        legacy_output::Log("route: %zu points, more than %d", centres.size(), kRoutePoints);
        // points is empty here, so callers that go on to draw show no legs.
        return std::nullopt;
    }
    for (const auto& [x, y] : centres)
        points.push_back({x, y});
    // With 10 views, 12 points mean that a start and an end point frame them, and the result is
    // true; 11 points give false, and point 0 is then view 1.
    return static_cast<int>(centres.size()) == real_c_view + 2;
}

// The route's views, 1-based, in visiting order.
std::vector<int> ViewsInOrder(const std::vector<int>& order, bool separateStart)
{
    std::vector<int> views;
    for (int point : order)
    {
        // With 3 views and a separate start, the order 0 2 1 3 4 gives views 2 1 3, as 0 and 4
        // fall outside 1 to 3. Without it, 0 2 1 3 gives 1 3 2, and point 3 becomes 4 and is
        // dropped.
        const int view = separateStart ? point : point + 1;
        if (view >= 1 && view <= real_c_view)
            views.push_back(view);
    }
    return views;
}

} // namespace

int route_opt_alloc()
{
    std::lock_guard lock(routeMutex);
    RouteState& s = routeState;
    if (s.allocated)
        return 0;
    // Set before the attempt, so a failure is not tried again until ResetRouteOptimiser clears the
    // state.
    s.allocated = true;
    try
    {
        if (s.failNextAllocation)
            throw std::bad_alloc();
        s.points.assign(kRoutePoints, {});
        s.route.assign(kRoutePoints, 0);
        for (int i = 0; i < kRoutePoints; ++i)
            s.route[static_cast<std::size_t>(i)] = i;
    }
    catch (const std::bad_alloc&)
    {
        // The failure is kept here and not returned: the result is 0 either way, and
        // optimise_view_route reads this flag to leave the order alone.
        s.arraysMissing = true;
        legacy_output::Console("Cannot Alloc vector in sa6\a\n");
    }
    // Whole seconds since the epoch, cut to 32 bits; calls after the first return earlier and keep
    // the seed.
    s.seed =
        static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                       kyv::timing::CurrentClock().WallNow().time_since_epoch())
                                       .count());
    return 0;
}

void set_route_y_weight(int weight)
{
    std::lock_guard lock(routeMutex);
    if (weight >= 3 && weight <= 40)
        routeState.vs = weight;
}

int get_route_y_weight()
{
    std::lock_guard lock(routeMutex);
    return routeState.vs;
}

void draw_current_route()
{
    std::lock_guard lock(routeMutex);
    std::vector<kyv::route::RoutePoint> points;
    FillPoints(points);
    std::vector<int> order(points.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    DrawRoute(points, order, "");
}

void optimise_view_route(int /*flag*/)
{
    std::unique_lock lock(routeMutex);
    RouteState& s = routeState;
    std::vector<kyv::route::RoutePoint> points;
    const std::optional<bool> separateStart = FillPoints(points);
    std::vector<int> order(points.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    ClearAndDraw(points, order, "Before Optimisation");
    // Done before the choice below, since the branch for too many points never sets a table of its
    // own.
    reset_route_order_table();
    if (!separateStart.has_value())
    {
        legacy_output::Log(
            "optimise_view_route: too many views for the route, their order is kept");
    }
    else if (!s.allocated || s.arraysMissing)
    {
        // Without its arrays the optimiser keeps the views in file order.
        legacy_output::Log("optimise_view_route: no route arrays, the view order is kept");
    }
    else if (get_view_generator_type() != 0)
    {
        int rows = 0;
        order = kyv::route::OrderRouteByRows(points, &rows);
        log_printf("%d rows", rows);
    }
    else
    {
        kyv::route::RouteHooks hooks;
        hooks.print = [](const std::string& text) { legacy_output::Console("%s", text.c_str()); };
        hooks.draw = [&points](const std::vector<int>& route, const std::string& caption)
        { ClearAndDraw(points, route, caption); };
        hooks.wait = [](int seconds)
        { kyv::timing::CurrentClock().SleepFor(std::chrono::seconds(seconds)); };
        hooks.now = NowText;
        const auto start = kyv::timing::CurrentClock().SteadyNow();
        hooks.elapsedSeconds = [start] {
            return std::chrono::duration<double>(kyv::timing::CurrentClock().SteadyNow() - start)
                .count();
        };
        order = kyv::route::AnnealRoute(points, s.vs, s.seed, view_file_name, hooks).order;
    }
    // Also runs when the arrays are missing; the table then gets the views in their present order.
    if (separateStart.has_value())
        set_route_order_table(ViewsInOrder(order, *separateStart));
    // write_view_file runs with the mutex free, since std::mutex is not recursive and code under
    // it that calls back into this unit would deadlock. order and points are locals, so the last
    // drawing still matches this run.
    lock.unlock();
    write_view_file(0);
    lock.lock();
    ClearAndDraw(points, order, "After Optimisation");
}

void set_cim_enabled(int value)
{
    cimSwitch = value;
}

void set_route_optimiser_mode(int value)
{
    set_cim_enabled(value);
}

int cim_enabled()
{
    return cimSwitch;
}

namespace kyv::route
{

void ResetRouteOptimiser(bool failAllocation)
{
    std::lock_guard lock(routeMutex);
    routeState = RouteState{};
    routeState.failNextAllocation = failAllocation;
}

std::uint32_t RouteSeed()
{
    std::lock_guard lock(routeMutex);
    return routeState.seed;
}

} // namespace kyv::route
