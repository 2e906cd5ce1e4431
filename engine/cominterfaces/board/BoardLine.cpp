// The IBoard methods that act on the line: the review hold, the block on
// loading boards and the board-ready question.

#include "engine/cominterfaces/board/CIBoard.h"

#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "engine/machineio/plc/SignalValues.h"
#include "engine/machineio/status/MachineBusyState.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"

namespace
{

constexpr int kHoldForReviewEvent = 6;
constexpr int kRails = 2;

} // namespace

// Without a machine IO object nothing happens, not even the events to the rails.
int CIBoard::EjectBoardForReview()
{
    CBaseMachineIO* machineIO = engine_machine_io();
    if (machineIO == nullptr)
        return 0;
    // Rails count from 1, so the loop asks for 1 and 2; a rail with no busy state or an inactive
    // one gets no event.
    for (int rail = 1; rail <= kRails; ++rail)
        if (MachineBusyState* busy = engine_busy_state(rail); busy != nullptr && busy->IsActive())
            busy->HandleEvent(kHoldForReviewEvent);
    // Both outputs are switched on whatever the rails' state was, and this method does not switch
    // them off again.
    plc::SwitchOutput(*machineIO, plc::outStopBoardsLoading, true);
    plc::SwitchOutput(*machineIO, plc::outDunselUnclamp, true);
    return 0;
}

// Any value but 0 switches the output on; 0 switches it off, which also lifts the block set by
// EjectBoardForReview.
int CIBoard::BlockBoardsFromLoading(int blockBoard)
{
    if (CBaseMachineIO* machineIO = engine_machine_io())
        plc::SwitchOutput(*machineIO, plc::outStopBoardsLoading, blockBoard != 0);
    return 0;
}

int CIBoard::IsBoardReadyForInspection(bool* bBoardReady)
{
    *bBoardReady = is_any_rail_busy() != 0;
    return 0;
}
