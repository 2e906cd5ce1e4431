#pragma once
// The board a board's outputs after its end (files, GEM report, MES and
// host links) are written from: the board result handed to their subscriber
// (BoardResultForOutputs) once the end of the board has published it, else
// the store and the results module (a report written on its own, a board
// without a settled verdict, the store after the operator's action).

#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"

namespace kyv::results
{

inline BoardResultPtr SettledBoard()
{
    return older_results_module().With([](ResultsModuleState& s) { return s.endOfBoard.settled; });
}

inline std::vector<ResultRecord> SettledBoardRecords()
{
    const BoardResultPtr settled = SettledBoard();
    return settled != nullptr ? settled->Records() : CommittedRecords();
}

// The settled board's barcode, else the results module's current one.
inline std::string SettledBoardBarcode()
{
    const BoardResultPtr settled = SettledBoard();
    return settled != nullptr ? settled->Identity().barcode : get_current_barcode();
}

} // namespace kyv::results
