#pragma once
// The board's types in the inspectors' libraries of the road's worlds: the
// device geometry (pixels and scan lines at the paste scales in force) and
// the paste values.

#include "tools/accuracy/road/RoadBoard.h"

#include "tools/roadworld/InspectorWorld.h"

namespace accuracy
{

void AddInspectorTypes(inspectortest::InspectorWorld& world, const RoadBoard& board);

} // namespace accuracy
