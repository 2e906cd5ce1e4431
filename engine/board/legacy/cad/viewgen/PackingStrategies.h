#pragma once
// The packing strategies of the view generator and their sets: set 0 the
// six greedy strategies, set 1 "Tile columns with move", set 2 "One view per
// component". Each makes its own view list from the component boxes; a
// score of 0 is a strategy that could not place any view.

#include "engine/board/legacy/cad/viewgen/ViewPacking.h"

#include <functional>
#include <vector>

namespace kyv::viewgen
{

using StrategyFunction = std::function<Packing(const std::vector<Box>&, CameraView,
                                               const BoardData&, GeneratorMessages&)>;

struct Strategy
{
    const char* name;
    StrategyFunction run;
};

// The strategies of a set (1 and 2 their own, any other value set 0).
const std::vector<Strategy>& StrategySet(int set);

} // namespace kyv::viewgen
