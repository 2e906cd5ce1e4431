/*
 * Keeps the single simulated board state and works out its motion on demand: positions move only
 * when Update replays the queued segments against the clock. Enqueue and FillStatusBlock call
 * Update first, so both start from present positions. While a segment runs, position is derived
 * from segmentFrom, segmentStart and the front of the queue, whereas commanded already holds the
 * end of the whole queue. The functions that take a State do not lock it, so their caller has to
 * hold State::mutex.
 */
#include "platform/sim/u500/U500SimState.h"

#include "platform/sim/knobs/EnvironmentFaults.h"
#include "platform/sim/portboard/PortBoardSimulator.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kyv::sim::u500
{

namespace
{

double Seconds(kyv::timing::Nanoseconds d)
{
    return std::chrono::duration<double>(d).count();
}

template <class T> void Put(State& s, std::size_t offset, T value)
{
    // The type of the argument decides how many bytes are written, so callers must pass exactly
    // the width the block has at that offset. Copying bytes also avoids any alignment demand on
    // the offset.
    std::memcpy(s.block.bytes + offset, &value, sizeof value);
}

bool Stopped(const State& s)
{
    // One stopping bit counts for the whole board: a fault on Z halts X and Y too.
    for (std::uint32_t bits : s.fault)
        if (bits & kStoppingBits)
            return true;
    return false;
}

} // namespace

State& TheState()
{
    static State state;
    // The first use is the board's power-on in a process that never resets
    // it (the engine): the knobs KYV_SIM_FAULTS sets for "u500".
    static FirstUse environment;
    // The knob setters lock the state's mutex, so callers fetch the state first and lock it
    // afterwards; the other order could deadlock here.
    environment.Once([] { ApplyEnvironmentFaults(U500Board().Knobs(), "u500"); });
    return state;
}

void ResetState(State& s, const U500SimConfig& config)
{
    s.config = config;
    s.block = U500StatusBlock{};
    s.opens = 0;
    for (int a = 0; a < kAxes; ++a)
    {
        s.position[a] = config.start[a];
        s.commanded[a] = config.start[a];
        s.reference[a] = 0;
        s.fault[a] = 0;
        s.segmentFrom[a] = config.start[a];
    }
    s.queue.clear();
    s.enabled = 0;
    s.stuckOnLimit = false;
    s.refuseEnable = false;
    s.refreshLatency = kyv::timing::Nanoseconds{0};
    s.quickStatus = 0;
    s.errorTexts.clear();
    s.contourFeed = 0;
    s.calls.clear();
    s.callCounts.clear();
    s.faults.clear();
}

int CountCall(State& s, int ordinal, std::vector<double> values, std::vector<std::string> texts)
{
    const long long n = ++s.callCounts[ordinal];
    s.calls.push_back(U500Call{ordinal, std::move(values), std::move(texts)});
    const auto rules = s.faults.find(ordinal);
    if (rules == s.faults.end())
        return 0;
    // Both ends of a rule are inclusive, and the earliest added match wins. A rule for calls 3 to
    // 4 lets n = 2 through and answers n = 3 and n = 4.
    for (const FaultRule& rule : rules->second)
        if (n >= rule.first && n <= rule.last)
            return rule.code;
    return 0;
}

void Enqueue(State& s, const Segment& segment)
{
    // Finished segments must leave the queue before the test for empty. Otherwise a new motion
    // would be timed from the end of an old one instead of from now.
    Update(s);
    if (s.queue.empty())
    {
        s.segmentStart = kyv::timing::SteadyNow();
        std::copy(std::begin(s.position), std::end(s.position), s.segmentFrom);
    }
    s.queue.push_back(segment);
    for (int a = 0; a < kAxes; ++a)
        s.commanded[a] += segment.delta[a];
}

void Update(State& s)
{
    if (Stopped(s))
    {
        // Positions stay as the last Update left them; time since then is not added.
        StopMotion(s);
        return;
    }
    const auto now = kyv::timing::SteadyNow();
    while (!s.queue.empty())
    {
        const Segment& segment = s.queue.front();
        const double elapsed = Seconds(now - s.segmentStart);
        if (elapsed < segment.seconds)
        {
            // Linear in time: a delta of 100 over 2 s, looked at after 0.5 s, gives part 0.25 and
            // a position 25 past segmentFrom.
            const double part = segment.seconds > 0 ? elapsed / segment.seconds : 1.0;
            for (int a = 0; a < kAxes; ++a)
                s.position[a] = s.segmentFrom[a] + segment.delta[a] * part;
            return;
        }
        for (int a = 0; a < kAxes; ++a)
        {
            s.position[a] = s.segmentFrom[a] + segment.delta[a];
            if (segment.homeMask & (1 << a))
                s.reference[a] = s.position[a];
            s.segmentFrom[a] = s.position[a];
        }
        // The start moves on by the segment's length, not to now, so time left over counts for the
        // next one. With two 1 s segments seen after 1.5 s, the first is complete and the second
        // half done.
        s.segmentStart += std::chrono::duration_cast<kyv::timing::Nanoseconds>(
            std::chrono::duration<double>(segment.seconds));
        s.queue.pop_front();
    }
}

void StopMotion(State& s)
{
    s.queue.clear();
    // Enqueue adds to commanded, so the distances of the dropped segments must be taken out of it
    // here.
    std::copy(std::begin(s.position), std::end(s.position), s.commanded);
}

void FillStatusBlock(State& s)
{
    Update(s);
    Put(s, kU500BoardAddressOffset, s.config.address);
    Put(s, kU500TimeoutOffset, s.config.timeout);
    for (int a = 0; a < 2; ++a)
    {
        Put(s, kU500CommandedOffset + 8 * a, s.commanded[a]);
        Put(s, kU500ReferenceOffset + 8 * a, s.reference[a]);
    }
    for (int a = 0; a < kAxes; ++a)
        Put(s, kU500MachineOffset + 8 * a, s.position[a]);
    std::uint32_t motion = static_cast<std::uint32_t>(s.enabled) & 0x7;
    if (!s.queue.empty())
    {
        // Only the front segment sets the axis bits: 0x10 for X, 0x20 for Y, 0x40 for Z. With all
        // drives enabled, a move of Y alone gives 0x127.
        motion |= kBusyBit;
        for (int a = 0; a < kAxes; ++a)
            if (s.queue.front().delta[a] != 0)
                motion |= 0x10u << a;
    }
    std::uint32_t words[kU500StatusWords] = {};
    words[kU500InputWord] = PortBoard().Read(0);
    for (int a = 0; a < kAxes; ++a)
        words[kU500FaultWord + a] = s.fault[a];
    words[kU500MotionWord] = motion;
    words[kU500QueueWord] = static_cast<std::uint32_t>(s.queue.size());
    for (int w = 0; w < kU500StatusWords; ++w)
        Put(s, kU500StatusWordOffset + 4 * w, words[w]);
}

} // namespace kyv::sim::u500
