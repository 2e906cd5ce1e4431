#pragma once
// The conveyor's automatic width adjustment following the board program: the
// board's width read from the "W" line of its placement file, and the timed
// moves that make the controller set that width.

#include <QString>

#include <optional>

namespace gui::General
{

// The width of one line of a placement file: nothing when the line (trimmed)
// does not start with "W" or "w"; otherwise the number that follows (up to
// the first character that is not part of a decimal number, 0 when there is
// none) divided by 1000 ("W 254000" gives 254, "Width 100" gives 0).
std::optional<double> PlxWidthOfLine(const QString& line);

// The width of a board program in millimetres, from the first "W" line of
// installRoot + "cad/" + board + ".plx"; 0 for a board name that is not a
// plain file name, a file that cannot be read or a line over the reader's
// limit.
double ReadPlxBoardWidth(const QString& board);

// Reads the board's width into plxBoardWidth and, when it lies inside the
// conveyor's limits, moves the conveyor to it; outside them a notice says
// the width stays.
void SetConveyorWidthFromBoard(const QString& board);

// The controller's sequence for a width (only while awaPlxControlEnabled):
// "Enable AWA" on, 6000 ms, the width, 500 ms, the width again, 500 ms,
// plxBoardWidth set to 0 and "Move AWA" pulsed, 500 ms, then the width page
// watches the move. Runs on the timer service; false (nothing done) while
// an earlier call's sequence still runs.
bool VerifyAWAPLXCtrlAndMove(double width);

} // namespace gui::General
