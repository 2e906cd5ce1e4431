// The engineering console: run in a shell whose environment a machine
// profile set, it starts the engine object in this process and runs one
// engineering tool against it on the terminal.
//
//   kyvconsole                 lists the tools
//   kyvconsole <tool> [args]   runs the tool ("kyvconsole shell": the older
//                              shell's command prompt)
//
// The console and the engine program exclude each other: both take the
// engine's single-instance lock of the session, and whichever comes second
// is refused with one line on stderr and exit code 1.

#include "engine/console/ConsoleSession.h"
#include "engine/console/ConsoleTools.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/program/EngineLinks.h"
#include "platform/instance/Pelorin.h"

#include <cstdio>
#include <string>

namespace
{

constexpr int kUsageExit = 2;

void ListTools(std::FILE* out)
{
    std::fputs("usage: kyvconsole <tool> [arguments]\ntools:\n", out);
    for (const ConsoleTool& tool : console_tools())
        std::fprintf(out, "  %-12s %s\n", tool.name, tool.summary);
}

int Refuse(const std::string& why)
{
    std::fprintf(stderr, "kyvconsole: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        ListTools(stdout);
        return 0;
    }
    const ConsoleTool* tool = find_console_tool(argv[1]);
    if (!tool)
    {
        std::fprintf(stderr, "kyvconsole: no tool \"%s\"\n", argv[1]);
        ListTools(stderr);
        return kUsageExit;
    }
    Pelorin::Instance instance("Veskor");
    if (!instance.Lock())
        return Refuse(instance.LockFailure());

    ReadInstallationRoots();
    InstallEngineLinks();
    int result = 1;
    {
        ConsoleSession session;
        std::string problem;
        if (session.Start(problem))
            result = session.Run(*tool, argc - 1, argv + 1);
        else
            result = Refuse(problem);
    }
    RemoveEngineLinks();
    return result;
}
