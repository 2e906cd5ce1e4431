#include "engine/cominterfaces/inspect/InspectState.h"

std::atomic<bool> theInspectingSavedImages{false};

InspectTilingState& inspect_tiling_state()
{
    static InspectTilingState state;
    return state;
}
