// The simulated lighting controller's fault knobs.

#include "platform/sim/knobs/KnobRows.h"
#include "platform/sim/lighting/SimulatedLightingController.h"

namespace kyv::sim
{

// Being a member, this function can name the private fields and mutex that the rows take as
// template arguments.
std::span<const FaultKnobRow<SimulatedLightingController>>
SimulatedLightingController::FaultKnobRows()
{
    using L = SimulatedLightingController;
    // Static, because the returned span only points at the rows and must stay valid after the
    // return.
    static const FaultKnobRow<L> rows[] = {
        FlagKnob<L, &L::silent_, &L::mutex_, &L::SetSilent>("silent", "1: no replies at all"),
        TextKnob<L, &L::noise_, &L::mutex_, &L::SetNoiseBeforeReply>(
            "noise-before-reply", "bytes sent before each reply (\\r, \\n, \\t, \\xHH escapes)"),
    };
    return rows;
}

} // namespace kyv::sim
