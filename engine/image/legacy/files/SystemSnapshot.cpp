/*
 * Collects error images, the board and database names and a report number, turns them into an
 * argument list and runs the site's batch file with it. snapshot_system lists three image groups
 * oldest first, checks the names, lets snapshot_arguments choose the images, logs the command and
 * then waits for the program for a limited time. Whether the names are refused, the start fails or
 * the program runs, it ends by listing the snapshot files and returning 0.
 */
#include "engine/image/legacy/files/SystemSnapshot.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "engine/image/legacy/files/ErrorImages.h"
#include "engine/image/links/ErrorImageServices.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"
#include "platform/process/Spawn.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace
{

constexpr int kMaximumListed = 509;
constexpr int kImagesInSnapshot = 6;
constexpr int kImagesFromOneList = 3;

// Up to 509 names matching the pattern, oldest first.
std::vector<std::string> OldestFirst(const std::string& pattern)
{
    std::vector<FileEntry> entries;
    ListFilesWithTimes(pattern, entries);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FileEntry& a, const FileEntry& b)
                     { return a.lastWriteTime < b.lastWriteTime; });
    std::vector<std::string> names;
    // The limit is applied after sorting, so beyond 509 matches the newest names are dropped. The
    // stable sort above keeps files with equal times in listing order.
    for (const FileEntry& entry : entries)
        if (static_cast<int>(names.size()) < kMaximumListed)
            names.push_back(entry.name);
    return names;
}

std::string SnapshotProgram()
{
    const std::filesystem::path local = std::filesystem::current_path() / "snapshot.bat";
    std::error_code error;
    return std::filesystem::exists(local, error) ? local.string() : std::string("snapshot.bat");
}

void ListSnapshotFiles()
{
    std::filesystem::path folder;
    std::error_code error;
    for (const kyv::files::Entry& entry :
         kyv::files::FindMatches("\\temp\\snapshot.*", folder, error))
        ConsolePrintf("%s\n", (std::to_string(entry.size) + " " + entry.name).c_str());
}

} // namespace

std::vector<std::string> snapshot_arguments(const std::string& boardName, int reportNumber,
                                            const std::string& databaseName,
                                            const std::vector<std::string>& eImages,
                                            const std::vector<std::string>& tImages,
                                            const std::vector<std::string>& ffImages)
{
    char number[16];
    // The width pads but does not cut: 7 becomes "007" and 1234 stays "1234".
    std::snprintf(number, sizeof number, "%03d", reportNumber);
    std::vector<std::string> arguments = {boardName, number, databaseName};
    const std::vector<std::string>& first = tImages.empty() ? eImages : tImages;
    // One counter runs through both loops, so FF images fill whatever the first list leaves: 2 T
    // and 9 FF images give 2 + 4, 5 T and 9 FF give 3 + 3. E images are used only when there are
    // no T images.
    int images = 0;
    for (std::size_t i = 0; i < first.size() && images < kImagesFromOneList; ++i, ++images)
        arguments.push_back("img\\" + first[i]);
    for (std::size_t i = 0; i < ffImages.size() && images < kImagesInSnapshot; ++i, ++images)
        arguments.push_back("img\\" + ffImages[i]);
    return arguments;
}

int snapshot_system()
{
    const std::vector<std::string> e = OldestFirst("img\\E_*.p*");
    const std::vector<std::string> t = OldestFirst("img\\T_*.p*");
    const std::vector<std::string> ff = OldestFirst("img\\FF_*.p*");
    ErrorImageServices& services = error_image_services();
    std::string board = services.BoardName();
    std::string database = services.ComponentDatabaseName();
    ConsolePrintf("Taking a Snapshot of the current System Ei %d Ti %d FFi %d\n\n",
                  static_cast<int>(e.size()), static_cast<int>(t.size()),
                  static_cast<int>(ff.size()));
    // Done before the name checks, so that board[0] and database[0] have a character to test and
    // the program still finds its first three arguments in their places.
    if (board.empty())
        board = "none";
    if (database.empty())
        database = "none";
    // Names from outside reach the program as arguments only; they must not
    // pose as options or paths.
    if (!kyv::paths::IsSafeName(board) || board[0] == '-' || database[0] == '-' ||
        database.find("..") != std::string::npos)
    {
        log_printf("snapshot_system: board <%s> or database <%s> is not a plain name, no snapshot",
                   board.c_str(), database.c_str());
        ListSnapshotFiles();
        return 0;
    }
    kyv::process::SpawnRequest request;
    request.program = SnapshotProgram();
    request.arguments =
        snapshot_arguments(board, services.ReportFileNumber() - 1, database, e, t, ff);
    // This text is for the log only; the program is started from request.arguments. The line is
    // written before the start, so a failed attempt is recorded too, and a log that cannot be
    // opened does not stop the snapshot.
    std::string command = "snapshot.bat";
    for (const std::string& argument : request.arguments)
        command += " " + argument;
    if (std::FILE* log = open_older_file("log/snapshot.log", "a"))
    {
        std::fprintf(log, "%s %s\n", current_date_time(), command.c_str());
        std::fclose(log);
    }
    request.timeout = std::chrono::minutes(2);
    // After two minutes the wait ends but the program may go on, so the listing below can show
    // files that are not finished yet.
    request.onTimeout = kyv::process::OnTimeout::LeaveRunning;
    const kyv::process::RunResult result = kyv::process::RunProgram(request);
    if (!result.started)
        log_printf("snapshot_system: %s", kyv::process::DescribeResult(request, result).c_str());
    ListSnapshotFiles();
    return 0;
}
