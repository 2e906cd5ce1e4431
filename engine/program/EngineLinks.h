#pragma once
// The one place where the engine program connects its subsystems: every
// link and factory that a lower library declares and a landed higher library
// provides is installed here, at start, before the first client call. Tests
// install the same set (and may replace single links afterwards).

namespace kyv::results
{
class BoardResultPublisher;
}

// The engine's board results: the results store publishes each board's
// result here at the board's end. Readers subscribe at start-up (before the
// first board); the older result seams installed here read the last one.
kyv::results::BoardResultPublisher& engine_board_results();

// Installs every link and factory the built subsystems provide.
void InstallEngineLinks();
// Restores every link and factory installed here to its default.
void RemoveEngineLinks();
