/*
 * Resets the module's counters, the panel tallies and the results store, then labels the store for
 * the coming board. clear_results_buffer does the whole reset and ends in
 * reset_results_store_for_board, which can also be called alone and then leaves the counters and
 * tallies untouched.
 */
#include "engine/results/legacy/BoardResultsBuffer.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/barcodes/PanelTallies.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"

using namespace kyv::results;

void clear_results_buffer()
{
    LogMessage("clear_results_buffer", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, "%s", "");
    older_results_module().With(
        [](ResultsModuleState& s)
        {
            s.verdict.failures = 0;
            s.locations.rowCount = 0;
            s.locations.combinedStart = 0;
            s.locations.combinedEnd = 0;
            s.endOfBoard.settled = nullptr;
        });
    if (ResultsStore* store = TheResultsStore())
        store->Clear();
    clear_panel_tallies();
    reset_results_store_for_board();
    LogMessage("clear_results_buffer", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "%s", "");
}

int reset_results_store_for_board()
{
    ResultsStore* store = TheResultsStore();
    // Having no store is not an error: the result is 0, the same as after a reset.
    if (store == nullptr)
        return 0;
    // Clears for itself because it may be called alone; after clear_results_buffer this is a
    // second clearing.
    store->Clear();
    const char* viewFile = get_view_file_name();
    store->SetBoardName(StripExtension(viewFile != nullptr ? viewFile : ""));
    store->SetBarcode(get_current_barcode());
    store->SetReportNumber(get_rep_file_number());
    return 0;
}
