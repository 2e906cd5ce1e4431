// The simulated U500 board's fault knobs.

#include "platform/sim/knobs/CallFaults.h"
#include "platform/sim/knobs/KnobRows.h"
#include "platform/sim/u500/U500SimState.h"
#include "platform/sim/u500/U500Simulator.h"

#include <charconv>
#include <cstdio>

namespace kyv::sim
{

namespace
{

using namespace u500;
using Row = FaultKnobRow<U500Simulator>;

// Calls read with the mutex held and returns its text. The callback must use the State it is
// given: a U500Simulator getter would lock the same mutex again.
template <class Read> std::string StateText(Read read)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    return read(s);
}

// A 32-bit word, decimal or "0x" hexadecimal.
std::optional<std::uint32_t> ParseWord(std::string_view text)
{
    if (!text.starts_with("0x") && !text.starts_with("0X"))
    {
        const auto value = ParseWhole(text, 0, 0xFFFFFFFFLL);
        return value ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*value))
                     : std::nullopt;
    }
    std::uint32_t value = 0;
    // std::from_chars does not accept a "0x" prefix in base 16, so the two characters are stepped
    // over by hand.
    const char* first = text.data() + 2;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, 16);
    // Refuses a bare "0x", a value over 32 bits such as 0x100000000, and trailing characters as in
    // "0x1G". "0x41" passes and gives 65.
    if (first == last || error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

// The axis is a template argument, so the two lambdas need no captures and fit in a row just as
// the plain functions SetFailCall and FailCallText do.
template <int Axis> constexpr Row FaultBits(std::string_view name)
{
    return {name,
            "the fault word of the axis, decimal or 0x (bits 3-6 limits, 14 emergency stop, 8 "
            "feedback, 0, 1, 7 position, current and drive errors, 31 cable)",
            [](U500Simulator& board, std::string_view value)
            {
                const auto bits = ParseWord(value);
                // A word that does not parse leaves the fault bits as they were and is reported by
                // the false result.
                if (bits)
                    board.SetFaultBits(Axis, *bits);
                return bits.has_value();
            },
            [](U500Simulator& board)
            {
                // Ten characters and the terminator fit easily. The padded form, such as
                // 0x00004000, is one that ParseWord reads back.
                char text[16];
                std::snprintf(text, sizeof text, "0x%08x", board.FaultBits(Axis));
                return std::string(text);
            }};
}

template <bool State::*Flag, void (U500Simulator::*Setter)(bool)>
constexpr Row Toggle(std::string_view name, std::string_view meaning)
{
    // Writing goes through Setter, but reading takes Flag straight from the state, as the board
    // has no getter for these switches. Both template arguments must therefore name the same flag.
    return {name, meaning, &SetFlag<U500Simulator, Setter>, [](U500Simulator&) {
                return StateText([](const State& s) { return FlagText(s.*Flag); });
            }};
}

bool SetFailCall(U500Simulator& board, std::string_view value)
{
    if (value == "none")
    {
        board.ClearFaults();
        return true;
    }
    // "7 5 1 2" on a fresh board makes calls 2 and 3 of ordinal 7 answer 5. Requests add up: a
    // further one for the same ordinal joins the earlier rules until "none" clears them.
    const auto request = ParseCallFault(value);
    const auto ordinal = request ? ParseWhole(request->call, 0, INT_MAX) : std::nullopt;
    if (!ordinal)
        return false;
    board.FailCall(static_cast<int>(*ordinal), request->code, request->skip, request->times);
    return true;
}

std::string FailCallText(U500Simulator&)
{
    // The lock is held for the whole walk, so rules and call counts belong to the same moment.
    // Entries come out in ascending ordinal order, because faults is a std::map.
    return StateText(
        [](const State& s)
        {
            std::string joined;
            for (const auto& [ordinal, rules] : s.faults)
            {
                // The state is const here, so a missing count is looked up with find and taken as
                // 0 calls done.
                const auto count = s.callCounts.find(ordinal);
                const long long done = count == s.callCounts.end() ? 0 : count->second;
                // Rules stay stored after their last call, so the done count is passed along; a
                // rule that yields no text is left out of the list.
                for (const FaultRule& rule : rules)
                    if (const auto text = PendingCallFault(std::to_string(ordinal), rule.code,
                                                           rule.first, rule.last, done))
                        joined += (joined.empty() ? "" : ", ") + *text;
            }
            return CallFaultsText(joined);
        });
}

const Row kRows[] = {
    {"fail-call",
     "\"<ordinal> <code> [<skip> [<times>]]\": the ordinal's calls skip+1 .. skip+times from now "
     "answer <code> (times -1: all; the open answers no board); \"none\" clears every such "
     "failure",
     &SetFailCall, &FailCallText},
    FaultBits<0>("fault-bits-x"),
    FaultBits<1>("fault-bits-y"),
    FaultBits<2>("fault-bits-z"),
    Toggle<&State::stuckOnLimit, &U500Simulator::SetStuckOnLimit>(
        "stuck-on-limit", "1: the abort no longer takes the stage off its limit"),
    Toggle<&State::refuseEnable, &U500Simulator::SetDrivesRefuseEnable>(
        "drives-refuse-enable", "1: enabling leaves the drives off"),
    {"refresh-latency",
     "\"<microseconds>\": every status refresh takes this long on the engine's "
     "clock",
     [](U500Simulator& board, std::string_view value)
     {
         // The upper bound of 60,000,000 microseconds is one minute.
         const auto micros = ParseWhole(value, 0, 60'000'000);
         if (micros)
             board.SetRefreshLatency(std::chrono::microseconds(*micros));
         return micros.has_value();
     },
     [](U500Simulator&)
     {
         return StateText(
             [](const State& s)
             {
                 // The latency is kept in nanoseconds and cut to whole microseconds here: 1500 ns
                 // set through SetRefreshLatency reads as 1.
                 return std::to_string(
                     std::chrono::duration_cast<std::chrono::microseconds>(s.refreshLatency)
                         .count());
             });
     }},
};

} // namespace

std::span<const FaultKnobRow<U500Simulator>> U500Simulator::FaultKnobRows()
{
    // The span only refers to kRows, which has static storage, so callers may keep it.
    return kRows;
}

} // namespace kyv::sim
