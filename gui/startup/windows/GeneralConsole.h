#pragma once
// The procedures of the module General that move the engine's console lines
// between the console window and the engineer window's list.

namespace gui::General
{

// Moves the engine's console lines into the console window (shown owned by
// the engineer window), and back into the engineer window's list.
void ShowConsoleWindow();
void ShowConsoleOutputBox();

} // namespace gui::General
