/*
 * Lets a test script the board and look at what it did. U500Simulator holds no data of its own:
 * its methods work on the state from TheState and hold the mutex while they touch it. Position,
 * Moving, SetFaultBits and PlaceAxis run Update first, because motion advances only when something
 * looks at it. Fault rules stored here take effect later, when CountCall compares them with the
 * running call counts.
 */
#include "platform/sim/u500/U500Simulator.h"

#include "platform/sim/knobs/EnvironmentFaults.h"
#include "platform/sim/u500/U500SimState.h"

#include <climits>

namespace kyv::sim
{

using namespace u500;
using Lock = std::lock_guard<std::mutex>;

namespace
{

int CheckedAxis(int axis)
{
    // An index outside 0 to 2 falls back to axis 0, so both 3 and -1 address X and array accesses
    // stay in range.
    return axis >= 0 && axis < kAxes ? axis : 0;
}

} // namespace

void U500Simulator::Reset(const U500SimConfig& config)
{
    {
        State& s = TheState();
        Lock lock(s.mutex);
        ResetState(s, config);
    }
    // Runs after the inner block has released the mutex, since the knob setters lock it again and
    // std::mutex is not recursive.
    ApplyEnvironmentFaults(Knobs(), "u500");
}

void U500Simulator::FailCall(int ordinal, int code, int skip, int times)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // An ordinal not called so far gets an entry with count 0 here.
    const long long done = s.callCounts[ordinal];
    FaultRule rule;
    rule.code = code;
    rule.first = done + skip + 1;
    // With 4 calls done, skip 1 and times 2, first is 6 and last is 7. A times of 0 puts last
    // below first, so the rule matches no call.
    rule.last = times < 0 ? LLONG_MAX : rule.first + times - 1;
    s.faults[ordinal].push_back(rule);
}

void U500Simulator::ClearFaults()
{
    State& s = TheState();
    Lock lock(s.mutex);
    // Call counts and recorded calls stay, as do the axis fault bits.
    s.faults.clear();
}

int U500Simulator::CallCount(int ordinal) const
{
    State& s = TheState();
    Lock lock(s.mutex);
    const auto count = s.callCounts.find(ordinal);
    return count == s.callCounts.end() ? 0 : static_cast<int>(count->second);
}

std::vector<U500Call> U500Simulator::Calls(int ordinal) const
{
    State& s = TheState();
    Lock lock(s.mutex);
    std::vector<U500Call> calls;
    for (const U500Call& call : s.calls)
        if (ordinal == 0 || call.ordinal == ordinal)
            calls.push_back(call);
    return calls;
}

void U500Simulator::SetFaultBits(int axis, std::uint32_t bits)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // Motion up to this moment is settled before the bits change; with a stopping bit set, the
    // next Update would drop the queue without it.
    Update(s);
    s.fault[CheckedAxis(axis)] = bits;
}

std::uint32_t U500Simulator::FaultBits(int axis) const
{
    State& s = TheState();
    Lock lock(s.mutex);
    return s.fault[CheckedAxis(axis)];
}

void U500Simulator::SetStuckOnLimit(bool stuck)
{
    State& s = TheState();
    Lock lock(s.mutex);
    s.stuckOnLimit = stuck;
}

void U500Simulator::SetDrivesRefuseEnable(bool refuse)
{
    State& s = TheState();
    Lock lock(s.mutex);
    s.refuseEnable = refuse;
}

void U500Simulator::SetRefreshLatency(std::chrono::nanoseconds latency)
{
    State& s = TheState();
    Lock lock(s.mutex);
    s.refreshLatency = latency;
}

void U500Simulator::SetQuickStatus(std::uint32_t word)
{
    State& s = TheState();
    Lock lock(s.mutex);
    s.quickStatus = word;
}

void U500Simulator::SetErrorText(int code, const std::string& text)
{
    State& s = TheState();
    Lock lock(s.mutex);
    s.errorTexts[code] = text;
}

bool U500Simulator::IsOpen() const
{
    State& s = TheState();
    Lock lock(s.mutex);
    return s.opens > 0;
}

double U500Simulator::Position(int axis)
{
    State& s = TheState();
    Lock lock(s.mutex);
    Update(s);
    return s.position[CheckedAxis(axis)];
}

double U500Simulator::Reference(int axis) const
{
    State& s = TheState();
    Lock lock(s.mutex);
    return s.reference[CheckedAxis(axis)];
}

bool U500Simulator::Moving()
{
    State& s = TheState();
    Lock lock(s.mutex);
    Update(s);
    return !s.queue.empty();
}

int U500Simulator::EnabledAxes() const
{
    State& s = TheState();
    Lock lock(s.mutex);
    return s.enabled;
}

void U500Simulator::PlaceAxis(int axis, double position)
{
    State& s = TheState();
    Lock lock(s.mutex);
    Update(s);
    // This ends the motion of all axes, not just the placed one. A segment still running would
    // overwrite the new position at the next Update.
    StopMotion(s);
    const int a = CheckedAxis(axis);
    s.position[a] = position;
    s.commanded[a] = position;
    s.segmentFrom[a] = position;
}

U500Simulator& U500Board()
{
    static U500Simulator board;
    return board;
}

} // namespace kyv::sim
