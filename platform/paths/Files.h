#pragma once
// File helpers over native paths: listings with Windows-style wildcards,
// 64-bit sizes and disk space, atomic replace, and copy/move/remove that
// report why they failed. Windows-style texts go through kyv::paths::ToNative
// first.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kyv::files
{

struct Entry
{
    std::string name; // file name without folder
    bool isDirectory = false;
    std::uint64_t size = 0; // 0 for folders
    std::filesystem::file_time_type lastWrite{};
};

// True when name matches pattern, with '*' any run of characters and '?' any
// one character, compared without regard to ASCII case. "*.*" matches every
// name, also one without a dot, as on Windows.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The entries of folder whose names match pattern, sorted by name ("." and
// ".." are never listed). A folder that cannot be read gives an empty list
// and sets error.
std::vector<Entry> List(const std::filesystem::path& folder, std::string_view pattern,
                        std::error_code& error);

// The entries that a Windows-style path names, with wildcards allowed in its
// last part ("c:\zqx\log\*.log"), as a Windows file search finds them: the
// last part is matched without regard to case, the folder through
// kyv::paths::ToNative. folder receives the native folder searched. A path
// ending in a separator names that folder itself.
std::vector<Entry> FindMatches(std::string_view windowsPattern, std::filesystem::path& folder,
                               std::error_code& error);

// Size of a file in bytes; nothing when it does not exist or is no file.
std::optional<std::uint64_t> FileSize(const std::filesystem::path& file);

struct DiskSpace
{
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0; // available to this user
};

// Space of the volume that holds path (the nearest existing folder above it
// when path itself does not exist yet).
std::optional<DiskSpace> QueryDiskSpace(const std::filesystem::path& path);

// Who may read a file that WriteFileAtomic makes.
enum class FileAccess
{
    Shared,    // mode 0666 less the umask, as any new file
    OwnerOnly, // mode 0600: settings that are the user's alone (registry hives)
};

// Writes content to a temporary file beside target, flushes it to disk,
// renames it over target and flushes the folder, so that readers (and the
// file after a crash) see the old or the new file whole. The temporary files
// of target that writers killed mid-write left behind ("<name>.~<pid>.<n>",
// "<name>.tmp.<pid>" of processes no longer running) are removed first. A
// caller that serialises its writers by a lock of its own holds it around
// the call.
bool WriteFileAtomic(const std::filesystem::path& target, std::string_view content,
                     std::error_code& error, FileAccess access = FileAccess::Shared);

// Copies one file. With failIfExists an existing destination is an error;
// otherwise it is replaced.
bool CopyFile(const std::filesystem::path& source, const std::filesystem::path& destination,
              bool failIfExists, std::error_code& error);

// Copies one file over its destination temp-then-rename (WriteFileAtomic):
// a reader sees the old destination or the whole copy.
bool CopyFileAtomic(const std::filesystem::path& source, const std::filesystem::path& destination,
                    std::error_code& error);

// Renames, or copies and removes across volumes. An existing destination
// file is replaced.
bool MoveFile(const std::filesystem::path& source, const std::filesystem::path& destination,
              std::error_code& error);

// Removes one file (not a folder); a missing file is an error. A symbolic
// link is removed itself.
bool RemoveFile(const std::filesystem::path& file, std::error_code& error);

// The Windows read-only attribute of a file: set while its owner may not
// write it. Nothing for a file that cannot be examined.
std::optional<bool> IsReadOnly(const std::filesystem::path& file);
// Sets or clears it (the owner's write permission; the other permissions
// stay); false when the permissions cannot be changed.
bool SetReadOnly(const std::filesystem::path& file, bool readOnly, std::error_code& error);

} // namespace kyv::files
