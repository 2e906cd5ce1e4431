/*
 * Decides whether reports can go to a folder, and supplies name parts and date and time texts for
 * them. Free space is read apart from the check that uses it, and the caller passes it in.
 */
#include "engine/results/reports/ReportFolders.h"

#include "engine/frame/utilities/SystemUtilities.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <filesystem>

namespace
{

constexpr long long kLeastFreeMegabytes = 2;

} // namespace

std::optional<long long> ReadFreeMegabytes(const std::string& folder)
{
    const std::optional<kyv::files::DiskSpace> space =
        kyv::files::QueryDiskSpace(kyv::paths::ToNative(folder));
    if (!space)
        return std::nullopt;
    // The shift divides by 1048576 and rounds down: 2097151 bytes give 1, which CheckReportFolder
    // refuses, and 2097152 give 2, which it accepts.
    return static_cast<long long>(space->freeBytes >> 20);
}

bool CheckReportFolder(const std::string& folder, const ReportProgressLog& log,
                       std::optional<long long> freeMegabytes)
{
    // An unknown amount skips this guard, so a volume that cannot be measured does not stop the
    // reports.
    if (freeMegabytes && *freeMegabytes < kLeastFreeMegabytes)
    {
        log.Info("Less than 2Mb of free space on the destination disk. Reports will not be "
                 "written.");
        return false;
    }
    const std::filesystem::path native = kyv::paths::ToNative(folder);
    std::error_code error;
    if (native.empty())
    {
        log.Info("Failed to create " + folder + ". Reports will not be written.");
        return false;
    }
    if (std::filesystem::is_directory(native, error))
        return true;
    log.Info("Directory " + folder + " doesn't exist. Creating it now.");
    std::filesystem::create_directories(native, error);
    // Success is judged by the folder being there, because create_directories also returns false
    // when the folder already exists. The overloads with an error code report a failed call
    // without throwing.
    if (!std::filesystem::is_directory(native, error))
    {
        log.Info("Failed to create " + folder + ". Reports will not be written.");
        return false;
    }
    return true;
}

std::string SafeFileNamePart(const std::string& part, const ReportProgressLog& log)
{
    if (part.empty() || kyv::paths::IsSafeName(part))
        return part;
    const std::string safe = kyv::paths::SafeNamePart(part);
    log.Info("The file name part \"" + part + "\" was made safe as \"" + safe + "\"");
    return safe;
}

std::string ReportDateText()
{
    return CurrentDateText("-");
}

std::string ReportTimeText()
{
    return CurrentTimeText("-", false);
}
