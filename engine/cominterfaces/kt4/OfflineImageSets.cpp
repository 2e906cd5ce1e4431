/*
 * Finds the saved image sets below a directory and keeps them, with the chosen report number, in
 * one store for the whole process. The walk goes down folder by folder and hands each folder with
 * an "@" in its name to AddOfflineImageSet, which names the set after an image file in it and
 * files it under the board list or the dated list. Access to the store goes through its mutex,
 * taken only after the file system work is done. Readers get copies, so a list they hold does not
 * change when another set is added.
 */
#include "engine/cominterfaces/kt4/OfflineImageSets.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <mutex>

namespace
{

// Folders deeper than this below the off-line directory are not walked: a
// folder link that leads back up would otherwise never end the walk.
constexpr int kMaxFolderDepth = 32;

// The mutex covers both the lists and the report number. It is not recursive, so code that holds
// it must not call another function here that locks the store.
struct ImageSetStore
{
    std::mutex mutex;
    OfflineImageSetLists lists;
    int reportNumber = 0;
};

// The store is built on the first call, which the language makes thread-safe, so it does not
// depend on the order of static initialisation.
ImageSetStore& TheStore()
{
    static ImageSetStore store;
    return store;
}

void LogSkipped(const std::string& what, const std::string& name)
{
    LogMessage("ScanOfflineImageFolders", "offline", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "Skipped %s with an unusable name: %s", what.c_str(), name.c_str());
}

// Without the mark, find gives npos and the whole text comes back: "Main#2" cut at "#" is "Main",
// "Main" stays "Main".
std::string CutAt(const std::string& text, char mark)
{
    return text.substr(0, text.find(mark));
}

// The file's birth time where the file system records one, else its last
// modification time; nothing when the file cannot be examined.
std::optional<std::time_t> CreationTime(const std::filesystem::path& file)
{
    struct statx info
    {
    };
    if (statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0)
        return std::nullopt;
    // The mask says which times the file system really supplied; a birth time of 0 seconds also
    // counts as not recorded and falls through to the modification time.
    if ((info.stx_mask & STATX_BTIME) != 0 && info.stx_btime.tv_sec != 0)
        return static_cast<std::time_t>(info.stx_btime.tv_sec);
    return static_cast<std::time_t>(info.stx_mtime.tv_sec);
}

// "dd/mm/yyyy  hh:mm" in local time.
std::string DateText(std::time_t when)
{
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr)
        return {};
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900: 3 April 2025 arrives as month 3 and year 125 and
    // prints as "03/04/2025".
    std::snprintf(text, sizeof text, "%02d/%02d/%d  %02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text;
}

// A folder that cannot be listed prints its message and ends only its own branch; the result is
// true either way, so the recursive call ignores it and the walk goes on with the next entry.
bool Scan(const std::string& directory, int depth)
{
    std::filesystem::path native;
    std::error_code error;
    const std::vector<kyv::files::Entry> entries =
        kyv::files::FindMatches(directory + "\\*", native, error);
    if (error)
    {
        ConsolePrintf("No Images in the directory %s \n", directory.c_str());
        return true;
    }
    for (const kyv::files::Entry& entry : entries)
    {
        if (!entry.isDirectory)
            continue;
        // Tested before the name is joined to the path, so a refused folder is neither walked nor
        // taken as an image set.
        if (!kyv::paths::IsSafeName(entry.name))
        {
            LogSkipped("folder", entry.name);
            continue;
        }
        const std::string folder = directory + "\\" + entry.name;
        // An "@" folder ends its branch: its subfolders are not walked. The start directory has
        // depth 0 and plain folders are entered down to depth 31; an "@" folder found there is
        // still added, because this test comes before the depth test.
        if (entry.name.find('@') != std::string::npos)
            AddOfflineImageSet(folder);
        else if (depth + 1 < kMaxFolderDepth)
            Scan(folder, depth + 1);
        else
            LogSkipped("folder nested too deep", folder);
    }
    return true;
}

} // namespace

bool ScanOfflineImageFolders(const std::string& directory)
{
    return Scan(directory.empty() ? std::string("\\temp") : directory, 0);
}

bool AddOfflineImageSet(const std::string& folder)
{
    std::filesystem::path native;
    std::error_code error;
    const std::vector<kyv::files::Entry> images =
        kyv::files::FindMatches(folder + "\\*.pgm", native, error);
    const kyv::files::Entry* first = nullptr;
    // A directory can match "*.pgm" too, so the first entry that is a file names the set.
    for (const kyv::files::Entry& entry : images)
        if (!entry.isDirectory)
        {
            first = &entry;
            break;
        }
    if (first == nullptr)
        return false;

    const std::string name = CutAt(first->name, '.');
    if (!kyv::paths::IsSafeName(name))
    {
        LogSkipped("image set", first->name);
        return false;
    }
    // For "Main#2_rep12@ScaleA", "_rep" is found at 6: the board is "Main#2" cut to "Main", and
    // the report text starts at 10 and is "12@ScaleA".
    const std::size_t rep = name.find("_rep");
    if (rep == std::string::npos)
    {
        const std::string board = CutAt(name, '#');
        // The cut makes a new text, which can be empty when the name starts with "#", so it is
        // checked again and not covered by the check of the whole name.
        if (!kyv::paths::IsSafeName(board))
        {
            LogSkipped("image set", name);
            return false;
        }
        ImageSetStore& store = TheStore();
        std::lock_guard<std::mutex> lock(store.mutex);
        store.lists.boards.push_back(board);
        return true;
    }

    const std::string board = CutAt(name.substr(0, rep), '#');
    const std::string report = name.substr(rep + 4);
    const std::optional<std::time_t> created = CreationTime(native / first->name);
    if (!kyv::paths::IsSafeName(board) || !created)
    {
        LogSkipped("image set", name);
        return false;
    }
    // This text is both the list entry and the key to the board name, so the two must stay
    // identical. A repeated text adds a second list entry but overwrites the one map entry.
    const std::string dated = report + "  " + DateText(*created);
    ImageSetStore& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.lists.dated.push_back(dated);
    store.lists.boardNames[dated] = board;
    return true;
}

bool HasOfflineImageSets()
{
    ImageSetStore& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return !store.lists.boards.empty() || !store.lists.dated.empty();
}

OfflineImageSetLists GetOfflineImageSets()
{
    ImageSetStore& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.lists;
}

int GetOfflineReportNumber()
{
    ImageSetStore& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.reportNumber;
}

void SetOfflineReportNumber(int number)
{
    ImageSetStore& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.reportNumber = number;
}

void ClearOfflineImageSetsForTesting()
{
    ImageSetStore& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.lists = {};
    store.reportNumber = 0;
}
