#pragma once
// The feature finder's lines in the general log: category "inspection",
// level 2, each under the CFeature function that writes it.

#include "engine/frame/log/Logger.h"

inline constexpr kyv::log::Logger kFeatureLog("inspection", LOG_LEVEL_GENERAL);
