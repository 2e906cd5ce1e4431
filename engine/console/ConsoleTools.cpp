#include "engine/console/ConsoleTools.h"

#include <array>
#include <cstring>

namespace
{

constexpr std::array kConsoleTools{
    ConsoleTool{"shell", "the older shell's command prompt (stage, MEI, u500, log, ...)",
                &run_console_shell},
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
