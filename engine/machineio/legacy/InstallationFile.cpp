/*
 * Resolves a typed name against the installation folder through ResolveInsideRoot, and reports a
 * refusal on the console and in the log before handing back the empty result.
 */
#include "engine/machineio/legacy/InstallationFile.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

std::optional<std::filesystem::path> installation_file(const char* answer)
{
    std::optional<std::filesystem::path> path =
        kyv::paths::ResolveInsideRoot(answer != nullptr ? answer : "", MakeRootedPath(""));
    if (!path)
    {
        ConsolePrintf("\nError: %s is not inside the installation folder\n", answer);
        log_printf("refused the file name %s: outside the installation folder", answer);
    }
    return path;
}
