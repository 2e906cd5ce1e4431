#pragma once
// The records a board's files and GEM report are written from: the records of
// the board result handed to their subscriber (BoardResultForOutputs) once
// the end of the board has published it, else the store's committed records
// (a report written on its own, a board without a settled verdict, the
// store after the operator's action).

#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"

namespace kyv::results
{

inline std::vector<ResultRecord> SettledBoardRecords()
{
    const BoardResultPtr settled =
        older_results_module().With([](ResultsModuleState& s) { return s.endOfBoard.settled; });
    return settled != nullptr ? settled->Records() : CommittedRecords();
}

} // namespace kyv::results
