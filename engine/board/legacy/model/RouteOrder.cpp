/*
 * Keeps one visiting order under a mutex and hands out copies, so a caller's order does not change
 * when the table is replaced. Resetting just empties the table, and the length check in
 * route_order then supplies 1, 2, 3 and so on.
 */
#include "engine/board/legacy/model/RouteOrder.h"

#include <mutex>
#include <numeric>

namespace
{

std::mutex routeOrderMutex;
std::vector<int> routeOrderTable;

} // namespace

std::vector<int> route_order(int views)
{
    std::lock_guard lock(routeOrderMutex);
    if (views >= 0 && routeOrderTable.size() == static_cast<std::size_t>(views))
        return routeOrderTable;
    std::vector<int> identity(static_cast<std::size_t>(views > 0 ? views : 0));
    std::iota(identity.begin(), identity.end(), 1);
    return identity;
}

void set_route_order_table(std::vector<int> order)
{
    std::lock_guard lock(routeOrderMutex);
    routeOrderTable = std::move(order);
}

void reset_route_order_table()
{
    std::lock_guard lock(routeOrderMutex);
    routeOrderTable.clear();
}
