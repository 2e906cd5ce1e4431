#pragma once
// A record's X and Y offsets on the board's axes, as every reader of offsets
// in microns takes them.

class ResultRecord;

namespace kyv::results
{

// Hundredths of a picture column (x) and of a picture row or scan line (y),
// before any scale.
struct BoardAxisOffsets
{
    int x = 0;
    int y = 0;
};

// Whether a component at `degrees` is inspected on a quarter turn: its
// measurement's end offsets then run along the picture's rows and its offset
// across along its columns. The inspection takes the quarter a part lies
// on: within 5 degrees of a multiple of 90 the nearest, otherwise the one
// below, which the picture is turned back to (87 and 92 are 90, 30 and 60
// are 0, 300 is 270).
bool InspectedOnQuarterTurn(int degrees);

// Integer 5 (the first end offset) and integer 7 (the offset across) of a
// record, on the board's axes. A component of the older road keeps them on
// its own axes, which at a quarter turn are the picture's exchanged: there
// integer 7 is the X offset and integer 5 the Y offset. Both stay picture
// directions at every turn, so no sign changes. A record without a turn
// (the inspection unit's deposits, a report read back) is taken as it is.
BoardAxisOffsets BoardAxisOffsetsOf(const ::ResultRecord& record);

} // namespace kyv::results
