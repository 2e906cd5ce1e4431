/*
 * Keeps the latest settled board result in the module's state; a null or unsettled one leaves the
 * kept result in place.
 */
#include "engine/results/legacy/module/BoardResultForOutputs.h"

#include "engine/results/legacy/module/ResultsModule.h"

namespace kyv::results
{

void BoardResultForOutputs::OnBoardResult(const BoardResultPtr& result)
{
    if (result == nullptr || !result->Outcome().settled)
        return;
    older_results_module().With([&](ResultsModuleState& s) { s.endOfBoard.settled = result; });
}

} // namespace kyv::results
