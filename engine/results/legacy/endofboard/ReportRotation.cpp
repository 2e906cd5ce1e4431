/*
 * Writes the report file of the current number, either with the board's results or as a blank one
 * with only its heading, and records it as the last report of its conveyor line. Both ways take
 * the name from get_rep_file_number and go through RememberLastReport, which keeps one entry for
 * each line in the module's state. The blank way also advances the numbering counter itself and
 * sets a pending flag, which stays set until clear_blank_rep_file_flag is called.
 */
#include "engine/results/legacy/endofboard/ReportRotation.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/files/RepFile.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "engine/results/links/OlderInspectionLink.h"
#include "engine/results/reports/ReportEntries.h"

#include <algorithm>

using namespace kyv::results;

namespace
{

void Stamp(const char* label)
{
    timestamp_event(label, 0);
}

// Stores the report as the line's last one; the text of
// "log/last_rep_file.txt" (the other line's last report follows on a
// machine with two lines).
std::string RememberLastReport(const std::string& name, const std::string& date)
{
    // The line is used as an index and the other one is found as 1 - line, so it has to be 0 or 1.
    const int line = get_conveyor_line();
    return older_results_module().With(
        [&](ResultsModuleState& s)
        {
            auto& reports = s.numbering.lastReports;
            reports[static_cast<std::size_t>(line)] = {name, date};
            std::string text = FormatText("%s %d %s\n", name.c_str(), line, date.c_str());
            const int other = 1 - line;
            const auto& last = reports[static_cast<std::size_t>(other)];
            // The other line's report is added after this line's own, and only if it has one
            // already. write_blank_rep_file relies on this order when it keeps the first line
            // alone.
            if (s.barcodes.maxMappedLine >= 1 && !last.name.empty())
                text += FormatText("%s %d %s\n", last.name.c_str(), other, last.date.c_str());
            return text;
        });
}

} // namespace

int auto_rotate_report()
{
    LogMessage("auto_rotate_report", "results", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s",
               "about to rotate the report");
    const int number = get_rep_file_number();
    const std::string signature = FormatText("rep/sig/zqx%03d.sig", number);
    const std::string report = FormatText("rep/zqx%03d.rep", number);
    // The name is stored before the report is saved, so code called during the saving already
    // finds the current one.
    older_results_module().With([&](ResultsModuleState& s)
                                { s.numbering.currentReportName = report; });
    Stamp("auto_rotate_report() B4 save_offset_report");
    save_offset_report(report, "w", 0);
    Stamp("auto_rotate_report() After save_offset_report");
    WriteWholeFile("log/last_rep_file.txt", RememberLastReport(report, current_date_time()));
    // Written last, so the signature appears only after the report and the last-report file have
    // been dealt with.
    WriteWholeFile(signature, "\n");
    return 0;
}

void write_blank_rep_file()
{
    const int number = get_rep_file_number();
    const std::string report = FormatText("rep/zqx%03d.rep", number);
    const std::string date = current_date_time();
    std::string operatorName = get_operator_name();
    // Keeps the name a single word in the heading, where fields are set apart by spaces: "A B"
    // becomes "A_B".
    std::replace(operatorName.begin(), operatorName.end(), ' ', '_');
    const std::string text =
        FormatText("Board: %12s, Operator: %12s,  %s, BC: %s L%d R%s %d\n", get_board_name(),
                   operatorName.c_str(), date.c_str(), get_current_barcode().c_str(),
                   get_conveyor_line(), get_version_text(), older_config().yFirst) +
        "RefDes   Feeder  Type    Pres Angle   X      Y   Theta  ErrCode\n\n";
    WriteWholeFile(report, text);
    const std::string last = RememberLastReport(report, date);
    const int options = older_config().reportLines;
    // Cuts after the first line break and keeps it, which drops the other conveyor line's report.
    const std::string line = last.substr(0, last.find('\n') + 1);
    if ((options & 1) != 0)
        WriteWholeFile("/tmp/last_rep_file.txt", line);
    if ((options & 2) != 0)
        WriteWholeFile("log/last_rep_file.txt", line);
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            // Done after the report is written under the old number and before
            // start_inspection_report, which thus runs with the counter advanced and the flag set.
            ++s.numbering.counter;
            s.numbering.blankReportPending = true;
        });
    start_inspection_report();
}

bool is_blank_rep_file_pending()
{
    return older_results_module().With([](ResultsModuleState& s)
                                       { return s.numbering.blankReportPending; });
}

void clear_blank_rep_file_flag()
{
    older_results_module().With([](ResultsModuleState& s)
                                { s.numbering.blankReportPending = false; });
}
