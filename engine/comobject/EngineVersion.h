#pragma once
// The engine's version text, which the GUI compares with the one it was
// built for: the older code's.

#include "engine/frame/legacy/config/OlderCodeServices.h"

inline constexpr const char* kEngineVersionText = kOlderCodeVersionText;
