/*
 * Finds the module number for a PLC error code by searching a table of inclusive code ranges.
 */
#include "gui/setup/plc/PlcModules.h"

#include <array>

namespace gui
{

namespace
{

struct ErrorRange
{
    std::int32_t first;
    std::int32_t last;
    int module;
};

constexpr std::array<ErrorRange, 6> kRanges{{
    {0x0400, 0x0406, 1},
    {0x0500, 0x0506, 2},
    {0x0600, 0x0604, 3},
    {0x0700, 0x0704, 4},
    {0x0900, 0x0903, 3},
    {0x0905, 0x0905, 3},
}};

} // namespace

int ModuleOfPlcError(std::int32_t errorCode)
{
    // Codes in no range give 0: 0x0903 and 0x0905 belong to module 3, but 0x0904 between them
    // gives 0.
    for (const ErrorRange& range : kRanges)
        if (errorCode >= range.first && errorCode <= range.last)
            return range.module;
    return 0;
}

} // namespace gui
