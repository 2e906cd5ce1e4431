/*
 * Keeps a separate slot for each of the three links, so one owner can install its side without the
 * others; the default inspection logs a message and returns no status.
 */
#include "engine/machineio/links/BoardCycleLinks.h"

#include "engine/frame/legacy/OlderLog.h"

namespace
{

// The slots are constinit, so they are ready before any dynamic initialiser runs, whatever the
// order of the source files.
constinit LinkSlot<BoardInspectionRunLink> inspectionRunSlot;
constinit LinkSlot<BoardResultsLink> resultsSlot;
constinit LinkSlot<RingLightingLink> ringLightingSlot;

} // namespace

std::optional<int> BoardInspectionRunLink::InspectBoard()
{
    log_printf("inspect_board: the board inspection run is not available");
    return std::nullopt;
}

BoardInspectionRunLink& board_inspection_run_link()
{
    return inspectionRunSlot.Get();
}

LinkInstallation<BoardInspectionRunLink>
install_board_inspection_run_link(BoardInspectionRunLink& link)
{
    return inspectionRunSlot.Install(link);
}

BoardResultsLink& board_results_link()
{
    return resultsSlot.Get();
}

LinkInstallation<BoardResultsLink> install_board_results_link(BoardResultsLink& link)
{
    return resultsSlot.Install(link);
}

RingLightingLink& ring_lighting_link()
{
    return ringLightingSlot.Get();
}

LinkInstallation<RingLightingLink> install_ring_lighting_link(RingLightingLink& link)
{
    return ringLightingSlot.Install(link);
}
