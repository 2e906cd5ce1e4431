#pragma once
// How an inspection run of the unit ended: a run that completed, one that
// was aborted while it ran, and one that never ran (no board, no plan, a plan
// without points, a camera speed it had to change, an acquisition that did
// not start). The board's panel loop reads the last two alike: the board was
// not inspected.

namespace kyv::inspection
{

enum class RunOutcome
{
    Completed,
    Aborted,
    NotRun,
};

// The outcome of several runs of one panel: the worst of them.
constexpr RunOutcome Worse(RunOutcome a, RunOutcome b)
{
    return a > b ? a : b;
}

} // namespace kyv::inspection
