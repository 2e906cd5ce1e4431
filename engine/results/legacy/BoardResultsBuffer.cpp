#include "engine/results/legacy/BoardResultsBuffer.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/results/ResultsStore.h"

void clear_results_buffer()
{
    LogMessage("clear_results_buffer", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, "%s", "");
    reset_results_store_for_board();
    LogMessage("clear_results_buffer", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "%s", "");
}

int reset_results_store_for_board()
{
    ResultsStore* store = TheResultsStore();
    if (store == nullptr)
        return 0;
    store->Clear();
    const char* viewFile = get_view_file_name();
    store->SetBoardName(StripExtension(viewFile != nullptr ? viewFile : ""));
    store->SetReportNumber(results_link().ReportFileNumber().value_or(-1));
    return 0;
}
