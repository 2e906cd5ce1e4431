#pragma once
// The engine's version text, which the GUI compares with the one it was
// built for.

inline constexpr const char* kEngineVersionText = "3.1.6.02.KRV";
