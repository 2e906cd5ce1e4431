/*
 * Puts a record's two offsets on the board's axes, exchanging them when its orientation is a
 * quarter turn.
 */
#include "engine/results/legacy/module/BoardAxisOffsets.h"

#include "engine/results/legacy/module/RecordFields.h"

namespace kyv::results
{

bool InspectedOnQuarterTurn(int degrees)
{
    // Into 0 .. 359 without overflow for any int.
    const int turn = (degrees % 360 + 360) % 360;
    // Odd quarters count: 87 gives 92 / 90 = 1, true; 358 gives 363 / 90 = 4, false.
    return (turn + 5) / 90 % 2 != 0;
}

BoardAxisOffsets BoardAxisOffsetsOf(const ResultRecord& record)
{
    const int ends = IntOf(record, OlderColumn::TopOffset);
    const int across = IntOf(record, OlderColumn::EndOffset);
    if (InspectedOnQuarterTurn(IntOf(record, OlderColumn::Orientation)))
        return {across, ends};
    return {ends, across};
}

} // namespace kyv::results
