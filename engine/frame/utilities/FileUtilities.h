#pragma once
// File and path helpers over Windows-style path texts ("\" or "/" as
// separators). Paths become Linux paths only here, through kyv::paths.
// Nothing here throws or prints; failures are the results described.

#include <cstdint>
#include <string>
#include <vector>

struct FileEntry
{
    std::string name;            // without folder
    std::uint64_t lastWriteTime; // Windows file time: 100 ns units since 1601-01-01 UTC
};

// Appends every maximal run of text without a delimiter character to parts.
void SplitAtDelimiters(const std::string& text, const std::string& delimiters,
                       std::vector<std::string>& parts);

// Splits a network path ("\\server\share\...") or drive path ("c:\...") into
// its root and the rest. A relative path is taken from the current folder
// unless absoluteOnly is set, in which case it succeeds and leaves root and
// rest unchanged.
bool SplitPathRoot(const std::string& path, std::string& root, std::string& rest,
                   bool absoluteOnly);

// True when a file or folder matches path (wildcards allowed in its last part).
bool PathExists(const std::string& path);
// True when the first match of path is a folder.
bool IsDirectory(const std::string& path);
// Creates every missing folder of path; false where a level cannot be made
// or a file stands in the way (the levels made so far stay).
bool MakeDirectoryTree(const std::string& path);

// Free megabytes of the volume that holds path, or -1; total and used
// megabytes into the optional outputs (0 on failure).
double GetDiskSpaceMB(const std::string& path, double* totalMB = nullptr, double* usedMB = nullptr);

// Copies sources[i] to destinations[i]; goes on after a failure; true only
// when every copy succeeded. makeFolders creates missing destination folders.
bool CopyFileList(const std::vector<std::string>& sources,
                  const std::vector<std::string>& destinations, bool failIfExists,
                  bool makeFolders);

// The files (not folders) that match pattern, sorted by name. False when
// nothing matches or the folder cannot be read.
bool ListFilesWithTimes(const std::string& pattern, std::vector<FileEntry>& entries);

bool RemoveFile(const std::string& path);
bool CopyOneFile(const std::string& source, const std::string& destination, bool failIfExists);
// Copies source to destination temp-then-rename, so the destination is
// replaced whole or left as it was; no folder is created. 0 when copied,
// else the Windows error number of the failure (2 no source, 3 no target
// folder, 5 access denied, 80 the destination exists and failIfExists).
long CopyFileWhole(const std::string& source, const std::string& destination, bool failIfExists);

// The text before the last "." (all of it when there is none).
std::string StripExtension(const std::string& path);

// Size in bytes of the first match of path, 0 when nothing matches.
double FileSizeInBytes(const std::string& path);
