#pragma once
// The switch of the GUI trace, apart from the other globals so that every
// traced procedure can test it without pulling in the engine interfaces.

namespace gui
{

// True while the engine's general log level has the GUI bit (4) set, or the
// "General Log" preference is ticked.
extern bool traceEnabled;

} // namespace gui
