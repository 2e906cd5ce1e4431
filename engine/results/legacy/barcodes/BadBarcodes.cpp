/*
 * Repairs the current board's barcode when it begins with a listed bad text, then makes it fit for
 * file names. The list is read from its file on the first call and kept in the shared results
 * module state, where the barcode lives too. Each call takes a snapshot of that state, works on
 * the copy and stores the finished barcode at the end. With an empty list it returns early and
 * leaves the barcode as it is.
 */
#include "engine/results/legacy/barcodes/BadBarcodes.h"

#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/links/ControlLinks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/module/ResultsModule.h"

#include <algorithm>

using namespace kyv::results;

namespace
{

constexpr std::size_t kLineRoom = 80;
constexpr std::size_t kMaxLines = 10000;

} // namespace

namespace kyv::results
{

// Only the first character picks the kind of line, so an indented line is ignored. "b ABC12" lists
// "ABC12"; of several "p" lines the last one sets the mode. Entries past the limit are dropped,
// while later "p" lines still count.
BadBarcodeList ParseBadBarcodes(const std::vector<std::string>& lines)
{
    BadBarcodeList list;
    for (const std::string& line : lines)
    {
        if (line.empty())
            continue;
        const std::vector<std::string> words = Words(line);
        if (line.front() == 'b' && words.size() >= 2 &&
            list.barcodes.size() < static_cast<std::size_t>(kMaxBarcodes))
            list.barcodes.push_back(words[1].substr(0, kBarcodeRoom - 1));
        else if (line.front() == 'p' && words.size() >= 2)
            list.repairMode = LeadingInt(words[1]);
    }
    return list;
}

bool IsBadBarcode(const std::string& barcode, const std::vector<std::string>& list)
{
    // rfind with position 0 can match only at the start: "ABC" marks "ABC123" but not "XABC". An
    // empty entry would match every barcode, so it is skipped.
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& bad)
                       { return !bad.empty() && barcode.rfind(bad, 0) == 0; });
}

} // namespace kyv::results

int mark_bad_barcode()
{
    LogMessage("mark_bad_barcode", "results", LOG_LEVEL_GENERAL, LOG_ENTERING, "%s", "");
    // A negative count means not loaded yet. A missing file stores a count of 0, so it is not
    // looked for again on the next board.
    const bool load = older_results_module().With([](ResultsModuleState& s)
                                                  { return s.barcodes.badBarcodeCount < 0; });
    if (load)
    {
        const auto lines = ReadLines("data/bad_barcodes.txt", kLineRoom, kMaxLines);
        const BadBarcodeList list = lines ? ParseBadBarcodes(*lines) : BadBarcodeList{};
        older_results_module().With(
            [&](ResultsModuleState& s)
            {
                s.barcodes.badBarcodes = list.barcodes;
                s.barcodes.badBarcodeCount = static_cast<int>(list.barcodes.size());
                s.barcodes.repairMode = list.repairMode;
            });
        LogMessage("mark_bad_barcode", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "badbarcodes: %d loaded", static_cast<int>(list.barcodes.size()));
    }
    struct Snapshot
    {
        int count = 0;
        int repairMode = 0;
        std::vector<std::string> list;
        std::string barcode;
    };
    const Snapshot now = older_results_module().With(
        [](ResultsModuleState& s)
        {
            return Snapshot{s.barcodes.badBarcodeCount, s.barcodes.repairMode,
                            s.barcodes.badBarcodes, s.barcodes.current};
        });
    if (now.count < 1)
        return 0;
    std::string barcode = now.barcode;
    if (IsBadBarcode(barcode, now.list))
    {
        const std::string date = current_date_time();
        // In a mode other than 1 or 2 the barcode keeps its text, and the log line shows the same
        // text twice.
        std::string repaired = barcode;
        if (now.repairMode == 1)
            repaired = date;
        else if (now.repairMode == 2)
        {
            machine_link().SetStatusErrorOnBoard();
            ConsolePrintf("Bad Barcode detected <%s>\n\n", barcode.c_str());
            ConsolePrintf("Please ReType Barcode : ");
            // No operator types here: the answer is always too short.
            repaired = date;
        }
        AppendToFile("log/barcode_repair.log",
                     FormatText("Repaired %-20s to %-10s at %s\n", barcode.c_str(),
                                repaired.c_str(), date.c_str()));
        barcode = repaired;
    }
    barcode = barcode.substr(0, kBarcodeRoom - 1);
    // The cast matters: where char is signed, bytes above 127 would be negative and turn into "_"
    // as well. Spaces and control characters are what is replaced, including those in a date put
    // in as the repair.
    for (char& c : barcode)
        if (static_cast<unsigned char>(c) < '!')
            c = '_';
    older_results_module().With([&](ResultsModuleState& s) { s.barcodes.current = barcode; });
    return 0;
}
