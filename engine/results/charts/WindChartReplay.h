#pragma once
// The animated replay of saved board reports: board after board, the report
// "rep/zqx%03d.rep" is read back into the results and its offset scatter
// drawn over the board map, about two boards a second.

#include <functional>
#include <string>

namespace kyv::results
{

// The steps of one replay pass, so that the numbering rules stand apart from
// the files and the display.
struct ReplaySteps
{
    // Reads report n back; false when there is none.
    std::function<bool(int)> read;
    // Draws the report just read.
    std::function<void(int)> draw;
    // A stop request is pending (asked without waiting).
    std::function<bool()> stopRequested;
    // The pause between two boards.
    std::function<void()> pause;
};

// Shows `count` reports from number `first` on, numbers wrapping from
// `maximum` to 1. A number without a report is passed over; a whole round of
// numbers without one ends the pass. A stop request ends it after the board
// being drawn. 1 when a stop request ended it, else 0.
int ReplayReports(int first, int count, int maximum, const ReplaySteps& steps);

// "rep/zqx%03d.rep".
std::string ReplayReportPath(int number);

} // namespace kyv::results

// One pass of the replay on the engine's display, the board map drawn in
// `displayMode`: 1 when a stop request ended it, else 0.
int animate_wind_chart(int first, int count, int displayMode);
