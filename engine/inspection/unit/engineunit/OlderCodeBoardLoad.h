#pragma once
// The older code's board description: a placement file read as a board
// description apart from the unit's own board. It is a second reading of the
// file the older road has just read, so it changes nothing the unit's load
// or the older code owns: no progress for the GUI, none of the unit's flags,
// no type added to or saved in the component library, and the library's
// current type as it was. It logs into the unit's log and measures with the
// engine's scales.

#include <memory>
#include <string>

class BoardInfo;

// cadPath + ".plx" (a rooted path without extension); none when it does not
// load.
std::shared_ptr<const BoardInfo> LoadOlderCodeBoardDescription(const std::string& cadPath);
