#pragma once
// The transistor inspection's log lines.

#include "engine/frame/log/Logger.h"

inline constexpr kyv::log::Logger kTransistorLog("inspection", LOG_LEVEL_GENERAL);
