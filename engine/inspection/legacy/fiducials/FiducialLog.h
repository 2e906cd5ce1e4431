#pragma once
// The location's trace lines: the general log under the function's own name,
// category "inspection", level 2.

#include "engine/frame/log/Log.h"

#define FID_LOG(function, ...)                                                                     \
    LogMessage(function, "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER, __VA_ARGS__)
