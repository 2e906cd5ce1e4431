/*
 * Finds a folder that calibration files can go to and writes text files into it. File system
 * errors come back as error codes, so a bad folder ends in a false result or a log line.
 */
#include "engine/paste/calibration/files/CalibrationFolders.h"

#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <filesystem>

namespace
{

bool IsOrMakesFolder(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path native = kyv::paths::ToNative(folder);
    // create_directories returns false for a folder that already exists, so is_directory has to be
    // asked first.
    return !folder.empty() && (std::filesystem::is_directory(native, error) ||
                               std::filesystem::create_directories(native, error));
}

} // namespace

std::string CalibrationFolderOr(const std::string& folder, const std::string& rootedDefault,
                                bool& usable)
{
    usable = IsOrMakesFolder(folder);
    if (usable)
        return folder;
    const std::string fallback = MakeRootedPath(rootedDefault);
    // The result is not used: the fallback is returned even when it could not be made, and a later
    // write then reports the failure.
    IsOrMakesFolder(fallback);
    return fallback;
}

bool WriteCalibrationFile(const std::string& folder, const std::string& fileName,
                          const std::string& text, const char* where)
{
    // The two are joined without a separator, so the folder must end in one.
    const std::filesystem::path path = kyv::paths::ToNative(folder + fileName);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (kyv::files::WriteFileAtomic(path, text, error))
        return true;
    LogMessage(where, "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "Error opening file %s in %s: %s", (folder + fileName).c_str(), where,
               error.message().c_str());
    return false;
}
