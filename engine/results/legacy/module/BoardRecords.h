#pragma once
// The records a board's files are written from: the published board
// result's once the end of the board has published it, else the store's
// committed records (a report written on its own).

#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"

namespace kyv::results
{

inline std::vector<ResultRecord> BoardRecordsForFiles()
{
    const BoardResultPtr settled =
        older_results_module().With([](ResultsModuleState& s) { return s.endOfBoard.settled; });
    return settled != nullptr ? settled->Records() : CommittedRecords();
}

} // namespace kyv::results
