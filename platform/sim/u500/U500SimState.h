#pragma once
// Inside the simulated U500 board: its state, its motion queue and the
// status block, shared by the library calls (U500Library.cpp) and the test
// side (U500Simulator.cpp). Everything is guarded by State::mutex.

#include "platform/sim/u500/U500Simulator.h"
#include "platform/time/Clock.h"
#include "platform/vendor/motion/U500LibraryCalls.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kyv::sim::u500
{

inline constexpr int kAxes = 3;
inline constexpr std::uint32_t kLimitBits = 0x78;          // bits 3-6
inline constexpr std::uint32_t kStoppingBits = 0x800041FF; // bits 0-8, 14, 31
inline constexpr std::uint32_t kBusyBit = 0x100;
inline constexpr int kNotOpen = 2; // the code of a call on a closed board

// One queued motion: where each axis ends and how long it takes. Homing
// also sets the reference positions of its axes.
struct Segment
{
    double delta[kAxes] = {};
    double seconds = 0;
    int homeMask = 0;
};

struct FaultRule
{
    int code = 0;
    long long first = 0;
    long long last = 0;
};

struct State
{
    std::mutex mutex;
    U500SimConfig config;
    U500StatusBlock block{};
    int opens = 0;

    double position[kAxes] = {};
    double commanded[kAxes] = {};
    double reference[kAxes] = {};
    std::deque<Segment> queue;
    kyv::timing::SteadyTime segmentStart{};
    double segmentFrom[kAxes] = {};

    int enabled = 0;
    std::uint32_t fault[kAxes] = {};
    bool stuckOnLimit = false;
    bool refuseEnable = false;
    kyv::timing::Nanoseconds refreshLatency{0};
    std::uint32_t quickStatus = 0;
    std::map<int, std::string> errorTexts;
    double contourFeed = 0;

    std::vector<U500Call> calls;
    std::map<int, long long> callCounts;
    std::map<int, std::vector<FaultRule>> faults;
};

State& TheState();

void ResetState(State& s, const U500SimConfig& config);
// Counts and records a call; the code of an injected fault (0 without one).
int CountCall(State& s, int ordinal, std::vector<double> values = {},
              std::vector<std::string> texts = {});
// Brings the motion queue up to now.
void Update(State& s);
void Enqueue(State& s, const Segment& segment);
// Stops every motion where it is.
void StopMotion(State& s);
// Writes the present state into the status block.
void FillStatusBlock(State& s);

} // namespace kyv::sim::u500
