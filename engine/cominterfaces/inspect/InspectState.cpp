/*
 * Holds the one tiling state, built on the first call.
 */
#include "engine/cominterfaces/inspect/InspectState.h"

InspectTilingState& inspect_tiling_state()
{
    static InspectTilingState state;
    return state;
}
