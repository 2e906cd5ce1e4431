#include "engine/results/legacy/BoardResultsBuffer.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"

#include <string>

namespace
{

std::string WithoutExtension(const char* fileName)
{
    std::string name = fileName != nullptr ? fileName : "";
    const std::string::size_type dot = name.rfind('.');
    const std::string::size_type folder = name.find_last_of("/\\");
    if (dot != std::string::npos && (folder == std::string::npos || dot > folder))
        name.erase(dot);
    return name;
}

} // namespace

void clear_results_buffer()
{
    LogMessage("clear_results_buffer", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, "%s", "");
    if (ResultsStore* store = TheResultsStore())
        store->Clear();
    reset_results_store_for_board();
    LogMessage("clear_results_buffer", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "%s", "");
}

int reset_results_store_for_board()
{
    ResultsStore* store = TheResultsStore();
    if (store == nullptr)
        return 0;
    store->Clear();
    store->SetBoardName(WithoutExtension(get_view_file_name()));
    store->SetReportNumber(results_link().ReportFileNumber().value_or(-1));
    return 0;
}
