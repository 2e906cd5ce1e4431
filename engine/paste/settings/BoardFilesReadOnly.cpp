/*
 * Removes the read-only attribute from a board's files in the cad folder, whatever their
 * extension.
 */
#include "engine/paste/settings/BoardFilesReadOnly.h"

#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

namespace kyv::paste
{

bool ClearBoardFilesReadOnly(const std::string& boardName)
{
    // The name becomes part of a search pattern, so a wildcard in it would match other boards'
    // files.
    if (!kyv::paths::IsSafeName(boardName) || boardName.find_first_of("*?") != std::string::npos)
    {
        LogMessage("ClearBoardFilesReadOnly", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "Refused the board name \"%s\"", boardName.c_str());
        return false;
    }
    std::filesystem::path folder;
    std::error_code error;
    const auto files =
        kyv::files::FindMatches(MakeRootedPath("cad\\" + boardName + ".*"), folder, error);
    for (const kyv::files::Entry& entry : files)
    {
        if (entry.isDirectory)
            continue;
        const std::filesystem::path file = folder / entry.name;
        // A file whose attribute cannot be read counts as writable and is skipped.
        if (kyv::files::IsReadOnly(file).value_or(false))
        {
            std::error_code cleared;
            kyv::files::SetReadOnly(file, false, cleared);
        }
    }
    // True means the name was accepted; failures on single files are not reported.
    return true;
}

} // namespace kyv::paste
