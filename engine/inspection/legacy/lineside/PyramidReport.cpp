/*
 * Turns the shared table of placement sums into numbered text reports. save_pyramid_report checks
 * whether the board is due, takes the next file number, formats the filled slots, notes the number
 * on disk, empties the table and last starts the configured command. The config parser, getters
 * and setter work on the same PyramidState. The helpers that take the state by reference expect
 * its mutex to be held; the public functions take it, directly or through get_pyramid_settings.
 * The file count is read from disk once, on first use, and then carried in memory.
 */
#include "engine/inspection/legacy/lineside/PyramidState.h"
#include "engine/inspection/legacy/lineside/ReportPrograms.h"

#include "engine/inspection/legacy/board/BoardEntry.h"
#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/results/charts/MachinesTable.h"
#include "engine/results/legacy/locations/ResultLookups.h"
#include "platform/paths/Files.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

constexpr const char* kSave = "save_pyramid_report";
constexpr const char* kLastFile = "log/last_pyramid_file.txt";

// Limits of 10 or less give the default, so 10 becomes 5120 while 500 stays 500.
// set_pyramid_settings stores a limit unchecked, so code that uses the limit passes it through
// here first.
int EffectiveLimit(int limit)
{
    return limit <= 10 ? kPyramidDefaultFileLimit : limit;
}

// The number of the file last written, from log/last_pyramid_file.txt (its
// first 'p' line); 0 when there is none.
int ReadLastFileNumber()
{
    std::ifstream in(kLastFile);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] != 'p')
            continue;
        int number = 0, period = 0;
        // The number alone is enough; the period after it may be missing. A first 'p' line with no
        // number, or a negative one, ends the search with 0 instead of trying later lines.
        if (std::sscanf(line.c_str(), "p %i %i", &number, &period) < 1 || number < 0)
            return 0;
        return number;
    }
    return 0;
}

void EnsureCountRead(PyramidState& state)
{
    if (state.countRead)
        return;
    // The modulo folds a number from an earlier, larger limit into range: with limit 500, a last
    // file 500 gives 0, so the next is 1, and 612 gives 112.
    state.runningCount = ReadLastFileNumber() % EffectiveLimit(state.settings.limit);
    state.countRead = true;
}

// Only looks ahead: the count moves when save_pyramid_report has written a file. The limit is
// applied again because the settings may have changed since the count was read. Count 12 gives 13;
// a count equal to the limit gives 1.
int NextFileNumber(PyramidState& state)
{
    EnsureCountRead(state);
    return state.runningCount % EffectiveLimit(state.settings.limit) + 1;
}

// Sample standard deviation from running sums, so no single samples need keeping. Samples 1, 2, 3
// give sum 6, squares 14, n 3: (14 - 12) / 2 = 1, sigma 1. Fewer than two samples have no spread,
// and rounding that leaves the variance slightly negative must not reach sqrt.
double SampleSigma(double sum, double sumOfSquares, double n)
{
    if (n < 2)
        return 0;
    const double variance = (sumOfSquares - sum * sum / n) / (n - 1);
    return variance > 0 ? std::sqrt(variance) : 0;
}

// Offset plus twice the spread, over both axes: means 10 and -5 with sigmas 2 and 3 give 10 + 5 +
// 2 * 5 = 25. With bit 2 of the mode and a width of 50 this becomes 25 * 100 / 50 = 50. The caller
// must pass a record with n above 0, as the means divide by it.
double Badness(const PyramidKeyRecord& r, int badnessMode)
{
    double badness = std::fabs(r.sumX / r.n) + std::fabs(r.sumY / r.n) +
                     2 * (SampleSigma(r.sumX, r.sumXX, r.n) + SampleSigma(r.sumY, r.sumYY, r.n));
    if ((badnessMode & 2) != 0)
    {
        // Scaled by the machine's own placement width (of the machine named
        // before the feeder key's '-'); a machine without one keeps the
        // plain badness.
        const std::string machine = r.key.substr(0, std::min(r.key.find('-'), std::size_t{20}));
        int widthX = 0, widthY = 0;
        get_machine_pws_values(machine, widthX, widthY);
        if (widthX > 0)
            badness = badness * 100 / widthX;
    }
    return badness;
}

// Becomes the second character of a data line. ReadPyramidFile looks just at the leading 'd', so
// records of all four letters are ranked together.
char CategoryLetter(int category)
{
    switch (category)
    {
    case kPyramidType:
        return 't';
    case kPyramidPartNumber:
        return 'p';
    case kPyramidFourthKey:
        return 'n';
    default:
        return 'f';
    }
}

// The report's text and the number of records in it.
std::pair<std::string, int> ReportText(const PyramidState& state)
{
    const bool badnessOnly = state.settings.badnessMode != 0;
    std::string text =
        FormatText("h1 %s %s\n", get_view_file_name(), get_board_date_time_text(0).c_str());
    text += "h3 qm72\n";
    text += badnessOnly ? "help: Feeder     Badness\n\n"
                        : "help: Feeder     X_M  X_S  Y_M  Y_S  T_M  T_S    N    Insp  Bad ErrC "
                          "H_M  H_S  A_M  A_S  V_M  V_S\n\n";
    int records = 0;
    for (const PyramidKeyRecord& r : state.slots)
    {
        // Skips free slots, and keeps the divisions by n below and in Badness from dividing by
        // zero.
        if (r.n == 0)
            continue;
        const double badness = Badness(r, state.settings.badnessMode);
        // The order of the 'd' columns is a contract with WorstFeeders.cpp, which picks fields by
        // position: 9 is n, 11 the badness and 12 the failures. A column inserted before these
        // shifts its rankings. The short "cf" lines do not start with 'd' and are not ranked
        // there.
        if ((state.settings.badnessMode & 1) != 0)
            text += FormatText("cf %-12s %4d\n", r.key.c_str(), static_cast<int>(badness));
        else if (!badnessOnly)
            text += FormatText(
                "d%c %-12s %4.0f %4.0f %4.0f %4.0f %lf %lf %6.0f %6d %4.0f %4d %4.0f %4.0f %4.0f "
                "%4.0f %4.0f %4.0f\n",
                CategoryLetter(r.category), r.key.c_str(), r.sumX / r.n,
                SampleSigma(r.sumX, r.sumXX, r.n), r.sumY / r.n, SampleSigma(r.sumY, r.sumYY, r.n),
                r.sumRotation / r.n, 0.0, r.n, r.inspections, badness, r.failures,
                r.sumHeight / r.n, SampleSigma(r.sumHeight, r.sumHeight2, r.n), r.sumArea / r.n,
                SampleSigma(r.sumArea, r.sumArea2, r.n), r.sumVolume / r.n,
                SampleSigma(r.sumVolume, r.sumVolume2, r.n));
        ++records;
    }
    return {text, records};
}

bool WriteWhole(const std::string& path, const std::string& text)
{
    // The result is that of the write alone; a directory that already exists is no error for
    // create_directories.
    std::error_code error;
    const std::filesystem::path target(path);
    std::filesystem::create_directories(target.parent_path(), error);
    return kyv::files::WriteFileAtomic(target, text, error);
}

// Whether the report is due for this board (and the time remembered).
bool ReportDue(PyramidState& state, int boards)
{
    const std::time_t now = std::chrono::system_clock::to_time_t(kyv::timing::WallNow());
    if (state.settings.intervalMinutes > 0)
    {
        // The first call in interval mode only starts the clock: now is then less than now plus
        // the interval, so the first report comes a full interval later.
        if (!state.reportTimeSet)
        {
            state.lastReportTime = now;
            state.reportTimeSet = true;
        }
        if (now <
            state.lastReportTime + 60 * static_cast<std::time_t>(state.settings.intervalMinutes))
            return false;
    }
    else
    {
        // Due on the last board of each period, with boards counted from 0: period 10 gives boards
        // 9, 19, 29. Raising the period to at least 1 avoids a modulo by zero, and period 1 makes
        // every board due.
        const int period = std::max(state.settings.period, 1);
        if (boards % period != period - 1)
            return false;
    }
    state.lastReportTime = now;
    state.reportTimeSet = true;
    return true;
}

} // namespace

int parse_pyramid_config_line(const char* line)
{
    int flags = 0, period = 10, third = 0, interval = 0;
    char command[256] = {};
    // The keyword is skipped and not counted, so read is the number of values found; a null or
    // empty line gives EOF, which is below 1, and changes nothing. The command ends at the first
    // blank and is cut to 255 characters.
    const int read = std::sscanf(line != nullptr ? line : "", "%*s %d %d %d %d %255s", &flags,
                                 &period, &third, &interval, command);
    PyramidState& state = pyramid_state();
    std::lock_guard lock(state.mutex);
    PyramidSettings& s = state.settings;
    if (read >= 1)
        s.flags = flags;
    if (read >= 2)
        s.period = period;
    if (read >= 3)
    {
        // One field serves two settings: 1 to 9 choose the badness mode and leave the limit alone,
        // other values set the limit. So 3 is mode 3, 500 is a limit of 500, and 0 restores the
        // default limit.
        if (third >= 1 && third <= 9)
            s.badnessMode = third;
        else
            s.limit = EffectiveLimit(third);
    }
    if (read >= 4)
        s.intervalMinutes = std::max(interval, 0);
    if (read >= 5)
        s.command = command;
    return 0;
}

int get_pyramid_period()
{
    return get_pyramid_settings().period;
}

int get_pyramid_limit()
{
    return EffectiveLimit(get_pyramid_settings().limit);
}

int get_pyramid_flags()
{
    return get_pyramid_settings().flags;
}

PyramidSettings get_pyramid_settings()
{
    PyramidState& state = pyramid_state();
    std::lock_guard lock(state.mutex);
    return state.settings;
}

// Replaces the whole set, so a caller changing one field starts from a copy by
// get_pyramid_settings. Nothing is range-checked here; period and limit are corrected where they
// are used.
void set_pyramid_settings(const PyramidSettings& settings)
{
    PyramidState& state = pyramid_state();
    std::lock_guard lock(state.mutex);
    state.settings = settings;
}

int get_next_pyramid_file_number()
{
    PyramidState& state = pyramid_state();
    std::lock_guard lock(state.mutex);
    return NextFileNumber(state);
}

int get_pyramid_file_number()
{
    PyramidState& state = pyramid_state();
    std::lock_guard lock(state.mutex);
    // Before this process has written a file, the number comes from the count read from disk: a
    // last file 12 makes the next 13, and 13 - 1 is 12 again.
    return state.lastWritten != 0 ? state.lastWritten : NextFileNumber(state) - 1;
}

void clear_pyramid_records()
{
    PyramidState& state = pyramid_state();
    std::lock_guard lock(state.mutex);
    clear_pyramid_slots(state);
}

int save_pyramid_report(int boards)
{
    PyramidState& state = pyramid_state();
    std::unique_lock lock(state.mutex);
    // The flags are tested first, so ReportDue does not touch the report time while the report is
    // off.
    if (state.settings.flags == 0 || !ReportDue(state, boards))
        return 0;
    const int number = NextFileNumber(state);
    const std::string path = FormatText("rep/pyr%03d.txt", number);
    int records = 0;
    if (!get_ref_plane_mode())
    {
        const auto [text, count] = ReportText(state);
        // On failure the function leaves before the count moves and the slots are cleared: the
        // sums go on into the next report, which tries the same number again.
        if (!WriteWhole(path, text))
        {
            ConsolePrintf("\nError: Cannot Open <%s> to write\n", path.c_str());
            return 0;
        }
        records = count;
        state.runningCount = state.runningCount % EffectiveLimit(state.settings.limit) + 1;
        state.lastWritten = number;
    }
    // A failure here is only logged: the count in memory still gives the right next number, and
    // the file matters again after a restart.
    if (!WriteWhole(kLastFile, FormatText("!\n! Last Pyramid file written\n!\np %d %d\n", number,
                                          state.settings.period)))
        SCAN_LOG(kSave, "cannot write %s", kLastFile);
    clear_pyramid_slots(state);
    // Copied while the lock is held, since another thread may change the settings or the runner
    // once it is released.
    const std::string command = state.settings.command;
    const ProgramRunner runner = state.runProgram;
    // The command may take its time: the records and settings are free
    // meanwhile.
    lock.unlock();
    if (!command.empty())
        run_report_program(kSave, runner, command, {path});
    ConsolePrintf("\n%d Pyramid records saved to %s\n", records, path.c_str());
    SCAN_LOG(kSave, "pyramid: %3d records saved to %s\n", records, path.c_str());
    return records;
}

// An empty runner makes run_report_program start real processes; a test passes its own to catch
// the request instead.
void reset_pyramid_report(ProgramRunner runner)
{
    PyramidState& state = pyramid_state();
    std::lock_guard lock(state.mutex);
    state.settings = PyramidSettings{};
    clear_pyramid_slots(state);
    state.runningCount = 0;
    state.countRead = false;
    state.lastWritten = 0;
    state.lastReportTime = 0;
    state.reportTimeSet = false;
    state.runProgram = std::move(runner);
}
