#pragma once
// The results library's logger (category "results"), and a line logged once
// per process for a feature that is switched off.

#include "engine/frame/log/Logger.h"

#include <atomic>

namespace kyv::results
{

inline constexpr kyv::log::Logger kResultsLog("results", LOG_LEVEL_GENERAL);

// "<what> not available", the first time `logged` is passed.
void LogNotAvailableOnce(std::atomic<bool>& logged, const char* function, const char* what);

} // namespace kyv::results

// "<what> not available" once per call site.
#define KYV_RESULTS_OFF_ONCE(what)                                                                 \
    do                                                                                             \
    {                                                                                              \
        static std::atomic<bool> kyvOffLogged{false};                                              \
        ::kyv::results::LogNotAvailableOnce(kyvOffLogged, __func__, what);                         \
    } while (false)
