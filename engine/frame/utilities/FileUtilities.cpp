/*
 * Turns Windows-style path texts into file system work: texts are taken apart here, and
 * kyv::paths::ToNative or kyv::files does the rest on native paths. Splitting rests on
 * SplitAtDelimiters, which SplitPathRoot and MakeDirectoryTree use to tell network, drive and
 * relative paths apart. PathExists, IsDirectory and FileSizeInBytes share one pattern search, so a
 * plain name is treated as a pattern with at most one match or more. No state is kept between
 * calls, and errors end as plain results: false, 0, -1 or a Windows error number.
 */
#include "engine/frame/utilities/FileUtilities.h"

#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{

const char* const kSeparators = "\\/";

// Only two leading backslashes count; a text starting with "//" is handled as a path without a
// root.
bool IsNetworkPath(const std::string& path)
{
    return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

// Only the colon in second place is tested, not the letter before it.
bool IsDrivePath(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':';
}

// "\\server\share\" (built step by step: GCC 12 warns wrongly about
// chained concatenations of this kind).
std::string NetworkRoot(const std::string& server, const std::string& share)
{
    std::string root = "\\\\";
    root.append(server).append("\\").append(share).append("\\");
    return root;
}

// Runs of separators act as one, so "c:\a//b" gives "c:", "a" and "b", and an empty part never
// appears.
std::vector<std::string> PathParts(const std::string& text)
{
    std::vector<std::string> parts;
    SplitAtDelimiters(text, kSeparators, parts);
    return parts;
}

// The error is dropped: to the callers an unreadable folder looks the same as no match.
std::vector<kyv::files::Entry> Matches(const std::string& pattern)
{
    fs::path folder;
    std::error_code error;
    return kyv::files::FindMatches(pattern, folder, error);
}

// 100 ns ticks between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t kWindowsEpochOffset = 116444736000000000ull;

// Counts 100 ns ticks from 1970 and moves them to the 1601 start: one second after 1970-01-01
// gives 116444736010000000. A time before 1970 has negative ticks, and the unsigned addition wraps
// round to the right smaller value.
std::uint64_t ToWindowsFileTime(fs::file_time_type time)
{
    auto system = std::chrono::file_clock::to_sys(time);
    auto ticks =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
            system.time_since_epoch())
            .count();
    return kWindowsEpochOffset + static_cast<std::uint64_t>(ticks);
}

} // namespace

void SplitAtDelimiters(const std::string& text, const std::string& delimiters,
                       std::vector<std::string>& parts)
{
    std::string::size_type start = text.find_first_not_of(delimiters);
    while (start != std::string::npos)
    {
        std::string::size_type end = text.find_first_of(delimiters, start);
        parts.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // After the last part end is npos; handing it on to start ends the loop.
        start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
    }
}

// Both rooted forms need something after the root: "\\srv\share" and "c:\" alone give false.
// "\\srv\share\a\b" gives the root "\\srv\share\" and the rest "a\b"; "c:\data\x" gives "c:\" and
// "data\x".
bool SplitPathRoot(const std::string& path, std::string& root, std::string& rest, bool absoluteOnly)
{
    if (IsNetworkPath(path))
    {
        std::vector<std::string> parts = PathParts(path.substr(2));
        if (parts.size() < 3)
            return false;
        root = NetworkRoot(parts[0], parts[1]);
        rest = path.size() > root.size() ? path.substr(root.size()) : std::string();
        return true;
    }
    if (IsDrivePath(path))
    {
        std::vector<std::string> parts = PathParts(path);
        if (parts.size() < 2)
            return false;
        root = parts[0] + "\\";
        rest = path.size() > root.size() ? path.substr(root.size()) : std::string();
        return true;
    }
    if (PathParts(path).empty())
        return false;
    if (absoluteOnly)
        return true;
    // The working folder is a native path; it has a Windows form only when it
    // lies under the drives folder.
    std::error_code error;
    // The inner call passes absoluteOnly, so it cannot ask for the working folder again and the
    // recursion ends after one level.
    std::optional<std::string> current = kyv::paths::ToWindows(fs::current_path(error));
    if (error || !current || !SplitPathRoot(*current, root, rest, true))
        return false;
    rest += "\\" + path;
    return true;
}

bool PathExists(const std::string& path)
{
    return !Matches(path).empty();
}

// With wildcards the first match alone decides, whatever the others are.
bool IsDirectory(const std::string& path)
{
    std::vector<kyv::files::Entry> matches = Matches(path);
    return !matches.empty() && matches.front().isDirectory;
}

// Builds the path up level by level and checks each one: "c:\a\b" tests "c:\a", then "c:\a\b". The
// root itself is never created.
bool MakeDirectoryTree(const std::string& path)
{
    std::string prefix;
    std::vector<std::string> parts;
    if (IsNetworkPath(path))
    {
        parts = PathParts(path.substr(2));
        if (parts.size() < 3)
            return false;
        prefix = NetworkRoot(parts[0], parts[1]);
        // Server and share already stand in the prefix and must not be made as folders.
        parts.erase(parts.begin(), parts.begin() + 2);
    }
    else if (IsDrivePath(path))
    {
        parts = PathParts(path);
        if (parts.size() < 2)
            return false;
        prefix = parts[0] + "\\";
        parts.erase(parts.begin());
    }
    else
    {
        parts = PathParts(path);
        if (parts.empty())
            return false;
        // Keeps a path that starts with a separator rooted; otherwise the prefix starts empty and
        // the path stays relative.
        if (path[0] == '\\' || path[0] == '/')
            prefix.assign(1, '\\');
    }
    for (const std::string& part : parts)
    {
        prefix += part;
        fs::path native = kyv::paths::ToNative(prefix);
        std::error_code error;
        fs::file_status status = fs::status(native, error);
        if (!fs::exists(status))
        {
            // create_directory also gives false when someone else made the folder since the status
            // check; the second test accepts that case.
            if (!fs::create_directory(native, error) && !fs::is_directory(native))
                return false;
        }
        else if (!fs::is_directory(status))
        {
            return false;
        }
        prefix += "\\";
    }
    return true;
}

double GetDiskSpaceMB(const std::string& path, double* totalMB, double* usedMB)
{
    constexpr double kMegabyte = 1024.0 * 1024.0;
    std::optional<kyv::files::DiskSpace> space =
        kyv::files::QueryDiskSpace(kyv::paths::ToNative(path));
    double total = space ? static_cast<double>(space->totalBytes) / kMegabyte : 0.0;
    double free = space ? static_cast<double>(space->freeBytes) / kMegabyte : 0.0;
    if (totalMB)
        *totalMB = total;
    if (usedMB)
        *usedMB = space ? total - free : 0.0;
    // -1 keeps a failed query apart from a full volume, which gives 0.
    return space ? free : -1.0;
}

// The destinations set the number of copies: with three destinations and two sources, two files
// are copied and the result is false. Surplus sources are ignored without changing the result.
bool CopyFileList(const std::vector<std::string>& sources,
                  const std::vector<std::string>& destinations, bool failIfExists, bool makeFolders)
{
    bool allCopied = true;
    for (std::size_t i = 0; i < destinations.size(); ++i)
    {
        if (i >= sources.size())
        {
            allCopied = false;
            break;
        }
        const std::string& destination = destinations[i];
        std::string::size_type split = destination.find_last_of(kSeparators);
        if (makeFolders && split != std::string::npos)
        {
            std::string folder = destination.substr(0, split);
            // The result of making the folders is not used; the copy that follows decides success.
            if (!PathExists(folder))
                MakeDirectoryTree(folder);
        }
        // The copy stands left of &&, so it still runs after an earlier one has failed.
        allCopied = CopyOneFile(sources[i], destination, failIfExists) && allCopied;
    }
    return allCopied;
}

// The old entries are gone even when the result is false. When only folders match, the result is
// true with an empty list.
bool ListFilesWithTimes(const std::string& pattern, std::vector<FileEntry>& entries)
{
    entries.clear();
    fs::path folder;
    std::error_code error;
    std::vector<kyv::files::Entry> matches = kyv::files::FindMatches(pattern, folder, error);
    if (matches.empty())
        return false;
    for (const kyv::files::Entry& match : matches)
    {
        if (!match.isDirectory)
            entries.push_back(FileEntry{match.name, ToWindowsFileTime(match.lastWrite)});
    }
    return true;
}

bool RemoveFile(const std::string& path)
{
    std::error_code error;
    return kyv::files::RemoveFile(kyv::paths::ToNative(path), error);
}

bool CopyOneFile(const std::string& source, const std::string& destination, bool failIfExists)
{
    std::error_code error;
    return kyv::files::CopyFile(kyv::paths::ToNative(source), kyv::paths::ToNative(destination),
                                failIfExists, error);
}

namespace
{

// Maps the errors a copy can end with to Windows numbers; one without its own line becomes 5,
// access denied.
long WindowsErrorNumber(const std::error_code& error)
{
    // CopyFileWhole has already answered a missing source with 2, so a missing path here is
    // reported as the target's folder.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return 3;
    if (error == std::errc::file_exists)
        return 80;
    if (error == std::errc::no_space_on_device)
        return 112;
    if (error == std::errc::device_or_resource_busy || error == std::errc::text_file_busy)
        return 32;
    return 5;
}

} // namespace

long CopyFileWhole(const std::string& source, const std::string& destination, bool failIfExists)
{
    const fs::path from = kyv::paths::ToNative(source);
    const fs::path to = kyv::paths::ToNative(destination);
    std::error_code error;
    // A folder or other non-regular source gives 2 as well.
    if (!fs::is_regular_file(from, error))
        return 2;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as an
    // existing destination.
    if (failIfExists && fs::exists(fs::symlink_status(to, error)))
        return 80;
    if (kyv::files::CopyFileAtomic(from, to, error))
        return 0;
    return WindowsErrorNumber(error);
}

// Only the last dot counts: "c:\a\b.tar.gz" becomes "c:\a\b.tar".
std::string StripExtension(const std::string& path)
{
    std::string::size_type dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// A result of 0 can mean an empty file or no match; PathExists tells them apart. A double holds
// whole sizes exactly up to 2^53 bytes.
double FileSizeInBytes(const std::string& path)
{
    std::vector<kyv::files::Entry> matches = Matches(path);
    return matches.empty() ? 0.0 : static_cast<double>(matches.front().size);
}
