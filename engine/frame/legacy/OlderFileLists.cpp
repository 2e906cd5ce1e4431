/*
 * Lists files for callers that expect an array of char pointers, reports free disk space and opens
 * a file in an editor. Both listers build the pattern with PatternFor, collect entries and let
 * Publish copy the names into theListing, which owns the text behind the returned pointers. Each
 * new listing replaces that storage, so callers must finish with the old names or copy them first.
 */
#include "engine/frame/legacy/OlderFileLists.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "platform/paths/Paths.h"
#include "platform/process/Spawn.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace
{

constexpr const char* kEditorKey = "KT-4\\TextEditor";
constexpr const char* kEditorValue = "Program";
constexpr const char* kDefaultEditor = "notepad.exe";
constexpr std::chrono::milliseconds kEditorWait{600000};

// The names of the last listing; the listers serve one request thread at a
// time, the lock only keeps two of them from tearing the storage.
std::mutex theListingMutex;
std::vector<std::string> theListing;

std::string PatternFor(const char* pattern, int mode)
{
    // Mode 1 ignores the caller's pattern and lists the report files on the floppy path instead.
    if (mode == 1)
        return std::string(floppy_path()) + "\\*." + report_extension();
    return pattern;
}

int Publish(const std::vector<FileEntry>& entries, char** names, int max)
{
    // One place is kept for the closing null: with max 10 and 25 entries, 9 names are returned. A
    // max of 0 or less keeps none and writes nothing to the array.
    const int keep = std::min(static_cast<int>(entries.size()), std::max(max - 1, 0));
    std::lock_guard lock(theListingMutex);
    theListing.clear();
    theListing.reserve(static_cast<std::size_t>(keep));
    for (int i = 0; i < keep; ++i)
        theListing.push_back(entries[static_cast<std::size_t>(i)].name);
    // Pointers are taken only after the vector is complete, because growing it could move the
    // strings and leave earlier pointers dangling.
    for (int i = 0; i < keep; ++i)
        names[i] = theListing[static_cast<std::size_t>(i)].data();
    if (max > 0)
        names[keep] = nullptr;
    return keep;
}

std::string EditorProgram()
{
    CRegistryKey key;
    std::string program;
    // Any failed step, or an empty value, falls through to the default editor.
    if (key.Connect(HKEY_LOCAL_MACHINE) &&
        key.Open(MakeRegistryKeyPath(kEditorKey).c_str(), KEY_READ) &&
        key.ReadStringValue(kEditorValue, program) && !program.empty())
        return program;
    return kDefaultEditor;
}

} // namespace

int list_files(const char* pattern, char** names, int max, int mode)
{
    if (!pattern || !names)
        return 0;
    std::vector<FileEntry> entries;
    if (!ListFilesWithTimes(PatternFor(pattern, mode), entries))
        return 0;
    log_printf("got %d files, maxv= %d", static_cast<int>(entries.size()), max - 1);
    return Publish(entries, names, max);
}

int list_files_ex(const char* pattern, char** names, int max, int mode, int newestFirst)
{
    if (!pattern || !names)
        return 0;
    std::vector<FileEntry> entries;
    if (!ListFilesWithTimes(PatternFor(pattern, mode), entries))
        return 0;
    // Sorted before Publish cuts the list, so with newestFirst set the names dropped are the
    // oldest. Files with equal times keep their listing order.
    std::stable_sort(entries.begin(), entries.end(),
                     [newestFirst](const FileEntry& a, const FileEntry& b) {
                         return newestFirst ? a.lastWriteTime > b.lastWriteTime
                                            : a.lastWriteTime < b.lastWriteTime;
                     });
    return Publish(entries, names, max);
}

long long free_disk_mb()
{
    std::error_code error;
    const std::filesystem::space_info space =
        std::filesystem::space(std::filesystem::current_path(error), error);
    // One check covers both calls: if current_path fails it yields an empty path, for which space
    // then reports an error too.
    if (error)
        return -1;
    // Shifting by 20 divides bytes by 1048576, so 5368709120 bytes give 5120.
    return static_cast<long long>(space.available >> 20);
}

int view_in_notepad(const char* file)
{
    if (!file)
        return 0;
    const std::string editor = EditorProgram();
    kyv::process::SpawnRequest request;
    // A bare name such as "notepad.exe" is passed on unchanged, since it names no location to
    // convert; a value with a separator or a colon is treated as a path.
    request.program = editor.find_first_of("\\/:") == std::string::npos
                          ? editor
                          : kyv::paths::ToNative(editor).string();
    request.arguments = {kyv::paths::ToNative(file).string()};
    request.timeout = kEditorWait;
    // The wait ends after kEditorWait, ten minutes, but an editor still open then is left running
    // so that the user's work is not cut off.
    request.onTimeout = kyv::process::OnTimeout::LeaveRunning;
    request.output = kyv::process::Stream::Discard;
    request.errorOutput = kyv::process::Stream::Discard;
    // The result says only whether the editor started, not how it ended.
    return kyv::process::RunProgram(request).started ? 1 : 0;
}
