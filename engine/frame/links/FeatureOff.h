#pragma once
// One log line, the first time in the process, for a seam that answers with
// its feature switched off: KYV_FEATURE_OFF("board scan", "inspection",
// "barcode text") logs "barcode text not available: switched off" once per
// place it stands.

#include "engine/frame/log/Log.h"

#include <atomic>

inline void LogFeatureOff(std::atomic<bool>& logged, const char* function, const char* category,
                          const char* what)
{
    if (!logged.exchange(true))
        LogMessage(function, category, LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "%s not available: switched off", what);
}

#define KYV_FEATURE_OFF(function, category, what)                                                  \
    do                                                                                             \
    {                                                                                              \
        static std::atomic<bool> logged{false};                                                    \
        LogFeatureOff(logged, function, category, what);                                           \
    } while (false)
