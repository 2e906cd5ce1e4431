#pragma once
// The board scan's trace: lines of the general log under the writing
// function's name, category "inspection", level 2.

#include "engine/frame/log/Log.h"

#define SCAN_LOG(function, ...)                                                                    \
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER, __VA_ARGS__)
#define SCAN_ENTER(function, ...)                                                                  \
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, __VA_ARGS__)
#define SCAN_EXIT(function, ...)                                                                   \
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, __VA_ARGS__)

// Appends one line to "log/errors.log" (the operator's error history).
void append_errors_log(const char* line);
