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
    ConsoleTool{"joint-mvc", "the joint classifier tool for a device type (corrections, pruning)",
                &run_console_joint_classifier},
    ConsoleTool{"colour-list", "the colour pick list editor (colour/global_colour_list.txt)",
                &run_console_colour_list},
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
