// The simulated motion controller's fault knobs.

#include "platform/sim/knobs/CallFaults.h"
#include "platform/sim/knobs/KnobRows.h"
#include "platform/sim/knobs/KnobValues.h"
#include "platform/sim/motion/MotionSimulator.h"
#include "platform/sim/motion/SimControllerState.h"

#include <climits>

namespace kyv::sim
{

namespace
{

using namespace detail;
using Row = FaultKnobRow<MotionSimulator>;

// A toggle of the state, set through its setter (which also stops motions).
template <bool State::*Flag, void (MotionSimulator::*Setter)(bool)>
constexpr Row Toggle(std::string_view name, std::string_view meaning)
{
    return {name, meaning, &SetFlag<MotionSimulator, Setter>,
            [](MotionSimulator&)
            {
                // The flag is read straight from the state under its lock, since MotionSimulator
                // has setters for these toggles but no getters.
                State& s = TheState();
                std::lock_guard lock(s.mutex);
                return FlagText(s.*Flag);
            }};
}

bool SetFailCall(MotionSimulator& device, std::string_view value)
{
    if (value == "none")
    {
        device.ClearFaults();
        return true;
    }
    // Each accepted value adds one more rule, so repeated settings pile up until "none" clears
    // them; a value that doesn't parse changes nothing and returns false.
    const auto request = ParseCallFault(value);
    if (request)
        device.FailCall(request->call, request->code, request->skip, request->times);
    return request.has_value();
}

std::string FailCallText(MotionSimulator&)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    std::string joined;
    for (const auto& [call, rules] : s.faults)
    {
        const auto count = s.callCounts.find(call);
        // Rules hold absolute call numbers, so the calls already made are needed to tell what is
        // still pending; a call not made yet has no entry and counts as 0. Rules for which no text
        // comes back are left out.
        const long long done = count == s.callCounts.end() ? 0 : count->second;
        for (const FaultRule& rule : rules)
            if (const auto text = PendingCallFault(call, rule.code, rule.first, rule.last, done))
                joined += (joined.empty() ? "" : ", ") + *text;
    }
    return CallFaultsText(joined);
}

// "<skip> [<times>]" or "none".
bool SetHomeFault(MotionSimulator& device, std::string_view value)
{
    if (value == "none")
    {
        device.ClearHomeFault();
        return true;
    }
    const auto words = ValueWords(value);
    if (words.empty() || words.size() > 2)
        return false;
    const auto skip = ParseWhole(words[0], 0, INT_MAX);
    // A single word leaves times at 1, so "2" trips the third homing from now, and "0 -1" trips
    // each one from the next on. The range from -1 lets 0 through, which the check below refuses
    // because it would trip nothing.
    const auto times = words.size() > 1 ? ParseWhole(words[1], -1, INT_MAX) : 1LL;
    if (!skip || !times || *times == 0)
        return false;
    // Both values were held to the int range above, so the casts lose nothing.
    device.SetHomeFault(static_cast<int>(*skip), static_cast<int>(*times));
    return true;
}

// Each row pairs a setter taking text with a reader giving the present value; the text of the
// home-fault reader can be fed back to its setter.
const Row kRows[] = {
    Toggle<&State::driveFault, &MotionSimulator::SetDriveFault>(
        "drive-fault", "1: running motions stop in the error state, the status shows the fault"),
    Toggle<&State::positionError, &MotionSimulator::SetPositionError>(
        "position-error", "1: running motions stop in the error state (following error)"),
    Toggle<&State::emergencyStop, &MotionSimulator::SetEmergencyStop>(
        "emergency-stop", "1: motions stop, amplifiers off, the drive's emergency-stop bit set"),
    Toggle<&State::stall, &MotionSimulator::SetStall>(
        "stall", "1: motions started from now run in place and never end"),
    {"home-fault",
     "\"<skip> [<times>]\": homings skip+1 .. skip+times from now (times -1: all; one a "
     "homing, by the X axis's search) trip the amplifier fault: the search stops in the error "
     "state and the status shows the fault until an amplifier is switched off; \"none\" clears",
     &SetHomeFault, [](MotionSimulator& device) { return device.HomeFaultText(); }},
    {"fail-call",
     "\"<call> <code> [<skip> [<times>]]\": the call's calls skip+1 .. skip+times from now "
     "answer <code> (times -1: all; a call giving a handle gives an invalid one); \"none\" "
     "clears every such failure",
     &SetFailCall, &FailCallText},
};

} // namespace

std::span<const FaultKnobRow<MotionSimulator>> MotionSimulator::FaultKnobRows()
{
    // The array has static storage, so the span stays valid for the life of the process.
    return kRows;
}

} // namespace kyv::sim
