/*
 * Condenses the current results into one CSV line of means and sigmas and appends it to a file
 * whose name comes from the board and a filter. The same filter, turned into a stencil, limits
 * which values are collected, and components named in the board's hot list add their own columns
 * at the end. Separately, get_offset_entry loads a table of position differences into the module's
 * shared state and looks components up in it, so a lookup that skips the load relies on an earlier
 * call having filled the table.
 */
#include "engine/results/legacy/compressed/CompressedResults.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/model/SlopeModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/legacy/locations/ResultLookups.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "engine/results/legacy/statistics/ResultStatistics.h"
#include "engine/results/legacy/verdict/FalseFailList.h"
#include "engine/results/links/OlderInspectionLink.h"
#include "engine/results/links/ResultsUnitLink.h"
#include "platform/paths/Paths.h"

#include <algorithm>

using namespace kyv::results;

namespace
{

constexpr std::size_t kHotLines = 1000;
constexpr std::size_t kMaxDifferences = 3000;
constexpr std::size_t kDifferenceNameRoom = 19;
constexpr std::size_t kLineRoom = 256;

struct Moments
{
    double mean = 0;
    double sigma = 0;
    int count = -1;
};

// Gathers the statistics of one property over the locations matching the stencil. A negative count
// from the collector is turned into an all-zero result, so callers can print the values without
// checking for failure.
Moments Collect(int property, const std::string& stencil)
{
    Moments m;
    double spread = 0;
    m.count = collect_property_values(property, m.mean, spread, m.sigma, stencil);
    if (m.count < 0)
        m = {0, 0, 0};
    return m;
}

} // namespace

namespace kyv::results
{

// The first matching case wins: for board "main" the filter "." gives "overall", "*" gives "main",
// and "R1" gives "main.R1", or just "R1" when option bit 8 is set. The name becomes part of a
// path, so one that fails IsSafeName comes back empty and the caller must not open a file with it.
std::string CompressedFileName(const std::string& board, const std::string& filter, int options)
{
    std::string name;
    if (filter == ".")
        name = "overall";
    else if (!filter.empty() && filter.front() == '*')
        name = board;
    else if ((options & 8) != 0)
        name = filter;
    else
        name = board + "." + filter;
    return kyv::paths::IsSafeName(name) ? name : std::string();
}

std::vector<std::string> HotComponents(const std::vector<std::string>& lines)
{
    std::vector<std::string> names;
    // The limit counts lines read, not names found, so skipped lines use it up too.
    for (std::size_t i = 0; i < lines.size() && i < kHotLines; ++i)
    {
        const std::string& line = lines[i];
        if (line.empty() || line.front() != 'n')
            continue;
        const std::vector<std::string> words = Words(line.substr(1));
        if (!words.empty())
            names.push_back(words.front());
    }
    return names;
}

std::vector<PositionDifference> ParseDifferences(const std::vector<std::string>& lines)
{
    std::vector<PositionDifference> entries;
    for (const std::string& line : lines)
    {
        if (entries.size() >= kMaxDifferences)
            break;
        if (line.empty() || line.front() != 'd')
            continue;
        // The leading "d" word is counted as words[0], so the name is words[2] and the four
        // numbers follow it. Lines with fewer than seven words are dropped, which keeps the
        // indexing below in range.
        const std::vector<std::string> words = Words(line);
        if (words.size() < 7)
            continue;
        entries.push_back({words[2].substr(0, kDifferenceNameRoom), LeadingInt(words[3]),
                           LeadingInt(words[4]), LeadingInt(words[5]), LeadingInt(words[6])});
    }
    return entries;
}

} // namespace kyv::results

int append_compressed_results()
{
    const int multiBoard = older_results_module().With([](ResultsModuleState& s)
                                                       { return s.counters.multiBoardMode; });
    // Either setting is enough to ask for the board-wide line. The outcome of a_cmp_rn is not
    // passed on, so a failed append does not show in the return value.
    if ((multiBoard & 2) != 0 || (older_config().resultOutputW[0] & 4) != 0)
        a_cmp_rn(".");
    return 0;
}

int a_cmp_rn(const std::string& filter)
{
    const std::string board = get_board_name();
    const std::string part = CompressedFileName(board, filter, older_config().resultOutputW[0]);
    if (part.empty())
    {
        LogMessage("a_cmp_rn", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "no compressed results file for <%s>: not a file name", filter.c_str());
        return -1;
    }
    const std::string file = "res/" + part + "_cmp.csv";
    // The board-wide filters become an empty stencil; any other filter is used as the stencil
    // itself.
    const std::string stencil =
        filter == "." || filter.empty() || filter.front() == '*' ? "" : filter;
    Moments x = Collect(8, stencil);
    // A line needs at least three X values; with fewer, nothing is written.
    if (x.count <= 2)
    {
        const int rows =
            older_results_module().With([](ResultsModuleState& s) { return s.locations.rowCount; });
        LogMessage("a_cmp_rn", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "a_cmp_rn: no_of-rows = %d for name=<%s>, Cur_row = %d", x.count, filter.c_str(),
                   rows);
        return -1;
    }
    Moments y = Collect(9, stencil);
    const Moments area = Collect(0, stencil);
    const Moments height = Collect(6, stencil);
    const Moments volume = Collect(7, stencil);
    const int chart = older_config().yFirst;
    // The swap comes before the sign changes, so bits 2 and 8 act on the axes as written. With
    // bits 4 and 2 both set, the mean collected as Y is written first and negated.
    if ((chart & 4) != 0)
        std::swap(x, y);
    if ((chart & 2) != 0)
        x.mean = -x.mean;
    if ((chart & 8) != 0)
        y.mean = -y.mean;
    double mx = 0, my = 0, angle = 0;
    get_mean_placement_offsets(mx, my, angle);

    std::string line;
    if (!results_unit_link().ReferencePlaneMode())
    {
        const int bad =
            older_results_module().With([](ResultsModuleState& s) { return s.verdict.badItems; });
        line = FormatText(
            "d,%s,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%d,%d,%d,"
            "%s,%d,%d,%d",
            get_slope_text().c_str(), x.mean, x.sigma, y.mean, y.sigma, height.mean, height.sigma,
            area.mean, area.sigma, volume.mean, volume.sigma, angle, 0.0, bad,
            check_for_false_fails(), volume.count,
            older_inspection_link().BoardDateTimeText(0).c_str(), 0, get_rep_file_number(), 0);
    }
    // A missing hot list counts as an empty one, so the summary is still written without component
    // columns.
    const std::vector<std::string> hot =
        HotComponents(ReadLines(MakeRootedPath("cad\\") + board + ".hot", kLineRoom, kHotLines)
                          .value_or(std::vector<std::string>{}));
    for (const std::string& name : hot)
    {
        int a = 0, h = 0, v = 0, ox = 0, oy = 0, flags = 0;
        // The columns are written as h, a, v, which differs from the order in which the call fills
        // them.
        if (get_location_measurements(name, a, h, v, ox, oy, flags) == 1)
            line += FormatText(",%s,%5d,%5d,%5d,%5d", name.c_str(), h, a, v, flags);
    }
    if (!AppendToFile(file, line + "\n"))
        return -1;
    LogMessage("a_cmp_rn", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "Saved X Mean %5.1f Y Mean %5.1f to %s (%d)", x.mean, y.mean, file.c_str(),
               volume.count);
    return volume.count;
}

int get_offset_entry(const std::string& name, int& x, int& y, int scale, bool skipLoad, bool raw)
{
    if (!skipLoad)
    {
        const auto lines = ReadLines("difference_deltas.txt", kLineRoom, 100000);
        const std::vector<PositionDifference> entries =
            lines ? ParseDifferences(*lines) : std::vector<PositionDifference>{};
        const int count = static_cast<int>(entries.size());
        // When the file cannot be read, the table from an earlier load stays in place although the
        // log reports 0 offsets.
        if (lines)
            older_results_module().With([&](ResultsModuleState& s) { s.differences = entries; });
        LogMessage("get_offset_entry", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "loaded %d offsets from difference_deltas.txt", count);
        ConsolePrintf("\nLoaded %d offsets from difference_deltas.txt\n", count);
    }
    // The floor of 1 prevents a division by zero for scales below 5. Scale 12 gives divisor 2, so
    // a scaled difference of 9 comes out as 4.
    const int divisor = std::max(scale / 5, 1);
    return older_results_module().With(
        [&](ResultsModuleState& s)
        {
            // The first entry with the name wins when there are duplicates. Without a match x and
            // y are left untouched, so callers must test for -1 before using them.
            for (std::size_t i = 0; i < s.differences.size(); ++i)
            {
                const PositionDifference& d = s.differences[i];
                if (d.name != name)
                    continue;
                x = raw ? d.rawX : d.scaledX / divisor;
                y = raw ? d.rawY : d.scaledY / divisor;
                return static_cast<int>(i);
            }
            return -1;
        });
}
