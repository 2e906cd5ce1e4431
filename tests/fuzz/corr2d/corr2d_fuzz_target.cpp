// Feeds one input as a correlation search parameter file: the reader must
// neither crash nor take a value out of its bounds, and what it takes must
// read back the same after writing.

#include "engine/inspection/legacy/correlation/CorrSearchParms.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parms = ParseCorrSearchParms(text);
    if (!parms)
        return 0;
    for (int value : {parms->trigger, parms->jump_x, parms->jump_y, parms->leap_x, parms->leap_y})
        if (value < 0 || value > kMaxCorrParmValue)
            std::abort();
    const auto again = ParseCorrSearchParms(CorrSearchParmsLine(*parms));
    if (!again || again->trigger != parms->trigger || again->jump_x != parms->jump_x ||
        again->jump_y != parms->jump_y || again->leap_x != parms->leap_x ||
        again->leap_y != parms->leap_y)
        std::abort();
    return 0;
}
