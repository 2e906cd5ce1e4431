/*
 * Reads a light map file into the unified light tables and answers which light lines an
 * application uses. Light lines lie one after another in one shared table, and an application's
 * entry holds a range of indices into it. An A line opens a range, L lines add to the table, R
 * lines set ring values, and an E line or the end of reading closes the range, so the order of
 * lines in the file matters. Lookups resolve the entry in the mono or the colour table, as
 * do_colour says, and refuse an empty range.
 */
#include "engine/inspection/legacy/lineside/ApplicationLines.h"

#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/lighting/device/ControllerBridges.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/lighting/legacy/UnifiedLightMap.h"
#include "engine/paste/intensity/IntensityCalibration.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Room for one line of the map: the older reader's 300 characters.
constexpr std::size_t kMapLineRoom = 301;
constexpr int kFirstApplication = 3;
constexpr int kLowestMode = 3;
constexpr int kHighestMode = 24;
// The 3-D colour tables' data marker is not kept by this engine: the load
// line reports no colour data.
constexpr int kNoColourData = 0;

ApplicationLinesState theState;

// The tables an A line chose for the lines after it.
struct Chosen
{
    // With these defaults, R and E lines that come before the first A line act on mono entry 3.
    bool mono = true;
    bool colour = false;
    int number = kFirstApplication;
    bool valid = true;
};

// The number after the line's first word, kept to the int range; false when
// there is none.
bool SecondWordNumber(const char* line, int& number, const char** rest = nullptr)
{
    const char* p = line;
    while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    char* end = nullptr;
    const long long value = std::strtoll(p, &end, 10);
    // strtoll leaves end at p when it finds no number. For "A 6 mono fine" the number is 6 and
    // rest points at " mono fine".
    if (end == p)
        return false;
    number = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    if (rest)
        *rest = end;
    return true;
}

template <typename Action> void ForEachChosen(const Chosen& chosen, Action action)
{
    // A refused A line leaves valid false, so the R and E lines after it change nothing and the
    // index below stays within the tables. With both tables chosen the action runs twice, mono
    // first.
    if (!chosen.valid)
        return;
    const auto index = static_cast<std::size_t>(chosen.number);
    if (chosen.mono)
        action(mono_application_table[index]);
    if (chosen.colour)
        action(colour_application_table[index]);
}

void ReadApplicationLine(const char* line, Chosen& chosen)
{
    int number = 0;
    const char* rest = nullptr;
    char kind[40] = {};
    char name[40] = {};
    // The kind is required; a missing name is stored as an empty one.
    if (!SecondWordNumber(line, number, &rest) || std::sscanf(rest, "%39s %39s", kind, name) < 1)
    {
        log_printf("load_application_lines: no application number and kind in <%s>", line);
        chosen.valid = false;
        return;
    }
    if (number < 0 || number >= kUnifiedApplications)
    {
        log_printf("load_application_lines: application %d refused: the tables hold 0-%d", number,
                   kUnifiedApplications - 1);
        chosen.valid = false;
        return;
    }
    const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(kind[0])));
    // The first letter of the kind decides, in either case: 'm' is mono, 'c' is colour, and
    // anything else chooses both tables.
    chosen = Chosen{k != 'c', k != 'm', number, true};
    ForEachChosen(chosen,
                  [&](ApplicationEntry& entry)
                  {
                      std::snprintf(entry.name, sizeof entry.name, "%s", name);
                      // Equal ends make the range empty until it is closed. A new A line does not
                      // close the application before it: without an E line of its own, that one
                      // stays empty.
                      entry.first = theState.lightLines;
                      entry.end = theState.lightLines;
                  });
    // This follows the latest A line for the table, not the highest number: application 9 and then
    // 6 leaves 7.
    if (chosen.mono)
        theState.monoApplications = number + 1;
    if (chosen.colour)
        theState.colourApplications = number + 1;
}

void ReadLightLine(const char* line, int application)
{
    char ringText[40] = {};
    char qText[40] = {};
    float intensity = 1.0f;
    if (std::sscanf(line, "%*s %39s %39s %f", ringText, qText, &intensity) < 1)
        return;
    if (theState.lightLines >= kUnifiedLightLines)
    {
        log_printf("load_application_lines: light line %d refused: the table holds %d",
                   theState.lightLines + 1, kUnifiedLightLines);
        return;
    }
    // The line joins the shared table even after a refused A line, and the ranges settle which
    // application has it. The application number passed in is just for the log.
    LightModeEntry& entry = light_mode_entries[static_cast<std::size_t>(theState.lightLines++)];
    entry = LightModeEntry{};
    std::snprintf(entry.name, sizeof entry.name, "%s", kApplicationLineLabel);
    entry.ringMask = parse_hex_value(ringText);
    entry.level = intensity;
    if (entry.ringMask == 1)
        theState.h80 = 1;
    log_printf("AppNo %2d: R %2x (%3s) Q %2x (%3s) I %.1f  %s", application,
               static_cast<unsigned>(entry.ringMask), ringText,
               static_cast<unsigned>(entry.segmentMask), qText, static_cast<double>(entry.level),
               entry.name);
}

void ReadRingValues(const char* line, const Chosen& chosen)
{
    int values[8] = {};
    const int read =
        std::sscanf(line, "%*s %d %d %d %d %d %d %d %d", &values[0], &values[1], &values[2],
                    &values[3], &values[4], &values[5], &values[6], &values[7]);
    ForEachChosen(chosen,
                  [&](ApplicationEntry& entry)
                  {
                      // read is the count of numbers found, or EOF, which is negative and skips
                      // the loop. "R 10 20" changes the first two values and leaves the other six.
                      for (int i = 0; i < read; ++i)
                          entry.ringValues[i] = values[i];
                  });
}

void CloseApplication(const Chosen& chosen)
{
    // The range is half-open: L lines stored at 10 to 13 give first 10 and end 14. Closing again
    // after further L lines extends it over them.
    ForEachChosen(chosen, [](ApplicationEntry& entry) { entry.end = theState.lightLines; });
}

const ApplicationEntry* ApplicationOf(int app)
{
    if (app == -1)
        app = current_application;
    if (app < 0 || app >= kUnifiedApplications)
    {
        log_printf("get_application_lines: application %d refused: the tables hold 0-%d", app,
                   kUnifiedApplications - 1);
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(app);
    return do_colour ? &colour_application_table[index] : &mono_application_table[index];
}

bool HasLines(const ApplicationEntry& entry)
{
    return entry.end > entry.first && entry.first >= 0 && entry.first < kUnifiedLightLines;
}

} // namespace

const ApplicationLinesState& application_lines_state()
{
    return theState;
}

int load_application_lines(const std::string& path)
{
    std::FILE* file = open_older_file(path, "r");
    if (!file)
        return -1;
    // A new map replaces the old one whole: no application keeps lines of
    // the previous file.
    reset_unified_light_map();
    theState = ApplicationLinesState{};
    int aLines = 0;
    // A file without an 'a' line keeps the current application, subject to the rounding below.
    int mode = current_application;
    Chosen chosen;
    char line[kMapLineRoom];
    bool cut = false;
    while (read_bounded_line(file, line, sizeof line, &cut))
    {
        if (cut)
            log_printf("load_application_lines: line cut to %zu characters in %s", sizeof line - 1,
                       path.c_str());
        if (line[0] == 'Q' || line[0] == 'q')
            break;
        switch (line[0])
        {
        case 'A':
            ReadApplicationLine(line, chosen);
            ++aLines;
            break;
        case 'L':
            ReadLightLine(line, chosen.number);
            break;
        case 'R':
            ReadRingValues(line, chosen);
            break;
        case 'E':
            CloseApplication(chosen);
            break;
        case 'a':
            SecondWordNumber(line, mode);
            break;
        default:
            break;
        }
    }
    // The last application needs no E line: a Q line or the end of the file closes it here.
    CloseApplication(chosen);
    std::fclose(file);

    // The mode is held to 3-24 and then rounded down to a multiple of 3: 7 gives 6, 0 gives 3 and
    // 30 gives 24.
    current_application = std::clamp(mode, kLowestMode, kHighestMode) / 3 * 3;
    ConsolePrintf("\nLoaded %d A lines and %d L lines from %s\n", aLines, theState.lightLines,
                  path.c_str());
    log_printf("Loaded %d A lines and %d L lines from %s  ApplicationMode= %d  Col=%d  H80=%d",
               aLines, theState.lightLines, path.c_str(), current_application, kNoColourData,
               theState.h80);
    // Set once the tables and the mode are complete. The check below just logs an application
    // without light lines; the load still returns its line count.
    unified_light_map_loaded = 1;
    lcio_initialise_sub_mode_info();
    check_application_mode(current_application);
    return theState.lightLines;
}

int get_application_lines(int app, UnifiedApplicationEntries& entries)
{
    // Cleared first, so a failed call leaves no lines of an earlier one with the caller.
    entries = UnifiedApplicationEntries{};
    const ApplicationEntry* application = ApplicationOf(app);
    if (!application || !HasLines(*application))
        return -1;
    entries.applicationName = application->name;
    // The smallest of three limits ends the copy: the range's own end, the most lines one answer
    // may hold, and the table's size. A longer range is cut without an error.
    const int end = std::min(
        {application->end, application->first + kMostApplicationLines, kUnifiedLightLines});
    for (int i = application->first; i < end; ++i)
    {
        const LightModeEntry& line = light_mode_entries[static_cast<std::size_t>(i)];
        entries.lines.push_back(
            {line.name, line.ringMask, line.segmentMask, static_cast<double>(line.level)});
    }
    return static_cast<int>(entries.lines.size());
}

int check_application_mode(int app)
{
    const ApplicationEntry* application = ApplicationOf(app);
    if (!application || !HasLines(*application))
    {
        log_printf("check_application_mode: application %d has no light lines", app);
        return -1;
    }
    return 0;
}
