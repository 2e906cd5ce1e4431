/*
 * Condenses the settled records into short texts for people and other programs: lines for an
 * errors log and a ticket, and a one-line verdict per board. The log and ticket lines are appended
 * to strings the caller owns, while the verdict is built from error flags merged per panel and
 * written to a fixed path. A separate function writes text to the missing log, whose file handle
 * stays in the results module's state between calls.
 */
#include "engine/results/legacy/files/ResultLines.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/legacy/LocationResults.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/module/BoardRecords.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/links/OlderInspectionLink.h"

#include <algorithm>
#include <cstdio>

using namespace kyv::results;
namespace col = OlderColumn;

namespace
{

// Keeps the low eight bits except 0x2; bits above 0x80 are dropped as well.
constexpr int kPanelMask = 0xFD;

// A location that has no errors now but had some saved, counted only when bit 1 of the report
// options is set.
bool IsFalseFail(const ResultRecord& r, int reportOptions)
{
    return IntOf(r, col::Errors) == 0 && IntOf(r, col::SavedErrors) != 0 &&
           (reportOptions & 1) != 0;
}

// Takes the digits at the start of the name: "12:R5" gives 12, "R5" gives 0. Stopping at 256 keeps
// a long run of digits from overflowing, and the caller drops that value.
int PanelIndexOf(const std::string& name)
{
    if (name.empty() || name.front() < '0' || name.front() > '9')
        return 0;
    long long value = 0;
    for (std::size_t i = 0; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
    {
        value = value * 10 + (name[i] - '0');
        if (value >= 256)
            return 256;
    }
    return static_cast<int>(value);
}

} // namespace

namespace kyv::results
{

std::string PanelVerdictLine(const std::string& barcode, const int (&panelFlags)[256],
                             bool anyFailure)
{
    // Decided by the caller's flag and not by the masked values: a board whose only flags are 0x2
    // gives ",F" with no panel after it.
    if (!anyFailure)
        return "B1," + barcode + ",P";
    std::string failures;
    for (int i = 0; i < 256; ++i)
    {
        // Index 0 is printed as B1. Flags 0x12 at index 2 are masked to 0x10 and add ",B3,F16".
        const int masked = panelFlags[i] & kPanelMask;
        if (masked != 0)
            failures += FormatText(",B%d,F%d", i + 1, masked);
    }
    return "B1," + barcode + ",F" + failures;
}

} // namespace kyv::results

// Either string may be null and is then left out. Text is added to what the strings already hold.
void WriteLogFiles(std::string* errorsLog, std::string* ticket)
{
    const OlderConfigSettings& config = older_config();
    const int reportOptions = config.falseFailResultsSetting;
    const int maxLines = config.zFifth;
    const int boardCount =
        older_results_module().With([](ResultsModuleState& s) { return s.counters.boardCount; });
    OlderInspectionLink& older = older_inspection_link();
    const std::string time = older.BoardDateTimeText(2);
    int listed = 0;
    for (const ResultRecord& r : SettledBoardRecords())
    {
        const std::string name = LocationName(r);
        if (name.find('_') != std::string::npos || IntOf(r, col::Counted) == 0)
            continue;
        const int flags = IntOf(r, col::Errors);
        const bool falseFail = IsFalseFail(r, reportOptions);
        if (flags == 0 && !falseFail)
            continue;
        // Only listed locations count toward the limit, and a limit of 0 or less lists none.
        if (listed >= maxLines)
            break;
        ++listed;
        const std::string type = DeviceType(r);
        // A false fail has no current errors, so its saved ones are shown instead.
        const int code = falseFail ? IntOf(r, col::SavedErrors) : flags;
        std::string errorText = older.ErrorName(code, type);
        // "FF-" takes the place of the name's first character. The empty case is split off because
        // substr(1) on an empty string throws.
        if (falseFail)
            errorText = "FF-" + (errorText.empty() ? errorText : errorText.substr(1));
        int x = 0, y = 0;
        result_offsets_microns(r, x, y);
        // The mark and one space come first, so the log entry below can reuse the rest from offset
        // 2 and put the board count in between.
        const std::string line =
            FormatText("%c %7s %3d %9s %3d %5d %5d %5d %4x %8s %s\n", falseFail ? 'F' : 'E',
                       name.c_str(), IntOf(r, col::Presence), type.c_str(), IntOf(r, col::Height),
                       x, y, IntOf(r, col::Volume), code, Feeder(r).c_str(), errorText.c_str());
        if (ticket != nullptr)
            *ticket += FormatText("%8s %7s%s\n", name.c_str(), Feeder(r).c_str(),
                                  older.ErrorName(flags, type).c_str());
        // Bit 2 of the report options puts the part number where the time would stand. The line
        // break comes from the reused line.
        if (errorsLog != nullptr)
            *errorsLog += (reportOptions & 2) != 0
                              ? FormatText("%c %4d %-12s %s", line[0], boardCount,
                                           PartNumberName(r).c_str(), line.c_str() + 2)
                              : FormatText("%c %4d %s %s", line[0], boardCount, time.c_str(),
                                           line.c_str() + 2);
    }
}

void write_last_panel_results()
{
    const int rows =
        older_results_module().With([](ResultsModuleState& s) { return s.locations.rowCount; });
    std::vector<ResultRecord> records = SettledBoardRecords();
    // A negative row count is taken as 0, which leaves no records and gives a passing verdict.
    if (static_cast<int>(records.size()) > rows)
        records.resize(static_cast<std::size_t>(std::max(rows, 0)));
    int panelFlags[256] = {};
    bool failed = false;
    for (const ResultRecord& r : records)
    {
        const int panel = PanelIndexOf(LocationName(r));
        const int flags = IntOf(r, col::Errors);
        // Panel 256 stands for any number too large for the array, so the index below stays within
        // 0 to 255.
        if (!IsMeasured(r) || panel >= 256 || flags == 0)
            continue;
        // Flags of all failing locations on a panel are merged, so each panel appears at most once
        // in the verdict.
        panelFlags[panel] |= flags;
        failed = true;
    }
    if (!WriteWholeFile("C:/tmp/lastpanelresults.txt",
                        PanelVerdictLine(get_current_barcode(), panelFlags, failed)))
        ConsolePrintf("Error creating file c:/tmp/lastpanelresults.txt");
}

void WriteToRepFileMissgingLop(const std::string& text)
{
    older_results_module().With(
        [&](ResultsModuleState& s)
        {
            if (!s.missingLogTried)
            {
                // Set before the open, so a failed open is not tried again on later calls.
                s.missingLogTried = true;
                const std::filesystem::path file =
                    ResultPath(MakeRootedPath("log\\RepFileMissingLog.log"));
                // "r+" opens an existing file and does not create one, so without the file there
                // is no logging.
                s.missingLog.reset(std::fopen(file.c_str(), "r+e"));
                return;
            }
            if (s.missingLog)
            {
                std::fwrite(text.data(), 1, text.size(), s.missingLog.get());
                // The handle stays open between calls, so the text is pushed out of the buffer
                // after each write.
                std::fflush(s.missingLog.get());
            }
        });
}
