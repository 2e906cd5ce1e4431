#pragma once
// The SOIC correlation search's lines in the general log.

#include "engine/frame/log/Logger.h"

inline constexpr kyv::log::Logger kSoicLog("inspection", LOG_LEVEL_GENERAL);
