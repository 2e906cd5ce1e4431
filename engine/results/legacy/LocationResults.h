#pragma once
// Location results as the reports and the bus read them from the engine's
// results store: a record's offsets in whole microns, and the lists of an
// inspect-all run. Both read the committed records under the store's lock,
// so they may run while an inspection adds records.

#include "engine/frame/control/InspectAllResults.h"

class ResultRecord;

namespace kyv::results
{
class LatestBoardResult;
}

// The X and Y offsets of a record in whole microns, on the board's axes.
// The raw X and Y are integers 5 and 7, exchanged for a component inspected
// on a quarter turn (kyv::results::BoardAxisOffsetsOf). X: the raw X
// (hundredths of a pixel) through the X pixel scale, + 0.5, truncated, / 100.
// Y: the raw Y through the scan-line scale, truncated, while the inspection
// unit is active; otherwise through the Y pixel scale, + 0.5, truncated,
// negated (the camera's rows run down the board); then / 100. Before the
// machine's scales are read (no scales file yet) there is nothing to convert
// with: both are 0, and that is logged once.
void result_offsets_microns(const ResultRecord& record, int& x, int& y);
// The same for committed record `index` of the engine's store; an index
// outside the committed records (or no store) gives 0 for both.
void result_offsets_microns(int& x, int& y, int index);

// Appends one entry per committed record of the engine's store, in store
// order, to each of the eight lists: height (integer 24), area (integer 4),
// volume (integer 25), the offsets in microns, the location's name and
// device type (empty without a location) and text 2. A record whose error
// flags are set and whose device type begins with "l" is left out. Without
// a store the lists are left as they are.
void get_inspect_all_results(InspectAllResults& lists);
// The same lists of the board that ended last, as it was published
// (lastBoard), while the engine's store still holds exactly its records;
// otherwise (no board ended yet, a board in progress, the store changed
// since, by an operator's edit or the next board) the store's as above.
void get_inspect_all_results(const kyv::results::LatestBoardResult& lastBoard,
                             InspectAllResults& lists);
