#include "engine/frame/utilities/ClientPaths.h"

#include "engine/frame/log/Logger.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

namespace
{

constexpr kyv::log::Logger kPathLog("general", LOG_LEVEL_GENERAL);

// Where a relative path was always taken from: the working folder (the
// installation folder, from the start-up on) when it lies in the drive
// folders, else the installation folder.
std::string WorkingFolder()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    std::optional<std::string> windows = error ? std::nullopt : kyv::paths::ToWindows(current);
    return windows ? *windows : MakeRootedPath("");
}

} // namespace

std::optional<std::string> ConfineClientPath(const char* who, const std::string& path,
                                             const std::string& base)
{
    const std::optional<std::filesystem::path> native =
        kyv::paths::ResolveClientPath(path, base.empty() ? WorkingFolder() : base);
    std::optional<std::string> windows = native ? kyv::paths::ToWindows(*native) : std::nullopt;
    if (!windows)
    {
        kPathLog.Line(who, "the path \"%s\" leads outside the drive folders: refused, nothing done",
                      path.c_str());
        return std::nullopt;
    }
    // A folder named with its separator keeps it: callers append names to it.
    if ((path.back() == '\\' || path.back() == '/') && windows->back() != '\\')
        *windows += '\\';
    return windows;
}
