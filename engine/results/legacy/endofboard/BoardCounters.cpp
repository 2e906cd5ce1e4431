/*
 * Keeps the board counters and the pass or fail state of the current board, and offers them to the
 * screens and to other modules. The functions work on the module's shared state, where the bad
 * item count and the board log marker are set together when a board is marked bad or forced to
 * pass. The fast flag is derived from that count, so set_fast_flag has to run after the verdict is
 * settled. Preparing the results store is the one step here whose failure is treated as fatal.
 */
#include "engine/results/legacy/endofboard/BoardCounters.h"

#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/CrashLog.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/StoreEntries.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/links/OlderInspectionLink.h"

using namespace kyv::results;

int get_board_count()
{
    return older_results_module().With([](ResultsModuleState& s) { return s.counters.boardCount; });
}

std::string format_board_error_line()
{
    // The count starts at 1 after a reset, so the text shows one less: a count of 13 with two
    // failed boards reads "   12,    2 Errors".
    const auto [count, failed] = older_results_module().With(
        [](ResultsModuleState& s) {
            return std::pair<int, int>{s.counters.boardCount, s.counters.failedBoards};
        });
    if (failed > 1)
        return FormatText("%5d,  %3d Errors", count - 1, failed);
    if (failed == 1)
        return FormatText("%5d,    1 Error ", count - 1);
    return FormatText("%5d              ", count - 1);
}

void reset_board_count()
{
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            // A held count survives this reset, whereas reset_board_counters ignores the hold.
            if (!s.counters.holdBoardCount)
                s.counters.boardCount = 1;
        });
}

void reset_board_counters()
{
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            s.counters.boardCount = 1;
            s.counters.failedBoards = 0;
            s.numbering.counter = 0;
        });
    // The refreshes follow the state change so that the screens pick up the cleared counters.
    refresh_status_line();
    refresh_user_screen();
}

void mark_board_bad()
{
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            // This sets the count to 1 rather than adding to it, so an earlier higher count is
            // lost.
            s.verdict.badItems = 1;
            // A pass the operator forced earlier on this board no longer holds.
            s.verdict.forcePass = false;
            // Marker 0 stands for a bad board and 1 for a forced pass; board_marked_bad goes by
            // this marker, not by the item count.
            s.counters.boardLogMarker = 0;
        });
}

void force_board_pass()
{
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            s.verdict.badItems = 0;
            s.counters.boardLogMarker = 1;
        });
}

bool board_marked_bad()
{
    return older_results_module().With([](ResultsModuleState& s)
                                       { return s.counters.boardLogMarker == 0; });
}

void set_fast_flag()
{
    older_results_module().With(
        [&](ResultsModuleState& s)
        {
            const int sticky = s.counters.stickyFast;
            const int bads = s.verdict.badItems;
            // A sticky value of 3 is dropped to 0 for a board without bad items and stays 3
            // otherwise. Other sticky values are copied whatever the verdict.
            s.counters.fastFlag = sticky == 3 && bads == 0 ? 0 : sticky;
            LogMessage("set_fast_flag", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                       "fast flag = %d, sticky_fast = %d, Bads = %d", s.counters.fastFlag, sticky,
                       bads);
        });
}

void finish_board()
{
    const auto [sticky, fast, lastBads, inAof] = older_results_module().With(
        [](ResultsModuleState& s)
        {
            return std::tuple<int, int, int, bool>{s.counters.stickyFast, s.counters.fastFlag,
                                                   s.counters.lastBads,
                                                   s.counters.inActionOnFailure};
        });
    LogMessage("finish_board", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "Sticky_fast = %d Fast= %d last_bads= %d  InAOF= %d", sticky, fast, lastBads,
               inAof ? 1 : 0);
    // In this sticky mode a failure still being handled leaves the screen as it is, with neither
    // clearing nor refresh.
    if (sticky == 3 && inAof && lastBads != 0)
        return;
    if (error_image_settings().saveMode < 2)
        clear_screen();
    refresh_screen();
}

long long get_disk_space_available()
{
    // Returns the stored figure without querying the disk, so it is as old as its last update.
    return older_results_module().With([](ResultsModuleState& s)
                                       { return s.counters.diskSpaceMb; });
}

int get_dump_duration()
{
    return older_results_module().With([](ResultsModuleState& s)
                                       { return s.counters.dumpDurationMs; });
}

int init_results_buffers()
{
    ResultsStore* store = TheResultsStore();
    if (store != nullptr && init_results_store(*store, older_config().maxComponents))
        return 0;
    LogMessage("init_results_buffers", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "the results store could not be prepared for %d locations",
               older_config().maxComponents);
    // The crash log is written before the fatal error handler is called, so the record exists even
    // if that call does not return.
    WriteCrashLog(__FILE__, __LINE__);
    HandleFatalError(true);
    return -1;
}
