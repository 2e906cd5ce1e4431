#pragma once
// The older results module's state as one object with its own lock. The
// board's worker writes it at the end of each board while bus requests read
// or set parts of it (counters, barcode, options), so every access goes
// through With(): the function runs under the lock and must not call back
// into the module (the plain functions take what they need, release the
// lock, then write files or ask other subsystems).
//
// The engine has one module (older_results_module()); the plain functions of
// the older code work on it, and the engine program hands it to new code in
// its services objects.

#include "engine/results/legacy/module/ResultsModuleState.h"

#include <mutex>

namespace kyv::results
{

class ResultsModule
{
public:
    template <class F> decltype(auto) With(F&& f)
    {
        std::lock_guard lock(mutex_);
        return f(state_);
    }

    // Everything back to its start-up value (tests, a new engine).
    void Reset();

private:
    std::mutex mutex_;
    ResultsModuleState state_;
};

} // namespace kyv::results

// The engine's one results module.
kyv::results::ResultsModule& older_results_module();
