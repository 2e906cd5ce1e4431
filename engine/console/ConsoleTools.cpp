#include "engine/console/ConsoleTools.h"

#include <array>
#include <cstring>

namespace
{

constexpr std::array kConsoleTools{
    ConsoleTool{"shell", "the older shell's command prompt (stage, MEI, u500, log, ...)",
                &run_console_shell},
    ConsoleTool{"tiles", "the whole board saved as camera tiles (tiles/<board>_1.tile)",
                &run_console_tiles},
    ConsoleTool{"worst-feeders", "the worst feeders of the latest pyramid report",
                &run_console_worst_feeders},
    // The engineering tests of the older road: type presence, the
    // position-in-view test run and the single-component crawl.
    ConsoleTool{"presence", "the presence values of every component of a type, good and bad lists",
                &run_console_presence},
    ConsoleTool{"piv", "the position-in-view test run of a script (create or check)",
                &run_console_piv},
    ConsoleTool{"crawl", "the repeatability of one component stepped over its place",
                &run_console_crawl},
};

} // namespace

std::span<const ConsoleTool> console_tools()
{
    return kConsoleTools;
}

const ConsoleTool* find_console_tool(const char* name)
{
    if (!name)
        return nullptr;
    for (const ConsoleTool& tool : kConsoleTools)
        if (std::strcmp(tool.name, name) == 0)
            return &tool;
    return nullptr;
}
