#pragma once
// The engineering window's caption module: the one engine question it asks
// (the window's own captions and tool tips come with later work).

namespace gui::resEngineer
{

// True when the engine says the loaded board can be inspected.
bool GetBoardReadyForInspection();

} // namespace gui::resEngineer
