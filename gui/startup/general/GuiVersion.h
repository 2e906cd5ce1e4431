#pragma once
// The version of the engine this GUI was built for: the start-up compares
// the engine's with it, and the splash and the version window show it.

namespace gui::MainMod
{

inline constexpr const char* kGuiVersion = "3.1.6.02.KRV";

} // namespace gui::MainMod
