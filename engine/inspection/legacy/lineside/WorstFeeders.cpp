/*
 * Ranks the records of a pyramid file and prints the worst to the console and into a report text.
 * worst_feeder_report finds the latest file by its number, runs worst_feeders_from_pyramid once
 * per ranking over the same report string and then writes that string out. Each pass reads the
 * file anew, because the ranking decides which column becomes the sort key. Fields are picked by
 * position, so this code depends on the line layout that PyramidReport.cpp writes.
 */
#include "engine/inspection/legacy/lineside/WorstFeeders.h"

#include "engine/inspection/legacy/lineside/PyramidReport.h"

#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/LogWriter.h"
#include "platform/paths/Files.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace
{

constexpr const char* kReportPath = "rep/worst_feeders.txt";
// Lines longer than this are cut (a pyramid line is well under it).
constexpr std::size_t kLineLimit = 200;

// What the report reads of a pyramid file: its lines kept whole in storage
// of their own, and one (ranking key, line number) pair per data line. A
// pyramid file holds at most one data line per table slot; lines beyond
// that are not read.
struct PyramidFileLines
{
    // The whole "h1" line, repeated in the report's "Read" line; its second to fourth fields are
    // kept apart below for the console.
    std::string boardLine;
    std::string board, date, time;
    std::string heading;
    std::vector<std::string> dataLines;
    std::vector<std::pair<int, std::size_t>> pairs;
};

std::vector<std::string> Fields(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;)
        fields.push_back(field);
    return fields;
}

// Field `index` (1-based) as an int; 0 when it is missing or no number.
int IntField(const std::vector<std::string>& fields, std::size_t index)
{
    if (index == 0 || index > fields.size())
        return 0;
    char* end = nullptr;
    const long long value = std::strtoll(fields[index - 1].c_str(), &end, 10);
    if (end == fields[index - 1].c_str())
        return 0;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool ReadPyramidFile(const std::string& path, int ranking, PyramidFileLines& file)
{
    std::ifstream in(path);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);)
    {
        // getline leaves the '\r' of a CR LF line end in place; it would otherwise end up in the
        // printed lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kLineLimit)
        {
            SCAN_LOG("worst_feeders_from_pyramid", "line cut to %zu characters", kLineLimit);
            line.resize(kLineLimit);
        }
        // Lines are told apart by how they begin: "h1" names the board, "he" matches the "help:"
        // column heading and 'd' marks a record. Others, such as "h3" or "cf" lines, are passed
        // over.
        if (line.rfind("h1", 0) == 0)
        {
            const std::vector<std::string> fields = Fields(line);
            file.boardLine = line;
            file.board = fields.size() > 1 ? fields[1] : "";
            file.date = fields.size() > 2 ? fields[2] : "";
            file.time = fields.size() > 3 ? fields[3] : "";
        }
        else if (line.rfind("he", 0) == 0)
            file.heading = line;
        else if (line.rfind('d', 0) == 0 &&
                 file.dataLines.size() < static_cast<std::size_t>(kPyramidSlots))
        {
            const std::vector<std::string> fields = Fields(line);
            // Field 11 is the badness and field 12 the failure count. The size taken before the
            // push is the index the line is about to get, so the pair must be added first.
            file.pairs.emplace_back(IntField(fields, ranking == 0 ? 11 : 12),
                                    file.dataLines.size());
            file.dataLines.push_back(line);
        }
    }
    return true;
}

// Drops the three-character prefix, such as "df " or "hx ", that marks the kind of line. Text of
// three characters or fewer gives an empty string.
std::string FromFourth(const std::string& text)
{
    return text.size() > 3 ? text.substr(3) : std::string();
}

// Ranking 0 shows the file's line as it is; ranking 1 builds a new one, with an "hx " prefix so
// that FromFourth can cut both alike.
std::string RankedLine(const std::string& line, int ranking)
{
    if (ranking == 0)
        return line;
    const std::vector<std::string> fields = Fields(line);
    const std::string feeder = fields.size() > 1 ? fields[1] : "";
    // At least 1, as the rate below divides by it; a missing or unreadable field counts as 0 and
    // so becomes 1.
    const int parts = std::max(IntField(fields, 9), 1);
    const int errors = IntField(fields, 12);
    std::string type, partNumber;
    find_row_by_text4(feeder, &type, &partNumber);
    // Errors per million parts: 3 errors in 1500 parts give 3 * 1000000 / 1500 = 2000. The 64-bit
    // product is needed, since from 2148 errors on it no longer fits an int.
    const std::int64_t ppm = std::int64_t{errors} * 1000000 / parts;
    return FormatText("hx %-12s %-12s %-12s %6d %4d %5lld\n", feeder.c_str(), type.c_str(),
                      partNumber.c_str(), parts, errors, static_cast<long long>(ppm));
}

void ToBoth(std::string& report, const std::string& text)
{
    ConsolePrintf("%s", text.c_str());
    report += text;
}

} // namespace

int worst_feeders_from_pyramid(const std::string& path, int quiet, int top, std::string& report,
                               int ranking)
{
    PyramidFileLines file;
    if (!ReadPyramidFile(path, ranking, file))
    {
        ConsolePrintf("\nError: Cannot Open file <%s>\n", path.c_str());
        return 0;
    }
    std::string heading;
    const char* title = nullptr;
    if (ranking == 0)
    {
        heading = file.heading;
        // Blanks the "p:" of "help:", whose first three characters FromFourth removes. Heading and
        // data lines then both lose three characters and the columns stay aligned: X_M and its
        // values end at the same position.
        for (std::size_t i = 3; i < 5 && i < heading.size(); ++i)
            heading[i] = ' ';
        title = "Measurement \"Badness\" M+2S";
        ConsolePrintf("Board: %s  at %s %s\n", file.board.c_str(), file.date.c_str(),
                      file.time.c_str());
    }
    else
    {
        heading =
            FormatText("hx %-12s %-12s %-12s Number ErrC   PPM\n", "Feeder", "Type", "Part No");
        title = "Error Counts";
    }
    heading = FromFourth(heading);
    // A heading taken from the file lost its newline in getline, while the one built for ranking 1
    // still has it.
    if (!heading.empty() && heading.back() != '\n')
        heading += '\n';
    const int lines = static_cast<int>(file.dataLines.size());
    if (quiet == 0)
        ConsolePrintf("Worst Feeders for the last %d boards by %s\n\n%s\n", get_pyramid_period(),
                      title, heading.c_str());
    report +=
        FormatText("Read %3d records from %s => %s\n", lines, path.c_str(), file.boardLine.c_str());
    if (quiet == 0)
        report += heading;
    // With fewer than three records no ranking is listed, though the count is still reported and
    // returned.
    if (lines >= 3)
    {
        // Sorted upwards and walked from the back, so the largest key comes first and equal keys
        // appear in reverse file order: keys 5, 9, 9 list the third line, then the second, then
        // the first.
        std::stable_sort(file.pairs.begin(), file.pairs.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        int shown = 0;
        for (auto it = file.pairs.rbegin(); it != file.pairs.rend() && shown < top; ++it, ++shown)
        {
            std::string line = FromFourth(RankedLine(file.dataLines[it->second], ranking));
            if (line.empty() || line.back() != '\n')
                line += '\n';
            ToBoth(report, line);
        }
    }
    ToBoth(report, "\n");
    return lines;
}

int worst_feeder_report()
{
    // The name pattern must match the one in save_pyramid_report: number 7 is rep/pyr007.txt.
    const std::string path = FormatText("rep/pyr%03d.txt", get_pyramid_file_number());
    std::string report;
    // The error ranking follows only when the first pass read at least two records; both append to
    // the same text.
    if (worst_feeders_from_pyramid(path, 0, kWorstFeederCount, report, 0) > 1)
        worst_feeders_from_pyramid(path, 0, kWorstFeederCount, report, 1);
    std::error_code error;
    // Written even when no pyramid file could be opened; the text is then empty and replaces the
    // earlier report.
    if (!kyv::files::WriteFileAtomic(kReportPath, report, error))
        ConsolePrintf("\nError: Cannot open %s to write\n", kReportPath);
    ConsolePrintf("The report is saved in file %s\n", kReportPath);
    return 0;
}
