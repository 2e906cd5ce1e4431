#pragma once
// The device types whose body best fits a rectangle drawn round a part: the
// two-terminal types of one type letter, ranked by how far their body
// length and width are from the rectangle's sides.

#include <string>
#include <vector>

struct DeviceTypeRecord;

namespace kyv::cominterfaces
{

// At most `limit` names of records[0 .. count) whose name begins with
// `typeLetter` and whose four per-side lead counts add up to 2 (or are all
// 0), closest first: a type's distance is the smaller of |length - a| +
// |width - b| and |length - b| + |width - a| for the sides a, b (microns).
// Equal distances keep library order.
std::vector<std::string> best_fitting_two_terminal_types(const DeviceTypeRecord* records, int count,
                                                         char typeLetter, int sideA, int sideB,
                                                         std::size_t limit);

} // namespace kyv::cominterfaces
