// The simulated PLCs' fault knobs.

#include "platform/sim/knobs/KnobRows.h"
#include "platform/sim/plc/SimulatedPlc.h"
#include "platform/sim/plc/SimulatedWidthPlc.h"

#include <climits>

namespace kyv::sim
{

// The table is a function-local static, so the returned span stays valid until the program ends.
// Being built inside a member function is what lets the rows name private fields and the private
// mutex as template arguments.
std::span<const FaultKnobRow<SimulatedPlc>> SimulatedPlc::FaultKnobRows()
{
    using P = SimulatedPlc;
    static const FaultKnobRow<P> rows[] = {
        FlagKnob<P, &P::silent_, &P::mutex_, &P::SetSilent>("silent",
                                                            "1: no input packets and no replies"),
        {"corrupt-next-input-packet", "1: the next input packet goes out with a wrong check",
         [](P& plc, std::string_view value)
         {
             // A value that does not parse is refused before the lock is taken, and a corruption
             // already pending stays as it was.
             const auto on = ParseFlag(value);
             if (!on)
                 return false;
             // CorruptNextInputPacket() takes no argument, so it offers no way to say off. Writing
             // the field directly under mutex_ lets "0" withdraw a corruption that has not been
             // used yet.
             std::lock_guard lock(plc.mutex_);
             plc.corruptNext_ = *on;
             return true;
         },
         [](P& plc)
         {
             std::lock_guard lock(plc.mutex_);
             return FlagText(plc.corruptNext_);
         }},
        TextKnob<P, &P::garbage_, &P::mutex_, &P::SetGarbage>(
            "garbage", "bytes sent before every frame (\\r, \\n, \\t, \\xHH escapes)"),
        TextKnob<P, &P::trailer_, &P::mutex_, &P::SetTrailer>(
            "trailer", "what ends every frame sent (\"*\\r\" unless told; escapes as for garbage)"),
        WholeKnob<P, &P::stuckInput_, &P::mutex_, &P::SetStuckInput, -1, 63>(
            "stuck-input", "the input bit (0 to 63) that never rises; -1: none"),
    };
    return rows;
}

// The range of result-code, 0 to 9999, keeps the number within the four digits that OnBytes prints
// for it; 10000 would make the result frame one character longer. The default of 11 goes out as
// "0011".
std::span<const FaultKnobRow<SimulatedWidthPlc>> SimulatedWidthPlc::FaultKnobRows()
{
    using P = SimulatedWidthPlc;
    static const FaultKnobRow<P> rows[] = {
        WholeKnob<P, &P::resultCode_, &P::mutex_, &P::SetResultCode, 0, 9999>(
            "result-code", "the code of the result frame after a width (11 unless told)"),
        TextKnob<P, &P::confirmation_, &P::mutex_, &P::SetConfirmation>(
            "confirmation", "the first answer's text (\"@00WD00\" unless told; empty: none)"),
        WholeKnob<P, &P::extraConfirmations_, &P::mutex_, &P::SetExtraConfirmations, 0, 1000>(
            "extra-confirmations", "further \"@00WD00\" frames before the result"),
        FlagKnob<P, &P::silentAfterConfirmation_, &P::mutex_, &P::SetSilentAfterConfirmation>(
            "silent-after-confirmation", "1: no result frame"),
        TextKnob<P, &P::noise_, &P::mutex_, &P::SetNoiseBeforeResult>(
            "noise-before-result", "bytes sent after the confirmation, before the result frame"),
    };
    return rows;
}

} // namespace kyv::sim
