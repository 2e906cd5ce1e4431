/*
 * Logs that a feature is not available once per flag: the atomic exchange lets just one of several
 * simultaneous callers see false.
 */
#include "engine/results/ResultsLog.h"

namespace kyv::results
{

void LogNotAvailableOnce(std::atomic<bool>& logged, const char* function, const char* what)
{
    if (!logged.exchange(true))
        kResultsLog.Line(function, "%s not available", what);
}

} // namespace kyv::results
