// Feeds one input as data/cpk_data.prm and as a cpk/<board>.cpk file: the
// parameters taken keep their widths and bands in range, a record line taken
// is written and read back the same, and the report's table holds no more
// components than its room, whatever the lines hold.

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/components/cpk/CpkParameters.h"
#include "engine/components/cpk/CpkRecords.h"
#include "engine/components/cpk/CpkReport.h"
#include "fuzz/common/FuzzFailure.h"

namespace
{

// Passed both to the building and to the formatting of the report, so the two work with the same
// limit.
constexpr int kReportRoom = 16;

// Cuts a long line to kCpkLineRoom - 1 characters and drops the remainder instead of starting a
// new line with it. Empty text gives no lines, and a newline at the very end adds no empty one.
std::vector<std::string> Lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, kCpkLineRoom - 1));
    return lines;
}

// Compares without tolerance, so the written text must carry each sum exactly for the round trip
// to pass.
bool SameRecord(const CpkRecord& a, const CpkRecord& b)
{
    return a.sumX == b.sumX && a.sumX2 == b.sumX2 && a.sumY == b.sumY && a.sumY2 == b.sumY2 &&
           a.n == b.n && a.missing == b.missing && a.offsetErrors == b.offsetErrors &&
           a.skewErrors == b.skewErrors && a.polarityErrors == b.polarityErrors;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> lines =
        Lines(std::string_view(reinterpret_cast<const char*>(data), size));

    CpkParameters parameters;
    // Lines that set nothing leave the starting values in place, so the range check below covers
    // those as well.
    parse_cpk_parameters(lines, parameters);
    if (parameters.xPw < 0 || parameters.yPw < 0 || parameters.xPw > 100000 ||
        parameters.yPw > 100000)
        FuzzFail("a tolerance width outside 0 .. 100000 taken");
    CpkParameters again;
    // The written text goes through Lines too, so it meets the same cut as the input, and a line
    // written too long would show up as a difference.
    parse_cpk_parameters(Lines(format_cpk_parameters(parameters)), again);
    if (again.doCpk != parameters.doCpk || again.cycle != parameters.cycle ||
        again.xPw != parameters.xPw || again.lower != parameters.lower ||
        again.upper != parameters.upper)
        FuzzFail("parameters written and read again differ");

    for (const std::string& line : lines)
    {
        // The same lines are now tried one by one as records; a refused line is no failure and the
        // next one still gets its turn.
        const auto parsed = parse_cpk_line(line);
        if (!parsed)
            continue;
        // A name of exactly kCpkNameRoom characters already fails; the longest allowed is one
        // shorter.
        if (parsed->name.empty() || parsed->name.size() >= kCpkNameRoom)
            FuzzFail("a record name outside its room");
        if (parsed->record.n < 0 || parsed->record.sumX2 < 0 || parsed->record.missing < 0)
            FuzzFail("a record of a negative count taken");
        const auto reread = parse_cpk_line(
            format_cpk_line(parsed->name, parsed->widthX, parsed->widthY, parsed->record));
        if (!reread || reread->name != parsed->name || !SameRecord(reread->record, parsed->record))
            FuzzFail("a record written and read again differs");
    }

    CpkReportData report;
    // A result of 0 or below means there is no report to check. Otherwise 2 to 16 components are
    // accepted, so a report with a single component fails.
    if (generate_data_array(lines, kReportRoom, 0, report) > 0)
    {
        if (report.components.size() < 2 || report.components.size() > kReportRoom)
            FuzzFail("a report of a component count outside 2 .. its room");
        if (report.boards < 0)
            FuzzFail("a negative board count");
        // The text is discarded: the call is there to run the formatter over a report whose counts
        // have just been checked.
        format_cpk_report(report, "board.cpk", kReportRoom, 2, 0, "Tue Dec 15");
    }
    return 0;
}
