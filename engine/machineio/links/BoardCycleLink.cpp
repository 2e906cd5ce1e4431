/*
 * Keeps the one slot through which the board cycle link is installed and reached; the default
 * inspection logs a message and returns no status.
 */
#include "engine/machineio/links/BoardCycleLink.h"

#include "engine/frame/legacy/OlderLog.h"

namespace
{

constinit LinkSlot<BoardCycleLink> boardCycleSlot;

} // namespace

std::optional<int> BoardCycleLink::InspectBoard()
{
    log_printf("inspect_board: the board inspection run is not available");
    return std::nullopt;
}

BoardCycleLink& board_cycle_link()
{
    return boardCycleSlot.Get();
}

LinkInstallation<BoardCycleLink> install_board_cycle_link(BoardCycleLink& link)
{
    return boardCycleSlot.Install(link);
}
