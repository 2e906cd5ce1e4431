// Feeds one input to the grey map file reader, then smooths and centres the
// grids as the load does. It may not crash or hang, must keep the row counts
// within the grids' room, and must leave each centre cell at 0.

#include "fuzz/common/FuzzFailure.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/paste/intensity/GreyMapText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ContrastGridSet grids;
    std::vector<std::string> notes;
    ReadGreyMapRows(text, grids, notes);
    if (grids.lowRows < 0 || grids.lowRows > kGreyGridRoom || grids.topRows < 0 ||
        grids.topRows > kGreyGridRoom)
        FuzzFail("a row count beyond the grid's room");
    for (GreyGrid* grid : {&grids.low, &grids.top})
    {
        SmoothGreyGrid(*grid);
        CentreGreyGrid(*grid);
        if ((*grid)[6][6] != 0)
            FuzzFail("the centre cell is not 0 after centring");
        GreyGridSigma(*grid);
        GreyMapDeltaText("low", *grid, 0, "date", 2000);
    }
    return 0;
}
