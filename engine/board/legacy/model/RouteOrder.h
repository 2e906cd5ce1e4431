#pragma once
// The order in which the views of the loaded board are visited: entry i the
// 1-based view visited i-th. Every board load makes it the identity again;
// the route optimiser replaces it.

#include <vector>

// The order for a board of `views` views: the table when it holds that many
// entries, the identity otherwise.
std::vector<int> route_order(int views);
void set_route_order_table(std::vector<int> order);
// Back to the identity (the board load's reset).
void reset_route_order_table();
