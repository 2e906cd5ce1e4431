/*
 * Joins the results code with the machine side and the engine in both directions. Requests for
 * counts, dumps and logging go to the older results functions, while the results code's question
 * about auto running goes to the OPTO22 code. The methods store nothing themselves, so two calls
 * in a row may give different answers.
 */
#include "engine/program/ResultsForMachine.h"

#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"
#include "engine/results/legacy/barcodes/PanelTallies.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"
#include "engine/results/legacy/endofboard/EndOfBoard.h"
#include "engine/results/legacy/endofboard/OlderResultsServices.h"
#include "engine/results/legacy/verdict/BoardLimits.h"

int BoardResultsForOpto22::BadItems()
{
    return get_bad_count();
}

void BoardResultsForOpto22::DumpResultsData()
{
    dump_results_data();
}

std::optional<int> BoardCountForMachine::BoardCount()
{
    return get_board_count();
}

void BoardCountForMachine::SetResultsWritingMode(int mode)
{
    set_results_logging(mode);
}

std::optional<bool> BoardRequestsForEngine::OffsetReportUnitRun()
{
    return inspection_unit_link().IsInspectionUnitActive();
}

void BoardRequestsForEngine::SetResultsDump(bool on)
{
    set_results_dump(on);
}

bool MachineForResults::AutoRunInputOn()
{
    // The input arrives as a number, and any nonzero value, such as 1 or -1, counts as on.
    return opto_runningonauto() != 0;
}

bool MachineForResults::BoardInspectedNormally()
{
    return board_inspected_normally();
}
