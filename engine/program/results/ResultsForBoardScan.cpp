/*
 * Connects the board scan to the older results module, the event actions and the GEM link. Before
 * a board the scan clears the buffer and sets the header; during it, it polls counts, limits and
 * host requests; DrawResults closes the board by settling the verdict and publishing the outcome.
 * Counts are read from the module handed in, while most other calls reach engine-wide state.
 */
#include "engine/program/results/ResultsForBoardScan.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/inspection/InspectionUnitAccess.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/paste/InspectionReportSettings.h"
#include "engine/results/board/BoardResultPublisher.h"
#include "engine/results/events/EventActions.h"
#include "engine/results/gem/GemLink.h"
#include "engine/results/gem/GemLotFile.h"
#include "engine/results/hosts/HostLink.h"
#include "engine/results/legacy/BoardResultsBuffer.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"
#include "engine/results/legacy/endofboard/EndOfBoard.h"
#include "engine/results/legacy/endofboard/OlderResultsServices.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "engine/results/legacy/verdict/Criteria.h"

using kyv::results::ResultsModuleState;

std::optional<std::string> ResultsForBoardScan::CurrentBarcode()
{
    // The barcode is copied out, so later changes to the module's state do not reach the caller.
    // An empty barcode still comes back as a value.
    return services_.module.With([](ResultsModuleState& s) { return s.barcodes.current; });
}

std::optional<int> ResultsForBoardScan::EventHasOccurred(int event)
{
    return send_engine_event(event);
}

void ResultsForBoardScan::MarkBoardBad()
{
    mark_board_bad();
}

int ResultsForBoardScan::CheckAutoplimbBarcodes()
{
    return check_autoplimb_barcodes();
}

std::optional<int> ResultsForBoardScan::ValidateBoard(int)
{
    // The leading :: is needed because this method hides the free function of the same name. The
    // mode argument is not used.
    return ::ValidateBoard();
}

void ResultsForBoardScan::LoadCriticalErrors()
{
    load_criteria_file();
}

void ResultsForBoardScan::ClearResultBuffer()
{
    clear_results_buffer();
}

void ResultsForBoardScan::SetResultHeader(const std::string& text)
{
    set_result_header(text);
}

void ResultsForBoardScan::ResetResultView()
{
    res_view_init(0, 0);
}

void ResultsForBoardScan::SetFilenameForInspectionReports()
{
    load_inspection_report_settings();
}

void ResultsForBoardScan::DrawResults(int view)
{
    const ResultsStore* store = services_.store != nullptr ? services_.store : TheResultsStore();
    bool published = false;
    const auto publish = [&](const kyv::results::BoardOutcome& outcome)
    {
        // The store is looked up again because this runs later, from inside draw_results, when the
        // engine's store may no longer be the one found above. If it is gone, published stays
        // false.
        const ResultsStore* now = services_.store != nullptr ? services_.store : TheResultsStore();
        if (now == nullptr || published)
            return;
        // Set before publishing, so a second call, even one made from within PublishFrom, returns
        // without publishing again.
        published = true;
        const InspectionUnit* unit = GetInspectionUnit();
        services_.publisher.PublishFrom(
            *now, services_.summary, unit != nullptr ? unit->SharedBoardInfo() : nullptr, outcome);
    };
    if (store == nullptr)
    {
        // Without a store the method ends here, before draw_results is called.
        LogMessage("draw_results", "results", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s",
                   "no results store: no board result published");
        return;
    }
    draw_results(view, 0, publish);
    // A board that ended before its verdict was settled is published as it
    // stands.
    if (!published)
        publish({});
}

bool ResultsForBoardScan::TooManyFailures()
{
    return too_many_failures();
}

int ResultsForBoardScan::BadCount()
{
    return services_.module.With([](ResultsModuleState& s) { return s.verdict.badItems; });
}

int ResultsForBoardScan::DisplaySpeedSetting()
{
    return services_.module.With([](ResultsModuleState& s) { return s.counters.stickyFast; });
}

bool ResultsForBoardScan::BoardMarkedBad()
{
    return board_marked_bad();
}

void ResultsForBoardScan::ResetBoardCount()
{
    reset_board_count();
}

namespace
{
// "ProcessingStarted" waits this long at most.
constexpr int kGemEventTimeoutMs = 2000;
} // namespace

void ResultsForBoardScan::DumpGemData()
{
    dump_gem_data();
}

void ResultsForBoardScan::SendGemEvent(int event, const std::string& text)
{
    gem_send_text(event, text, kGemEventTimeoutMs);
}

void ResultsForBoardScan::ClearGemCommandFlags()
{
    clear_gem_command_flags();
}

bool ResultsForBoardScan::HostControlActive()
{
    // Needs both the link up and the setting on; either one missing turns host stops off.
    return gem_link_up() && older_config().remoteHostControl != 0;
}

bool ResultsForBoardScan::HostStopRequested()
{
    // Either request is enough, but both are ignored while host control is inactive.
    if (!HostControlActive() || (gem_abort_requested() == 0 && gem_stop_requested() == 0))
        return false;
    // A stop and an abort are answered with the same text, sent with a timeout of 0 where
    // SendGemEvent allows 2000 ms.
    gem_send_text(kGemKindAbort, "ABORT", 0);
    return true;
}
