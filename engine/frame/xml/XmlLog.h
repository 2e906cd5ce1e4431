#pragma once
// The XML code's lines in the general log.

#include "engine/frame/log/Logger.h"

inline constexpr kyv::log::Logger kXmlLog("XML", LOG_LEVEL_GENERAL);
