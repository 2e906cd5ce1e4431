/*
 * Keeps the table's reference points in memory and in text files. home_parms mirrors the system
 * home file: read_home_parms fills it, the two reset functions change it from the current table
 * position and save it, and move_to_load_position drives to its load point. Origins per program go
 * through set_origin and get_origin, which share a cache of one program name and its three
 * numbers, so repeated calls for the same program can avoid the file.
 */
#include "engine/frame/legacy/HomePosition.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

HomeParameters home_parms;

namespace
{

constexpr const char* kHomeFile = "data/xyhome.dat";

// Cache of the last origin written or read. The name and the numbers must change together, because
// get_origin trusts the numbers as soon as the name matches.
std::string cachedProgram = "x.m";
int cachedOrigin[3] = {0, 0, 0};

// Drops the extension only when the dot lies in the last path component, so "demo.m" becomes
// "demo.home" in the cad directory. Programs that differ only in extension share one file. Both
// callers check the name first, since it becomes part of a path.
std::string HomeFileOf(const char* program)
{
    std::string name = program != nullptr ? program : "";
    const std::size_t sep = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep))
        name.resize(dot);
    return std::string(cad_directory()) + "/" + name + ".home";
}

bool ProgramNameIsSafe(const char* program)
{
    return program != nullptr && kyv::paths::IsSafeName(program);
}

void ReportHomeFileError()
{
    log_printf("Error opening Home Parms File (%s)", kHomeFile);
    console_getch();
}

bool AskedYes(const char* question)
{
    return older_questions().AskYesNo(question);
}

// Prints a message only when the link gives no answer; a negative result from the link is passed
// on as it is, so callers test for less than 0.
int TakeCurrentPosition(int* x, int* y)
{
    const std::optional<int> result = stage_link().Location(x, y);
    if (result.has_value())
        return *result;
    ConsolePrintf("\nThe XY table position is not available\n");
    return -1;
}

} // namespace

int read_home_parms()
{
    std::ifstream in(kyv::paths::ToNative(kHomeFile));
    std::string line;
    if (!in || !std::getline(in, line))
    {
        ReportHomeFileError();
        return -1;
    }
    // Parsed into a local copy, so a missing or malformed line leaves home_parms as it was.
    HomeParameters p;
    // The labels are skipped with %*s and not compared, so only the order of the six numbers
    // counts. It must match the format in write_home_parms, whose labels must stay single words
    // without blanks.
    if (std::sscanf(line.c_str(), "P %*s %d %*s %d %*s %d %*s %d %*s %d %*s %d", &p.origin_x_phys,
                    &p.origin_y_phys, &p.origin_x_log, &p.origin_y_log, &p.load_x, &p.load_y) != 6)
    {
        ReportHomeFileError();
        return -1;
    }
    home_parms = p;
    log_printf("loaded system home parms ( %d, %d, %d, %d  %d %d)", p.origin_x_phys,
               p.origin_y_phys, p.origin_x_log, p.origin_y_log, p.load_x, p.load_y);
    return 0;
}

int write_home_parms()
{
    const HomeParameters& p = home_parms;
    char line[256];
    std::snprintf(line, sizeof line,
                  "P origin_x_phys %d origin_y_p %d origin_x_log %d origin_y_l %d lx %d ly %d\n",
                  p.origin_x_phys, p.origin_y_phys, p.origin_x_log, p.origin_y_log, p.load_x,
                  p.load_y);
    std::error_code ec;
    if (!kyv::files::WriteFileAtomic(kyv::paths::ToNative(kHomeFile), line, ec))
    {
        ReportHomeFileError();
        return -1;
    }
    log_printf("saving system home parms ( %d, %d, %d, %d %d %d )", p.origin_x_phys,
               p.origin_y_phys, p.origin_x_log, p.origin_y_log, p.load_x, p.load_y);
    return 0;
}

int reset_home_position()
{
    ConsolePrintf("Re-Setting System Home Position \n\n");
    // The second question is asked only after a yes to the first. Declining returns 0, the same
    // value as a successful save.
    if (!AskedYes("Have you just homed the table ? (y/n) : ") ||
        !AskedYes("\n\nAre You Now at Fiducial 1 (y/n) : "))
        return 0;
    int x = 0, y = 0;
    if (TakeCurrentPosition(&x, &y) < 0)
        return -1;
    const std::optional<std::pair<int, int>> fid1 = older_board_access().BoardFiducial1();
    if (!fid1.has_value())
    {
        ConsolePrintf("\nThe board's fiducial 1 is not available\n");
        return -1;
    }
    // Nothing in home_parms changes until both the position and the fiducial are known. The new
    // values then stay in memory even if the save below fails.
    home_parms.origin_x_phys = x;
    home_parms.origin_y_phys = y;
    // The logical origin is the table position minus the fiducial's board coordinate: standing at
    // x 12000 on a fiducial at 2000 gives 10000.
    home_parms.origin_x_log = x - fid1->first;
    home_parms.origin_y_log = y - fid1->second;
    ConsolePrintf("\n\nSaving real world coordinates (X= %d, Y= %d). . . .  please wait\n", x, y);
    return write_home_parms();
}

int reset_load_position()
{
    ConsolePrintf("Re-Setting Board Load Position \n\n");
    if (!AskedYes("Have you just homed the table ? (y/n) : ") ||
        !AskedYes("\n\nAre You Now at the load position (y/n) : "))
        return 0;
    int x = 0, y = 0;
    if (TakeCurrentPosition(&x, &y) < 0)
        return -1;
    home_parms.load_x = x;
    home_parms.load_y = y;
    ConsolePrintf("\n\nSaving real world coordinates (X= %d, Y= %d). . . .  please wait\n", x, y);
    const int result = write_home_parms();
    // The origin is stored for the current view file even when saving the home file failed; the
    // caller gets only the result of that save.
    if (const std::optional<std::string> view = older_board_access().ViewFileName())
        set_origin(view->c_str());
    return result;
}

// Returns 1 on success, unlike the reset functions, which return 0.
int move_to_load_position()
{
    stage_link().PrepareLoadView();
    // A -1 in either coordinate marks the load position as not set, so -1 cannot serve as a real
    // coordinate.
    if (home_parms.load_x == -1 || home_parms.load_y == -1)
    {
        ConsolePrintf("\n\nError: No Load Position set (use L in XYtable menu)\n\n");
        return -1;
    }
    ConsolePrintf("\nMove to load position %7d %7d\n", home_parms.load_x, home_parms.load_y);
    // Only the presence of an answer is checked here; whether the move succeeded is decided by
    // WaitForTable below.
    if (!stage_link().MoveAbsolute(home_parms.load_x, home_parms.load_y).has_value())
        return -1;
    return stage_link().WaitForTable() == 0 ? 1 : -1;
}

// Returns 1 when the origin was written, 0 when the cache shows it unchanged, and -1 on failure.
int set_origin(const char* program)
{
    LogMessage("set_origin", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, "%s",
               program != nullptr ? program : "");
    int ox = 0, oy = 0;
    // This check also rejects a null program, which the string comparison and the file name below
    // depend on.
    if (!stage_link().Origin(&ox, &oy).has_value() || !ProgramNameIsSafe(program))
    {
        LogMessage("set_origin", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
                   "origin not available, returning -1");
        return -1;
    }
    const int ol = 0;
    // Skips the write only when name and all three numbers match. A third value of -1, cached by
    // get_origin from a file with too few numbers, differs from 0 and so leads to a rewrite.
    if (ox == cachedOrigin[0] && oy == cachedOrigin[1] && ol == cachedOrigin[2] &&
        cachedProgram == program)
    {
        LogMessage("set_origin", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
                   "returning 0, ox = %d, oy = %d, ol = %d", ox, oy, ol);
        return 0;
    }
    const std::string path = HomeFileOf(program);
    char line[128];
    std::snprintf(line, sizeof line, "o %16s %7d %7d %7d\n", program, ox, oy, ol);
    std::error_code ec;
    if (!kyv::files::WriteFileAtomic(kyv::paths::ToNative(path), line, ec))
    {
        log_printf("set_origin error: opening %s to write failed", path.c_str());
        ConsolePrintf("\nset_origin error: opening %s to write failed\n", path.c_str());
        std::this_thread::sleep_for(std::chrono::seconds(2));
        LogMessage("set_origin", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
                   "file open error, returning -1");
        return -1;
    }
    // Updated only after a successful write; otherwise the next call with the same origin would
    // return 0 although the file was not written.
    cachedProgram = program;
    cachedOrigin[0] = ox;
    cachedOrigin[1] = oy;
    cachedOrigin[2] = ol;
    LogMessage("set_origin", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
               "returning 1, ox = %d, oy = %d, ol = %d", ox, oy, ol);
    return 1;
}

int get_origin(const char* program, int* x, int* y, int* third)
{
    log_printf("get_origin: ON= <%s>, NN= <%s>", cachedProgram.c_str(),
               program != nullptr ? program : "");
    if (program == nullptr)
        return -1;
    // A matching name is answered from the cache without touching the file, so a change made to
    // the file by other means is not noticed until another program has been cached.
    if (cachedProgram != program)
    {
        if (!ProgramNameIsSafe(program))
            return -1;
        std::ifstream in(kyv::paths::ToNative(HomeFileOf(program)));
        std::string line;
        if (!in || !std::getline(in, line))
            return -1;
        // Together with the width in %80s this keeps the name within its 81 bytes.
        if (line.size() > 80)
            line.resize(80);
        char name[81] = {};
        int v[3] = {0, 0, -1};
        // Fewer than four fields means that the third number is absent: "o demo.m 120 340" yields
        // 120, 340 and -1. The name in the line is read only to step over it.
        if (std::sscanf(line.c_str(), "o %80s %d %d %d", name, &v[0], &v[1], &v[2]) < 4)
            v[2] = -1;
        cachedProgram = program;
        cachedOrigin[0] = v[0];
        cachedOrigin[1] = v[1];
        cachedOrigin[2] = v[2];
    }
    // Each output is optional, and on the failure paths above none of them is written.
    if (x != nullptr)
        *x = cachedOrigin[0];
    if (y != nullptr)
        *y = cachedOrigin[1];
    if (third != nullptr)
        *third = cachedOrigin[2];
    return 1;
}
