/*
 * Parses, formats and stores the laser line table together with its ready flag and retest count.
 * Parsing and formatting work on the caller's own table and touch no shared state; the accessors
 * copy values in or out of one process-wide state under its mutex. Loading reads and parses first
 * and takes the lock only to set the flag and the retest count, so file access does not block
 * other threads.
 */
#include "engine/inspection/calibration/LaserLineTable.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/frame/log/Log.h"
#include "engine/paste/calibration/files/TextNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>

namespace
{

void Log(const char* where, const char* format, auto... values)
{
    LogMessage(where, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format, values...);
}

// The mutex guards the three fields after it. It is not recursive, so a function that holds it
// must not call one of the accessors below.
struct LaserState
{
    std::mutex lock;
    LaserLineTable table;
    int ready = 0;
    int maxRetest = 0;
};

LaserState& State()
{
    // A function-local static is built on first use, and the language makes that initialisation
    // thread-safe.
    static LaserState state;
    return state;
}

} // namespace

LaserLinesRead ParseLaserLines(std::string_view text, LaserLineTable& table)
{
    LaserLinesRead read;
    int taken = 0;
    int lineNumber = 0;
    // Reading stops at the 32nd accepted "l" line, so "c" and "m" records have to come before it
    // to count. FormatLaserLines writes them first.
    while (!text.empty() && taken < kMaxLaserLines)
    {
        const std::string_view line = NextTextLine(text);
        ++lineNumber;
        // The first character alone selects the record; other lines, such as the "!" separator,
        // are skipped without a note.
        if (line.empty() || (line[0] != 'c' && line[0] != 'l' && line[0] != 'm'))
            continue;
        if (line.size() > kLaserLineMaxLineLength)
        {
            read.notes.push_back("line " + std::to_string(lineNumber) +
                                 " is longer than 255 characters: ignored");
            continue;
        }
        std::string_view rest = TextAfterKeyWord(line);
        if (line[0] == 'c')
        {
            if (const std::optional<int> count = ReadTextNumber<int>(rest))
            {
                // A count of 40 becomes 32 and -1 becomes 0, each with a note. The count is
                // independent of how many "l" lines follow.
                table.count = std::clamp(*count, 0, kMaxLaserLines);
                if (table.count != *count)
                    read.notes.push_back("count " + std::to_string(*count) + " taken as " +
                                         std::to_string(table.count));
            }
        }
        else if (line[0] == 'm')
        {
            if (const std::optional<int> retest = ReadTextNumber<int>(rest))
                read.maxRetest = *retest;
        }
        else
        {
            const std::optional<double> slope = ReadTextNumber<double>(rest);
            const std::optional<double> intercept =
                slope ? ReadTextNumber<double>(rest) : std::nullopt;
            // Written as a negated "within" test so that NaN, which fails every ordered
            // comparison, is refused along with values that are too large.
            if (!slope || !intercept || !(std::fabs(*slope) <= kLaserLineLargestValue) ||
                !(std::fabs(*intercept) <= kLaserLineLargestValue))
            {
                read.notes.push_back("line " + std::to_string(lineNumber) +
                                     ": no slope and intercept within 1e9: ignored");
                continue;
            }
            // The index advances only for accepted lines, so a refused one leaves no gap between
            // entries.
            table.lines[static_cast<std::size_t>(taken)] = {*slope, *intercept};
            ++taken;
        }
    }
    if (!text.empty())
        read.notes.push_back("lines after the 32nd laser line ignored");
    return read;
}

std::string FormatLaserLines(const LaserLineTable& table, int maxRetest)
{
    char buffer[128];
    std::string text;
    std::snprintf(buffer, sizeof buffer, "c\t%d\nm\t%d\n!\n", table.count, maxRetest);
    text += buffer;
    // The bound keeps the loop inside the array even if a caller passes a table with a count
    // outside 0 to 32.
    const int count = std::clamp(table.count, 0, kMaxLaserLines);
    for (int i = 0; i < count; ++i)
    {
        const LaserLine& line = table.lines[static_cast<std::size_t>(i)];
        std::snprintf(buffer, sizeof buffer, "l\t%4.6lf\t%4.6lf\n", line.slope, line.intercept);
        text += buffer;
    }
    return text;
}

void reset_laser_line_measures()
{
    LaserState& state = State();
    // The retest count is not touched by a reset.
    std::lock_guard lock(state.lock);
    state.table = LaserLineTable{};
    state.ready = 1;
}

bool write_laser_lines(const char* path, const LaserLineTable& table)
{
    if (path == nullptr)
        return false;
    // The retest count comes from the shared state, not from the table argument; the getter locks
    // for itself, so this must not be called with the lock held.
    const std::string text = FormatLaserLines(table, get_max_laser_retest());
    if (legacy_files::WriteAtomic(path, text))
        return true;
    Log("write_laser_lines", "%s could not be written", path);
    return false;
}

int load_laser_lines(const char* path, LaserLineTable& table)
{
    // Cleared first, so a failed read or a file without a "c" record leaves a count of 0 while the
    // line entries keep their values.
    table.count = 0;
    if (path == nullptr)
        return -1;
    const std::optional<std::string> text =
        ReadFileUpTo(legacy_files::Native(path), kLaserLinesMaxFileBytes);
    if (!text)
        return -1;
    if (text->size() > kLaserLinesMaxFileBytes)
    {
        Log("load_laser_lines", "%s is larger than %zu bytes: not read", path,
            kLaserLinesMaxFileBytes);
        return -1;
    }
    const LaserLinesRead read = ParseLaserLines(*text, table);
    for (const std::string& note : read.notes)
        Log("load_laser_lines", "%s: %s", path, note.c_str());
    LaserState& state = State();
    std::lock_guard lock(state.lock);
    state.ready = 1;
    state.maxRetest = read.maxRetest;
    return 0;
}

LaserLineTable laser_line_table()
{
    LaserState& state = State();
    std::lock_guard lock(state.lock);
    return state.table;
}

void set_laser_line_table(const LaserLineTable& table)
{
    LaserState& state = State();
    std::lock_guard lock(state.lock);
    state.table = table;
}

// Loads into a copy and stores it back, whatever the result: when the file cannot be read, the
// engine's table ends up with count 0. The lock is released between the steps, so a table set by
// another thread meanwhile is overwritten.
int load_global_laser_lines(const char* path)
{
    LaserLineTable table = laser_line_table();
    const int result = load_laser_lines(path, table);
    set_laser_line_table(table);
    return result;
}

int get_laser_line_measure_count()
{
    LaserState& state = State();
    std::lock_guard lock(state.lock);
    return state.table.count;
}

double get_laser_line_mean()
{
    LaserState& state = State();
    std::lock_guard lock(state.lock);
    // Returning here also avoids a division by zero. Otherwise slopes of 0.5 and 1.5 give 1.0;
    // intercepts play no part.
    if (state.table.count <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < state.table.count; ++i)
        sum += state.table.lines[static_cast<std::size_t>(i)].slope;
    return sum / state.table.count;
}

void set_max_laser_retest(int n)
{
    LaserState& state = State();
    std::lock_guard lock(state.lock);
    state.maxRetest = n;
}

int get_max_laser_retest()
{
    LaserState& state = State();
    std::lock_guard lock(state.lock);
    return state.maxRetest;
}

int get_laser_table_ready()
{
    LaserState& state = State();
    std::lock_guard lock(state.lock);
    return state.ready;
}
