/*
 * Takes a finished board from raw results to files and counters. draw_results stores the board's
 * publisher, commits and links the results when the inspection unit is inactive, and hands over to
 * dump_pcb_data, which settles the records, publishes the outcome, offers the operator's action
 * and advances the counters. If the board is to be saved, WriteBoardFiles then writes the log line
 * and ticket and calls dump_results_data for the report and the outside programs. The steps share
 * the results module's state, reached through With, so a later step sees what an earlier one
 * stored there. Their order therefore matters, above all for the row count, the bad count and the
 * board count.
 */
#include "engine/results/legacy/endofboard/EndOfBoard.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/model/SlopeModel.h"
#include "engine/board/links/LightingLink.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/legacy/OlderFileLists.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/ControlLinks.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/shell/ShellCommands.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/barcodes/BadBarcodes.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/compressed/CompressedResults.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"
#include "engine/results/legacy/endofboard/OlderResultsServices.h"
#include "engine/results/legacy/endofboard/ReportRotation.h"
#include "engine/results/legacy/files/ResultLines.h"
#include "engine/results/legacy/locations/BoardStatistics.h"
#include "engine/results/legacy/locations/ErrorNavigation.h"
#include "engine/results/legacy/locations/LocationPasses.h"
#include "engine/results/legacy/locations/OlderCodeDescription.h"
#include "engine/results/legacy/locations/ResultLookups.h"
#include "engine/results/legacy/locations/SplitComponents.h"
#include "engine/results/legacy/module/BoardRecords.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "engine/results/legacy/verdict/BoardVerdict.h"
#include "engine/results/legacy/verdict/FalseFailList.h"
#include "engine/results/links/ClassifierResultsLink.h"
#include "engine/results/links/MesLink.h"
#include "engine/results/links/OlderInspectionLink.h"
#include "engine/results/links/RepeatabilityLink.h"
#include "engine/results/links/ResultsMachineLink.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cstdarg>
#include <tuple>

using namespace kyv::results;

namespace
{

constexpr int kGemStateMessage = 25603;
constexpr int kGemTimeoutMs = 5000;
// In this inspection mode the error drawing, the operator's action, the compressed results and the
// check for recurring errors are skipped.
constexpr int kThreeDOnly = 3;
constexpr const char* kTicket = "/tmp/error_ticket.txt";

void Stamp(const char* label)
{
    timestamp_event(label, 0);
}

// Calls come in pairs around a step, "B4" and "After", so the difference between two stamps is the
// time of that step.
void StepStamp(const char* when, const char* step)
{
    timestamp_event(FormatText("dump_pcb_data() %s %s()", when, step).c_str(), 0);
}

// Declared apart from the definition to carry the printf attribute: the compiler checks the
// arguments from the fourth on against the format, which is the third.
void Log(const char* function, int direction, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void Log(const char* function, int direction, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogMessageV(function, "results", LOG_LEVEL_GENERAL, direction, format, arguments);
    va_end(arguments);
}

bool UnitActive()
{
    return inspection_unit_link().IsInspectionUnitActive();
}

// Reads the count at the moment of the call, so a caller that runs after the operator's action
// sees the count as that action left it.
int BadItems()
{
    return older_results_module().With([](ResultsModuleState& s) { return s.verdict.badItems; });
}

int RowCount()
{
    return older_results_module().With([](ResultsModuleState& s) { return s.locations.rowCount; });
}

int BoardCount()
{
    return get_board_count();
}

// The configuration's result-output settings that decide the end of a
// board (data/config.txt; see docs/design/results.md).
struct EndSettings
{
    bool softStopStopsSaving = false; // "Sc"
    bool errorTail = false;           // "no..r", first
    // Takes effect only above 101 and then stands for a percentage plus 100.
    int badPercentageLimit = 0;       // "no..r", second
    bool actionOnFailure = true;      // "no": no immediate action on failure
    // A set of bits: 1 or 2 asks for a ticket, 2 also runs the error program, and 4, 8 and 16
    // switch on the three outside programs of dump_results_data.
    int outputLevel = 0;              // "Pr"
    std::array<int, 3> periods{1, 1, 1};
    bool twoLaneLogs = false; // "t", bit 1
    bool statistics = true;   // "Me", second
    // Bits 1 and 2 close the joint file at the end of the board; bit 4 writes the joint records.
    int jointOptions = 0;     // "Me", first
    int compressedOptions = 0;
    int compressedPeriod = 1;
    bool mes = false;
    bool hostBoardValid = false;
    std::string machineName;
};

// dump_pcb_data and dump_results_data each take their own copy, so the second does not depend on
// having been called by the first.
EndSettings Settings()
{
    const OlderConfigSettings& c = older_config();
    EndSettings s;
    s.softStopStopsSaving = c.resultOutputSc != 0;
    s.errorTail = c.resultOutputNor[0] != 0;
    s.badPercentageLimit = c.resultOutputNor[1];
    s.actionOnFailure = c.noImmediateActionOnFailure == 0;
    s.outputLevel = c.printerLevel;
    // Each period is the right-hand side of a % later on, so a configured 0 or negative number is
    // raised to 1, which divides every count.
    for (std::size_t i = 0; i < 3; ++i)
        s.periods[i] = std::max(c.resultOutputPr[i], 1);
    s.twoLaneLogs = (c.dualLineLevel & 2) != 0;
    s.statistics = c.resultOutputMe[1] != 0;
    s.jointOptions = c.resultOutputMe[0];
    s.compressedOptions = c.resultOutputW[0];
    s.compressedPeriod = std::max(c.resultOutputW[1], 1);
    s.mes = c.mesBarcodeChecks[0] != 0;
    s.hostBoardValid = c.hostLinkBoardValid != 0;
    s.machineName = c.machineName;
    return s;
}

// The verdict character of the board-log line.
char VerdictCharacter(int marker, int bad)
{
    // A forced pass wins over the count: marker 1 gives 'F' even with bad items. Marker 0 gives
    // 'E' even with none. With marker 2 the count decides: 0 bad items give 'P', 3 give 'E'.
    if (marker == 1)
        return 'F';
    return marker != 0 && bad == 0 ? 'P' : 'E';
}

// Steps 9 and 16: the board drawn with its errors.
void DrawWithErrors(bool softStop)
{
    if (get_multi_board_mode() == 0 && older_inspection_link().InspectionMode() != kThreeDOnly &&
        !softStop)
        DisplayBoardGraphicsWithErrors();
}

// Step 10: the operator's action on the failures; true when it ran.
bool ActionOnFailure(const EndSettings& settings, bool softStop)
{
    // A false result means that no action ran, and dump_pcb_data passes it on to the panel check
    // as 0. A soft stop alone does not skip the action; it does so only together with the setting
    // that stops the saving.
    if (get_multi_board_mode() != 0 || BadItems() == 0 || results_machine_link().AutoRunInputOn())
        return false;
    // The process state becomes error on board only for the operator's wait
    // (action_on_failure sets it): nothing releases a board that is not
    // held for the operator yet, and the next board would be refused.
    if (!settings.actionOnFailure || older_inspection_link().InspectionMode() == kThreeDOnly ||
        (softStop && settings.softStopStopsSaving))
        return false;
    // Keeps inActionOnFailure set until this function returns, past the reset of the settled value
    // below. Clearing it in the destructor covers an exception that passes through as well as the
    // normal return.
    struct InAction
    {
        InAction() { Set(true); }
        ~InAction() { Set(false); }
        static void Set(bool on)
        {
            older_results_module().With([&](ResultsModuleState& s)
                                        { s.counters.inActionOnFailure = on; });
        }
    } inAction;
    action_on_failure();
    // The operator may have cleared failures: the files follow the store.
    older_results_module().With([](ResultsModuleState& s) { s.endOfBoard.settled = nullptr; });
    return true;
}

// Step 21: the board log, the ticket and the result files.
void WriteBoardFiles(const EndSettings& settings, std::chrono::steady_clock::time_point start)
{
    const int line = get_conveyor_line();
    const std::string logName =
        settings.twoLaneLogs ? FormatText("log/errors%d.log", line + 1) : "log/errors.log";
    Log("dump_pcb_data", LOG_NEITHER, "About to write log file %s", logName.c_str());
    int logging = 0;
    get_board_options(nullptr, &logging, nullptr);
    // The marker is copied here because it is set back to 2 further down, while the ticket and the
    // log line still need the values of this board.
    const auto [bad, failures, marker, rows, boardDefects] = older_results_module().With(
        [](ResultsModuleState& s)
        {
            return std::tuple<int, int, int, int, int>{
                s.verdict.badItems, s.verdict.failures, s.counters.boardLogMarker,
                s.locations.rowCount, s.counters.boardDefects};
        });
    const std::string barcode = get_current_barcode();
    OlderInspectionLink& older = older_inspection_link();

    bool logOpen = false;
    std::string boardLog;
    if (logging != 0)
    {
        // Appending an empty text only tests whether the log can be opened. The real text is
        // appended after WriteLogFiles, and only if this test succeeded.
        logOpen = AppendToFile(logName, "");
        if (!logOpen)
        {
            const std::string message =
                FormatText("Error: Cannot Open %s Check Ownership & permissions", logName.c_str());
            ConsolePrintf("\n%s\n", message.c_str());
            Log("dump_pcb_data", LOG_NEITHER, "%s", message.c_str());
        }
        else
        {
            // The exchange comes last in the condition on purpose: a good board, or one with the
            // setting off, must not use up the flag. It returns the old value while setting the
            // new one, so the first bad board gets true and later ones false while the flag stays
            // set.
            const bool firstTail = settings.errorTail && bad != 0 &&
                                   older_results_module().With(
                                       [](ResultsModuleState& s) {
                                           return !std::exchange(s.counters.errorTailStarted, true);
                                       });
            if (firstTail)
            {
                // "start tail" opens a window on a desktop; there is none here.
                Log("dump_pcb_data", LOG_NEITHER, "%s",
                    "the error-tail window is not opened on this machine");
                boardLog += "\n\n";
            }
            // The report number is read before dump_results_data advances the numbering counter,
            // so the line is made with the number in force for this board.
            const std::string boardLine =
                FormatText("B %9s %12s %s %3d %d %3d %d %c\n", barcode.c_str(), get_board_name(),
                           older.BoardDateTimeText(1).c_str(), failures, boardDefects,
                           get_rep_file_number(), rows, VerdictCharacter(marker, bad));
            boardLog += boardLine;
            // The verdict is now in the line, so the marker goes back to 2, where the bad count
            // decides. A forced verdict logged here thus does not carry over to the next board.
            older_results_module().With([](ResultsModuleState& s)
                                        { s.counters.boardLogMarker = 2; });
            stage_link().LogEvent(boardLine);
        }
    }
    // Output level 1 gives a ticket only, 2 gives a ticket and runs the error program, and 4 gives
    // neither; without failures there is no ticket at any level.
    const bool ticketWanted = failures != 0 && (settings.outputLevel & 3) != 0;
    std::string ticket;
    if (ticketWanted)
        ticket = FormatText("\n%s %d failures at %s %s\n\n", settings.machineName.c_str(), failures,
                            older.BoardDateTimeText(0).c_str(), barcode.c_str());
    Log("dump_pcb_data", LOG_NEITHER, "about to WriteLogFiles  %x %x Printer Level= %d",
        logOpen ? 1 : 0, ticketWanted ? 1 : 0, settings.outputLevel);
    // Gets both texts before they go to disk. A null pointer stands for a log that is switched off
    // or cannot be opened, or for a ticket that is not wanted.
    WriteLogFiles(logOpen ? &boardLog : nullptr, ticketWanted ? &ticket : nullptr);
    Log("dump_pcb_data", LOG_NEITHER, "Finished WriteLogFiles  %x %x ", logOpen ? 1 : 0,
        ticketWanted ? 1 : 0);
    if (logOpen)
        AppendToFile(logName, boardLog);
    if (ticketWanted)
    {
        WriteWholeFile(kTicket, ticket + "\n\n\n");
        if ((settings.outputLevel & 2) != 0)
        {
            // The program is allowed by name before the command that starts it, so a renamed
            // program has to be changed in both lines.
            AllowShellProgram("error_proc.bat");
            run_shell_command("error_proc.bat c:\\tmp\\error_ticket.txt");
        }
    }

    Log("dump_pcb_data", LOG_NEITHER, "%s", "about to dump_results_data");
    // With the auto-run input on, the report files and outside programs are left out, and so is
    // the advance of the numbering counter at the end of dump_results_data.
    if (!results_machine_link().AutoRunInputOn())
        dump_results_data();
    const int duration = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(kyv::timing::SteadyNow() - start)
            .count());
    Log("dump_pcb_data", LOG_NEITHER, "dump_pcb_data took %d msec", duration);
    older_results_module().With([&](ResultsModuleState& s)
                                { s.counters.dumpDurationMs = duration; });
    ConsolePrintf("dump_pcb_data took %d msec\n", duration);
    // The host's circuit map names the settled board (the module's barcode
    // after the operator's action); the duration is this writing's.
    if (settings.hostBoardValid)
        mes_link().CircuitMap(SettledBoardBarcode(), duration);
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            if (s.counters.stickyFast == 3)
                s.counters.fastFlag = 0;
        });
}

// Steps 1 to 8: the board's records settled; false when the older path has
// no rows.
bool SettleRecords(bool unit)
{
    Log("dump_pcb_data", LOG_NEITHER, "dump_pcb_data cur_row= %d  TrainingMode= %d", RowCount(),
        classifier_results_link().MvcTrainingMode());
    classifier_results_link().CloseRepairLog();
    // Only the figures are cleared. The key is carried over into the new entry, so the table keeps
    // its rows for the next count; a null entry is passed over.
    for (int k = 0; k < fail_table_entry_count(); ++k)
        if (FailTableEntry* counters = error_counter_entry(k))
            *counters = FailTableEntry{counters->key, {}, {}};
    const ResultsStore* store = TheResultsStore();
    const int committed = store != nullptr ? store->Committed() : 0;
    // The unit's results are the board's rows: the row count is the
    // committed count (the older path counts its rows as it stores them).
    const int rows = unit ? committed : RowCount();
    StepStamp("B4", "mark_measured_results");
    // Works on the local count, because on the unit path the module's own row count is set from
    // this board's rows only after the combining below.
    mark_measured_results(0, rows);
    StepStamp("After", "mark_measured_results");

    Log("dump_pcb_data", LOG_NEITHER, "before mark bad cur_row= %d", rows);
    mark_bad_barcode();
    Log("dump_pcb_data", LOG_NEITHER, "before check FF cur_row= %d", rows);
    StepStamp("B4", "check_for_false_fails");
    check_for_false_fails();
    exclude_bad_panel_results();
    StepStamp("After", "check_for_false_fails");

    // Sent before the combining and the operator's action, so a long wait for the operator does
    // not hold back the message.
    if (HostLink& host = host_link(); host.Installed())
        host.SendText(kGemStateMessage, "ProcessingStopped", kGemTimeoutMs);

    StepStamp("B4", "combine_large_components");
    collect_child_offsets();
    // The offsets are collected while the rows are still uncombined. The returned count then
    // replaces the module's row count, and the bad share, the test for an empty board and the log
    // line work from it.
    const int combinedRows = combine_large_components(0, rows);
    older_results_module().With([&](ResultsModuleState& s)
                                { s.locations.rowCount = combinedRows; });
    StepStamp("After", "combine_large_components");
    set_bads_and_goods();
    // The recheck needs a bad count as its argument, hence the count before it; the count after it
    // brings the verdict in line with whatever the recheck changed.
    recheck_failed_locations_laser(BadItems());
    set_bads_and_goods();

    // Only the older path stops on an empty board. dump_pcb_data then returns -1 without
    // publishing, counting or writing anything, though the host has already had its message. A
    // unit board with no rows goes on.
    if (!unit && combinedRows <= 0)
    {
        Log("dump_pcb_data", LOG_EXITING, "%s", "cur_row < 1");
        return false;
    }
    init_next_bad();
    // A whole percentage, rounded down: 7 bad items in 60 rows give 700 / 60 = 11. A board without
    // rows gets 0, which avoids a division by zero.
    older_results_module().With(
        [&](ResultsModuleState& s)
        { s.counters.badShare = combinedRows > 0 ? s.verdict.badItems * 100 / combinedRows : 0; });
    return true;
}

// The board's records and verdict are settled: the board is published (its
// barcode as the clean-up left it, so the drawing of its errors and the
// operator's review show this board); its files' subscriber keeps the value
// for the files.
void PublishSettledBoard()
{
    // The publisher and the outcome are copied out first, so the subscriber is called after the
    // access to the module's state has ended. The outcome holds the counts from before the
    // operator's action, which follows this step in dump_pcb_data.
    const auto [publish, outcome] = older_results_module().With(
        [](ResultsModuleState& s)
        {
            const BoardVerdict& v = s.verdict;
            BoardOutcome o{true, v.badItems, v.passCount, v.failures,
                           VerdictCharacter(s.counters.boardLogMarker, v.badItems)};
            return std::pair<BoardPublisher, BoardOutcome>{s.endOfBoard.publish, o};
        });
    // Empty when draw_results was called without a publisher; the store's barcode is then left as
    // it is.
    if (!publish)
        return;
    // Set before the call, so a subscriber that looks into the store finds the settled barcode
    // there.
    if (ResultsStore* store = TheResultsStore())
        store->SetBarcode(get_current_barcode());
    publish(outcome);
}

} // namespace

void draw_results(int view, int ti)
{
    draw_results(view, ti, nullptr);
}

void draw_results(int view, int ti, const BoardPublisher& publish)
{
    older_results_module().With([&](ResultsModuleState& s) { s.endOfBoard.publish = publish; });
    // Takes the publisher away when draw_results ends, by return or by exception, so it serves
    // this board only and nothing it refers to is used later.
    struct PublishEnds
    {
        ~PublishEnds()
        {
            older_results_module().With([](ResultsModuleState& s)
                                        { s.endOfBoard.publish = nullptr; });
        }
    } publishEnds;
    Stamp("Draw_result start");
    Log("draw_results", LOG_ENTERING, "view = %d, ti = %d", view, ti);
    // With the unit active, SettleRecords takes the store's committed results as the board's rows.
    // Otherwise they must be committed and linked here, before dump_pcb_data marks and counts
    // them.
    if (!UnitActive())
    {
        commit_results();
        link_results_to_locations();
    }
    // Has to come before dump_pcb_data, which asks the same link for the board's date text for the
    // log line and the ticket.
    older_inspection_link().SetBoardDateTimeNow();
    older_inspection_link().CycleTime();
    Stamp("b4 dump_pcb_data");
    dump_pcb_data();
    Stamp("b4  WriteSCIResults");
    WriteSCIResults();
    Stamp("Af WriteSCIResults");
    Log("draw_results", LOG_EXITING, "%s", "");
}

void WriteSCIResults()
{
    // A light type that is not known counts as not type one, so no last-panel file is written for
    // it.
    if (lighting_link().IsLightTypeOne().value_or(false))
        write_last_panel_results();
}

// The save flag starts as true and can only be switched off: by a soft stop with its setting on,
// by too high a share of bad items, or by a continued fiducial failure. Such a board is still
// published, tallied and counted; only the cpk saving and the files are left out.
int dump_pcb_data()
{
    const EndSettings settings = Settings();
    const bool unit = UnitActive();
    bool save = true;
    // Read once, so the steps of this board agree with each other even if a stop is requested
    // while the operator is acting.
    const bool softStop = machine_link().SoftStopRequested();
    if (settings.softStopStopsSaving && softStop)
        save = false;
    if (!SettleRecords(unit))
        return -1;
    PublishSettledBoard();

    DrawWithErrors(softStop);
    const bool handled = ActionOnFailure(settings, softStop);
    set_fast_flag();

    // The clock starts after the operator's action, so the duration reported later does not
    // contain the operator's wait.
    const auto start = kyv::timing::SteadyNow();
    const int share =
        older_results_module().With([](ResultsModuleState& s) { return s.counters.badShare; });
    // A limit of 120 means more than 20 percent: a share of 21 marks the board too bad and stops
    // the saving, a share of 20 does not. Limits up to 101 switch the test off. The share was
    // stored by SettleRecords, before the operator's action.
    if (settings.badPercentageLimit > 101 && share > settings.badPercentageLimit - 100)
    {
        older_results_module().With([](ResultsModuleState& s) { s.counters.tooBad = true; });
        save = false;
    }
    else if (older_inspection_link().FiducialFailContinued())
        save = false;

    // Counted again because the operator may have cleared failures; the panel check, the last bad
    // count and the tallies below use the new figures.
    set_bads_and_goods();
    if (settings.mes)
    {
        const auto [first, last, expected] = older_results_module().With(
            [](ResultsModuleState& s)
            {
                return std::tuple<int, int, int>{s.barcodes.minPanel, s.barcodes.maxPanel,
                                                 s.barcodes.expectedBarcodes};
            });
        check_all_autoplimb_panels(handled ? 1 : 0, first, last, expected, BadItems());
        Log("dump_pcb_data", LOG_NEITHER, "after check autoplimb ch= %d CMnP %d %d Xnbc %d Bad= %d",
            handled ? 1 : 0, first, last, expected, BadItems());
    }
    older_results_module().With([](ResultsModuleState& s)
                                { s.counters.lastBads = s.verdict.badItems; });
    IncrementErrorCounters();
    put_cpk_results();

    if (save && settings.statistics)
    {
        const int period = classifier_results_link().CpkPeriod();
        // Only boards that are saved with statistics on are counted. With a period of 5, the fifth
        // raises the counter to 5, sets it back to 0 and is due; a period of 1 or less makes each
        // such board due.
        const bool due = older_results_module().With(
            [&](ResultsModuleState& s)
            {
                if (++s.counters.cpkBoards < period)
                    return false;
                s.counters.cpkBoards = 0;
                return true;
            });
        if (due)
        {
            Log("dump_pcb_data", LOG_NEITHER, "%s", "Saving cpk results");
            classifier_results_link().SaveCpk();
        }
    }
    // Drawn a second time so the screen follows the results as the operator's action left them.
    DrawWithErrors(softStop);
    const long long space = free_disk_mb();
    older_results_module().With([&](ResultsModuleState& s) { s.counters.diskSpaceMb = space; });
    ConsolePrintf("\n");
    Log("dump_pcb_data", LOG_NEITHER, "about to do messages: save_results= %d, cr= %d",
        save ? 1 : 0, RowCount());

    const int pagePeriod = std::max(older_inspection_link().PagePeriod(), 1);
    older_results_module().With(
        [&](ResultsModuleState& s)
        {
            BoardCounters& c = s.counters;
            // The conditional picks one of the two tallies and the increment applies to that one,
            // so a board counts as failed or passed, not both. The failures decide here, not the
            // bad items.
            ++(s.verdict.failures != 0 ? c.failedBoards : c.passedBoards);
            // Uses the count before it is advanced. Starting from 1 with a page period of 10,
            // boards 1, 11 and 21 each open a page.
            if ((c.boardCount - 1) % pagePeriod == 0)
                ++c.pageCount;
            ++c.boardCount;
        });
    write_slope_report(get_rep_file_number());

    if (save)
        WriteBoardFiles(settings, start);
    else
    {
        // The count has already been advanced and reads 2 after the first board, so the stamps are
        // written after boards 1, 101 and 201.
        if (BoardCount() % 100 == 2)
            write_timestamps("log/auto_timestamp.txt");
        // On a saved board dump_results_data makes this call instead.
        repeatability_link().AppendRrResults();
        Log("dump_pcb_data", LOG_EXITING, "%s", "save_results == false");
    }
    return 0;
}

int dump_results_data()
{
    WriteToRepFileMissgingLop("hello");
    OlderInspectionLink& older = older_inspection_link();
    // An abort ends the call before the report, the programs and the numbering step. The result is
    // 0 as on success, so a caller cannot tell the two apart.
    if (older.AbortState() != 0)
        return 0;
    const EndSettings settings = Settings();
    int logging = 0;
    get_board_options(nullptr, &logging, nullptr);
    ConsolePrintf("About to %s write results to disk\n", logging != 0 ? "" : "NOT");
    repeatability_link().AppendRrResults();
    const int mode = older.InspectionMode();
    const int jointMode = classifier_results_link().JointMvcMode();
    // When called from dump_pcb_data the count is already one ahead: it reads 2 for the first
    // board, which the tests below allow for by using 2.
    const int boards = BoardCount();

    if (logging != 0)
    {
        auto_rotate_report();
        if (mode != kThreeDOnly)
        {
            if (boards % 100 == 2)
                write_timestamps("log/auto_timestamp.txt");
            if (settings.statistics && settings.compressedOptions != 0 &&
                boards % settings.compressedPeriod == 0)
                append_compressed_results();
            check_recurring_errors(0);
        }
    }
    if (settings.statistics)
        older.SavePyramidReport(boards);
    // The closing depends on bits 1 and 2 or on a joint mode from 1 to 3 with saving on. The
    // records of bit 4 are independent of that and come after the closing.
    if ((settings.jointOptions & 3) != 0 ||
        (jointMode >= 1 && jointMode <= 3 && classifier_results_link().JointSaving()))
        classifier_results_link().CloseJointFile();
    if ((settings.jointOptions & 4) != 0)
        classifier_results_link().WriteJointRecords();

    // The site's programs, by argument list ("stty raw" of the older command
    // line has nothing to do here).
    const int report = get_rep_file_number();
    const int pages =
        older_results_module().With([](ResultsModuleState& s) { return s.counters.pageCount; });
    const int pagePeriod = std::max(older.PagePeriod(), 1);
    for (const char* program : {"output_proc", "output_proc2", "paste_proc"})
        AllowShellProgram(program);
    if ((settings.outputLevel & 4) != 0 && boards % settings.periods[0] == 0)
        run_shell_command("output_proc -s");
    if ((settings.outputLevel & 8) != 0 && boards % settings.periods[1] == 0)
        run_shell_command(FormatText("output_proc2 %d", report).c_str());
    // Subtracting 2 takes off the start at 1 and the advance already made, so the test holds just
    // on the board that opened a page. With a page period of 10 those are counts 2, 12 and 22;
    // with a program period of 3 and pages counted from 0, the program first runs at 22.
    if ((settings.outputLevel & 16) != 0 && pages % settings.periods[2] == 0 &&
        (boards - 2) % pagePeriod == 0)
        run_shell_command(FormatText("paste_proc %d", report).c_str());

    // Advanced last, so the report and the programs above all work with the number from before the
    // step.
    older_results_module().With([](ResultsModuleState& s) { ++s.numbering.counter; });
    return 0;
}
