/*
 * Resets the results state under its lock and builds the engine's one module on first call.
 */
#include "engine/results/legacy/module/ResultsModule.h"

namespace kyv::results
{

void ResultsModule::Reset()
{
    std::lock_guard lock(mutex_);
    state_ = ResultsModuleState{};
}

} // namespace kyv::results

kyv::results::ResultsModule& older_results_module()
{
    static kyv::results::ResultsModule module;
    return module;
}
