// The cutting patterns of the stage test programs: back-and-forth moves, the
// same with snaps between the moves, and the script-driven raster and excise
// runs.

#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/legacy/OlderConsoleTools.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/machineio/legacy/InstallationFile.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/machineio/legacy/XyTestPrograms.h"
#include "engine/machineio/links/StageServicesLink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr int kScriptLine = 200; // lines of up to 199 characters
constexpr int kNameRoom = 80;
// Bounds of the typed and scripted patterns: a table's travel, and counts an
// engineer's test of hours stays within.
constexpr int kLongestMove = 2000000;
constexpr int kMostSteps = 100;
constexpr int kMostMoves = 1000;
constexpr int kMostIterations = 100;

// Answers and script values of the raster test. They live in a file-wide record, so each test
// starts from what the last one left, until xy_cut_tests_reset.
struct RasterDefaults
{
    char script[kNameRoom] = "raster_script.txt";
    char report[kNameRoom] = "raster_report.txt";
    int dx = 10000;
    int dy = 0;
    int moves = 20;
    int iterations = 4;
    int doubleSnap = 0;
};

struct ExciseDefaults
{
    char commands[kNameRoom] = "excise_cmds.txt";
};

RasterDefaults raster;
ExciseDefaults excise;

void PauseMicroseconds(long long microseconds)
{
    stage_services_link().SleepMicroseconds(microseconds);
}

// One back-and-forth of `length` along x (horizontal) or y.
void BackAndForth(int length, bool horizontal)
{
    // Only the chosen axis gets the length. The return move is the exact negative, so the pair
    // ends at the commanded position where it began and can be repeated.
    delta_xytable(horizontal ? length : 0, horizontal ? 0 : length);
    PauseMicroseconds(10000);
    wait_xytable();
    delta_xytable(horizontal ? -length : 0, horizontal ? 0 : -length);
    PauseMicroseconds(10000);
    wait_xytable();
}

// Reads one script line; lines longer than the buffer are cut (logged) and
// their rest skipped. False at the end of the file.
bool ReadScriptLine(std::FILE* file, char (&line)[kScriptLine], const char* fileName)
{
    if (std::fgets(line, sizeof line, file) == nullptr)
        return false;
    const std::size_t length = std::strlen(line);
    // A text of 199 characters means that fgets has filled the buffer. The length test comes
    // first, so line[length - 1] is not read for an empty text.
    if (length + 1 == sizeof line && line[length - 1] != '\n')
    {
        log_printf("%s: a line longer than %d characters was cut", fileName, kScriptLine - 1);
        int c = 0;
        // Drops the rest up to the line end; otherwise its first character would be taken as a
        // command by the caller's switch.
        while ((c = std::fgetc(file)) != EOF && c != '\n')
        {
        }
    }
    return true;
}

// After move k: the wait and, unless it was the last, the next move, with
// an asynchronous snap around it when the configured delay is 1 to 999.
void SnapsBetweenMoves(int k, int moves, int dx, int dy, int doubleSnap)
{
    timestamp_event("before wait_xytable", k);
    wait_xytable();
    if (k == moves - 1)
        return;
    const int delay = older_config().asynchronousAcquireDelay;
    // With 0, or 1000 and up, the table only waits and moves, without snaps.
    const bool snaps = delay >= 1 && delay <= 999;
    if (snaps)
    {
        PauseMicroseconds(delay);
        timestamp_event("before asynch_snap_start, aa= %d", delay);
        ip_asynch_snap_start();
        // For a double snap this one is ended before the table gets its next move; the second
        // stays open across delta_xytable and ends after it.
        if (doubleSnap)
        {
            timestamp_event("before asynch_snap_end - double snap", 0);
            ip_asynch_snap_end();
            timestamp_event("before asynch_snap_start - 2nd  snap", 0);
            ip_asynch_snap_start();
        }
    }
    timestamp_event("before delta_xytable", 0);
    delta_xytable(dx, dy);
    if (!snaps)
        return;
    timestamp_event("before asynch_snap_end", 0);
    ip_asynch_snap_end();
    timestamp_event("before flush_mock_vga_buffer", 0);
    refresh_screen();
    timestamp_event("end of loop", 0);
}

// Takes two plain snaps at a turning point. The caller must have waited for the table first, as
// these are not timed against a move.
void DoubleSnap(int doubleSnap)
{
    if (!doubleSnap)
        return;
    snap();
    snap();
}

// The excise file's "i" line: runs the pattern between two log lines.
struct ExciseRun
{
    // The values hold until a line of the command file replaces them, and carry over from one 'i'
    // line to the next.
    int velocityX = 100000;
    int velocityY = 100000;
    float accelerationX = 5.0F;
    float accelerationY = 3.0F;
    int lengthX = 35000;
    int lengthY = 35000;
    int countX = 4;
    int countY = 4;
    int iterations = 10;
};

// The log of the excise runs lies in the installation folder.
void ExciseLogLine(const std::string& text)
{
    append_text_to_file(MakeRootedPath("excise_time.txt").c_str(), text.c_str());
    ConsolePuts(text.c_str());
}

void RunExciseIteration(const ExciseRun& run)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "Starting %2d It  %6d %6d %5.1f %5.1f X= %5d %5d N= %d %d at %s\n",
                  run.iterations, run.velocityX, run.velocityY,
                  static_cast<double>(run.accelerationX), static_cast<double>(run.accelerationY),
                  run.lengthX, run.lengthY, run.countX, run.countY, current_date_time());
    ExciseLogLine(text);
    cut_test_run(run.lengthX, run.lengthY, run.countX, run.countY, run.iterations);
    std::snprintf(text, sizeof text, "Finished at %s\n", current_date_time());
    ExciseLogLine(text);
}

} // namespace

// Cuts count_y + 1 rows along x, then makes count_x + 1 passes along y, each with `iterations`
// strokes there and back. Returns the number of passes along y, after bounding. Negative lengths
// become 0 without a log line, while other values out of range are cut and logged.
int cut_test_run(int len_x, int len_y, int count_x, int count_y, int iterations)
{
    len_x = len_x < 0 ? 0 : xy_test_bounded(len_x, 0, kLongestMove, "length");
    len_y = len_y < 0 ? 0 : xy_test_bounded(len_y, 0, kLongestMove, "length");
    count_x = xy_test_bounded(count_x, 0, kMostSteps, "count");
    count_y = xy_test_bounded(count_y, 0, kMostSteps, "count");
    iterations = xy_test_bounded(iterations, 0, kMostIterations, "iterations");
    // A count of 0 makes no step (the rows and columns stay in place).
    const int step_x = count_x != 0 ? len_x / count_x : 0;
    // Whole microns: 35000 over 4 steps gives 8750, and 35000 over 3 gives 11666 with the
    // remainder dropped.
    const int step_y = count_y != 0 ? len_y / count_y : 0;
    elapsed_centiseconds();
    ConsolePrintf("About to perform %d Iterations of a %d x %d x ( %d x %d ) cutting operation\n",
                  iterations, len_x, len_y, count_x, count_y);
    ConsolePrintf("\nStarting X Cuts  ... \n");
    long long travelled = 0;
    // One row more than steps: with count_y = 4 and steps of 8750 the rows lie at 0, 8750, 17500,
    // 26250 and 35000.
    for (int row = 0; row <= count_y; ++row)
    {
        for (int i = 0; i < iterations; ++i)
            BackAndForth(len_x, true);
        // Counts both directions of each stroke but not the steps between rows. Ten iterations of
        // 35000 add 700000 per row. The sum needs 64 bits, as the bounds allow 400000000 per row
        // and 101 rows.
        travelled += 2LL * iterations * len_x;
        if (row < count_y)
        {
            delta_xytable(0, step_y);
            wait_xytable();
        }
        ConsolePrintf("Row %d\n", row);
    }
    delta_xytable(0, -(count_y + 1) * step_y);
    ConsolePrintf("\nStarting Y Cuts  ... \n");
    wait_xytable();
    for (int column = 0; column <= count_x; ++column)
    {
        for (int i = 0; i < iterations; ++i)
            BackAndForth(len_y, false);
        travelled += 2LL * iterations * len_y;
        if (column < count_x - 1)
        {
            delta_xytable(step_x, 0);
            wait_xytable();
        }
        ConsolePrintf("Col %d\n", column);
    }
    delta_xytable(-(count_x + 1) * step_x, 0);
    wait_xytable();
    ConsolePrintf("\nA Cut of %lld microns Took %ld Seconds\n", travelled, elapsed_centiseconds());
    return count_x + 1;
}

void cut_test()
{
    int lengthX = 35000;
    int lengthY = 35000;
    int countX = 4;
    int countY = 4;
    int iterations = 10;
    prompt_two_ints("\nType X and Y lengths in Microns [%5d] [%5d] : ", &lengthX, &lengthY);
    prompt_two_ints("\nType X and Y Counts             [%5d] [%5d] : ", &countX, &countY);
    prompt_int("\nType Iterations / cut [%d] : ", &iterations);
    cut_test_run(lengthX, lengthY, countX, countY, iterations);
    console_getch();
}

// Each iteration goes out by `moves` moves of (dx, dy) and comes back by as many. A null report
// only skips the result line; the elapsed time is returned either way.
long snap_cut_run(int moves, int dx, int iterations, int dy, std::FILE* report, int double_snap)
{
    moves = xy_test_bounded(moves, 0, kMostMoves, "moves");
    iterations = xy_test_bounded(iterations, 0, kMostIterations, "iterations");
    dx = xy_test_bounded(dx, -kLongestMove, kLongestMove, "move");
    dy = xy_test_bounded(dy, -kLongestMove, kLongestMove, "move");
    elapsed_centiseconds();
    ConsolePrintf("\nStarting X Moves  ... \n");
    int moveCount = 0;
    for (int row = 0; row < iterations; ++row)
    {
        // This is the first outward move; SnapsBetweenMoves adds moves - 1 more, so 20 moves mean
        // one here and 19 there. With moves at 0 this one is still made, and the single return
        // move below undoes it.
        delta_xytable(dx, dy);
        PauseMicroseconds(10000);
        // Outward moves only: 20 moves over 4 iterations count as 80, though the table also makes
        // the way back.
        moveCount += moves;
        for (int k = 0; k < moves; ++k)
            SnapsBetweenMoves(k, moves, dx, dy, double_snap);
        wait_xytable();
        DoubleSnap(double_snap);
        delta_xytable(-dx, -dy);
        PauseMicroseconds(10000);
        for (int k = 0; k < moves - 1; ++k)
        {
            wait_xytable();
            delta_xytable(-dx, -dy);
        }
        wait_xytable();
        DoubleSnap(double_snap);
        ConsolePrintf("Row %d\n", row);
    }
    const long elapsed = elapsed_centiseconds();
    if (report != nullptr)
    {
        // An elapsed time of 0 gives a rate of 0.
        const long long rate = elapsed > 0 ? moveCount * 1000LL / elapsed : 0;
        std::fprintf(report,
                     "d %3d moves of %d mic (Y%4d) Took %4ld Sec, XACC %s %3lld MPS Ds%d at %s\n",
                     moveCount, dx, dy, elapsed, xy_table_settings().acceleration_x, rate,
                     double_snap, current_time_of_day());
    }
    return elapsed;
}

// Returns without a prompt below developer level. The values are locals, so each test offers the
// same defaults, and stdout as the report puts the result line on the console.
void snap_cut_test()
{
    if (!is_developer_level())
        return;
    int dx = 10000;
    int iterations = 4;
    int moves = 20;
    int dy = 0;
    int doubleSnap = 0;
    prompt_two_ints("\nType DX in Microns [%d], Iterations [%d] : ", &dx, &iterations);
    prompt_two_ints("\nType Number of Moves in X [%2d], Dy [%d] : ", &moves, &dy);
    prompt_int("\nType 1 for a double_snap command    [%d] : ", &doubleSnap);
    ConsolePrintf("\n\nAbout to perform %d Iterations of a %d ( %d ) cutting operation\n",
                  iterations, dx, moves);
    snap_cut_run(moves, dx, iterations, dy, stdout, doubleSnap);
    console_getch();
}

// Works through the script line by line: 'd' sets the double snap for later runs, 'r' sets the
// pattern and accelerations and runs it, '!' is echoed to the console and the report, and other
// lines are skipped.
void raster_test()
{
    if (!is_developer_level())
        return;
    ConsolePrintf("\nType raster run script file [%s] : ", raster.script);
    get_request_name("", raster.script);
    const std::optional<std::filesystem::path> scriptPath = installation_file(raster.script);
    std::FILE* script = scriptPath ? std::fopen(scriptPath->c_str(), "r") : nullptr;
    if (script == nullptr)
    {
        ConsolePrintf("\nError: Cannot Open %s to read\n", raster.script);
        console_getch();
        return;
    }
    const std::optional<std::filesystem::path> reportPath = installation_file(raster.report);
    // Opened for appending, so earlier results stay. If it cannot be opened, the runs go on
    // without a report.
    std::FILE* report = reportPath ? std::fopen(reportPath->c_str(), "a") : nullptr;
    if (report != nullptr)
        std::fprintf(report, "\nRaster run at %s\n", current_date_time());
    XyTableSettings& settings = xy_table_settings();
    int runs = 0;
    char line[kScriptLine];
    while (ReadScriptLine(script, line, raster.script))
    {
        switch (line[0])
        {
        case 'd':
            std::sscanf(line, "%*s %d", &raster.doubleSnap);
            break;
        // sscanf stops at the first item that does not match, so 'r 5000' changes dx alone and the
        // other values stay as they were.
        case 'r':
        {
            // The accelerations of the last "r" line stay the stored ones.
            std::sscanf(line, "%*s %d %d %d %d %79s %79s", &raster.dx, &raster.dy, &raster.moves,
                        &raster.iterations, settings.acceleration_x, settings.acceleration_y);
            // The accelerations have just been written into the shared settings, so they must be
            // applied before the run.
            xy_apply_speeds();
            snap_cut_run(raster.moves, raster.dx, raster.iterations, raster.dy, report,
                         raster.doubleSnap);
            ++runs;
            break;
        }
        case '!':
            ConsolePuts(line);
            if (report != nullptr)
                std::fputs(line, report);
            break;
        default:
            break;
        }
    }
    std::fclose(script);
    if (report != nullptr)
        std::fclose(report);
    ConsolePrintf("\nResults for %d runs are in %s\n", runs, raster.report);
    console_getch();
}

// Returns -1 when the file cannot be found or opened, and 0 once it has been read, even with no
// run in it. Unlike the raster values, the settings start from their defaults on each call.
int excise_run(const char* fileName)
{
    const std::optional<std::filesystem::path> path = installation_file(fileName);
    std::FILE* file = path ? std::fopen(path->c_str(), "r") : nullptr;
    if (file == nullptr)
        return -1;
    ExciseRun run;
    char line[kScriptLine];
    while (ReadScriptLine(file, line, fileName))
    {
        switch (line[0])
        {
        case 'a':
            std::sscanf(line, "%*s %d %d %f %f", &run.velocityX, &run.velocityY, &run.accelerationX,
                        &run.accelerationY);
            // The accelerations come first here but last on the line. The speeds are set at once
            // and so hold for later 'i' lines.
            xy_set_speeds(run.accelerationX, run.accelerationY, run.velocityX, run.velocityY);
            break;
        case 'g':
            std::sscanf(line, "%*s %d %d %d %d", &run.lengthX, &run.lengthY, &run.countX,
                        &run.countY);
            break;
        case 'i':
            // A bare 'i' repeats the last number of iterations, or 10 if none was given.
            std::sscanf(line, "%*s %d", &run.iterations);
            RunExciseIteration(run);
            break;
        default:
            break;
        }
    }
    std::fclose(file);
    return 0;
}

void excise_test()
{
    ConsolePrintf("\nType Excise Command File name [%s] : ", excise.commands);
    get_request_name("", excise.commands);
    excise_run(excise.commands);
    ConsolePrintf("\nResults are in excise_time.txt\n");
    console_getch();
}

// A value in range, the ends included, comes back unchanged and unlogged; otherwise the nearer end
// is returned. A count of 150 in the range 0 to 100 gives 100 and a log line. low must not exceed
// high, as std::clamp requires.
int xy_test_bounded(int value, int low, int high, const char* what)
{
    if (value >= low && value <= high)
        return value;
    const int cut = std::clamp(value, low, high);
    log_printf("stage test: %s %d cut to %d", what, value, cut);
    return cut;
}

// Puts back the file names and raster values, so the next prompts show the built-in defaults.
void xy_cut_tests_reset()
{
    raster = RasterDefaults{};
    excise = ExciseDefaults{};
}
