/*
 * Works out the number of the current report file and of the one before it. Both getters fold the
 * module's counter of dumped boards into 1 .. maximum, but only get_rep_file_number restores that
 * counter, first from the log file's lines and, when these give 0, from the newest matching file.
 * A caller that needs the restored count must therefore ask get_rep_file_number before
 * get_previous_rep_file_number or the path built from it.
 */
#include "engine/results/legacy/numbering/ReportNumbering.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "platform/paths/Files.h"

#include <algorithm>
#include <system_error>

namespace kyv::results
{

namespace
{

constexpr std::size_t kLastRepLineRoom = 120;

// The listing of a pattern, newest first, as the lines of a listing show
// them (with the pattern's folder).
std::vector<std::string> NewestFirst(const std::string& pattern)
{
    std::filesystem::path folder;
    std::error_code error;
    const std::string rooted = MakeRootedPath(pattern);
    std::vector<kyv::files::Entry> entries = kyv::files::FindMatches(rooted, folder, error);
    std::erase_if(entries, [](const kyv::files::Entry& e) { return e.isDirectory; });
    // Files with equal write times keep the order FindMatches gave them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const kyv::files::Entry& a, const kyv::files::Entry& b)
                     { return a.lastWrite > b.lastWrite; });
    const std::size_t slash = pattern.find_last_of("/\\");
    const std::string prefix = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    std::vector<std::string> lines;
    for (const kyv::files::Entry& entry : entries)
        lines.push_back(prefix + entry.name);
    return lines;
}

} // namespace

// Index 7 is the first character after "rep/zqx": in "rep/zqx007.rep" the dot is at 10, and the
// three characters from 7 on give 7. A negative number becomes 0, the value for none.
int ReportNumberOfPath(const std::string& path)
{
    const std::size_t dot = path.find('.');
    if (dot == std::string::npos || dot < 8)
        return 0;
    return std::max(LeadingInt(path.substr(7, dot - 7)), 0);
}

int LastReportNumberFromLines(const std::vector<std::string>& lines, int maximum)
{
    int numbers[2] = {0, 0};
    for (std::size_t i = 0; i < lines.size() && i < 2; ++i)
    {
        const std::vector<std::string> words = Words(lines[i]);
        if (!words.empty())
            numbers[i] = ReportNumberOfPath(words.front());
    }
    const int a = numbers[0];
    const int b = numbers[1];
    if (a == 0 || b == 0)
        return a != 0 ? a : b;
    // Just after a wrap the two lines hold the maximum and 1. With a maximum of 512 that pair
    // gives 1, where the larger would name the older report.
    if ((a == 1 && b == maximum) || (a == maximum && b == 1))
        return 1;
    return std::max(a, b);
}

} // namespace kyv::results

using namespace kyv::results;

int get_max_rep_files()
{
    return std::clamp(older_config().maxReportFiles, 512, 5120);
}

int read_last_rep_file()
{
    if ((older_config().reportLines & 2) == 0)
        return 0;
    const auto lines = ReadLines("log/last_rep_file.txt", kLastRepLineRoom, 2, 4096);
    if (!lines)
        return 0;
    return LastReportNumberFromLines(*lines, get_max_rep_files());
}

int get_file_number(const char* pattern, char marker)
{
    const std::string text = pattern != nullptr ? pattern : "";
    LogMessage("get_file_number", "results", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "get_file_number for file=<%s>", text.c_str());
    const std::vector<std::string> listing = NewestFirst(text);
    if (listing.empty())
        return 0;
    const std::string& newest = listing.front();
    // A marker at index 0 is passed over. In "rep/zqx007.rep" the 'x' is found at 6 and LeadingInt
    // stops at the dot, giving 7.
    const std::size_t at = newest.size() > 1 ? newest.find(marker, 1) : std::string::npos;
    const int number = at == std::string::npos ? 0 : std::max(LeadingInt(newest.substr(at + 1)), 0);
    LogMessage("get_file_number", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "ARR: setting file number to %3d from %s", number, newest.c_str());
    return number;
}

int get_rep_file_number()
{
    const int maximum = get_max_rep_files();
    return older_results_module().With(
        [&](ResultsModuleState& s)
        {
            ReportNumbering& n = s.numbering;
            if (n.counter == 0 && !n.restored)
            {
                // Set before the reads, so a start that finds no number does not search the disk
                // again on later calls. Both reads run under the module's lock and must not enter
                // the module themselves.
                n.restored = true;
                n.counter = read_last_rep_file();
                if (n.counter == 0)
                    n.counter = get_file_number("rep/zqx*.rep", 'x');
            }
            // With a maximum of 512, a counter of 511 gives 512 and one of 512 gives 1. The
            // counter itself is not advanced.
            return n.counter % maximum + 1;
        });
}

int get_previous_rep_file_number()
{
    const int maximum = get_max_rep_files();
    const int counter =
        older_results_module().With([](ResultsModuleState& s) { return s.numbering.counter; });
    // The bare remainder is the number before the current one: with a maximum of 512, 513 gives 1,
    // while 512 leaves 0 and so gives 512. A counter still at 0 gives the maximum too.
    const int previous = counter % maximum;
    return previous == 0 ? maximum : previous;
}

std::string get_zqx_rep_file_path()
{
    return MakeRootedPath("rep\\") + FormatText("zqx%03d.rep", get_previous_rep_file_number());
}
