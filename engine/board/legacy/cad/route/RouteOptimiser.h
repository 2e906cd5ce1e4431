#pragma once
// The view route optimiser of the older code: after a view file is made and
// loaded, its views (framed by the start and end fiducials) are put in a
// short visiting order and the view file is written in that order. Also
// holds the configuration's CIM switch, which shares its settings.

#include <cstdint>

// Allocates the route arrays once and seeds the random state from the
// clock; 0.
int route_opt_alloc();
// Taken from 3 to 40; other values are ignored.
void set_route_y_weight(int weight);
int get_route_y_weight();
void optimise_view_route(int flag);
void draw_current_route();
// The configuration's CIM switch ("c" line of data/config.txt); both names
// store it.
void set_cim_enabled(int value);
void set_route_optimiser_mode(int value);
int cim_enabled();

namespace kyv::route
{
// Tests: forget the arrays (the next route_opt_alloc seeds again), put the
// y weight back to 15 and, when failAllocation is set, make the next
// allocation fail.
void ResetRouteOptimiser(bool failAllocation = false);
std::uint32_t RouteSeed();
} // namespace kyv::route
