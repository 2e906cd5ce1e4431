#pragma once
// The simulated U500 motion controller board behind U500LibraryCalls.h: its
// set-up, the faults it can be told to produce, and what it was asked to do.
//
// Axes 1, 2, 3 are X, Y, Z (indexes 0-2 here). Positions are what the status
// block reports: X and Y in steps, Z in Z units. Index and linear moves give
// X and Y distances in controller counts, so X and Y change by counts / 5;
// Z distances are Z units and apply as they are. Moves and homing run in
// time on the injectable clock (platform/time), one after the other in the
// order they were started; everything is evaluated when a call looks at it,
// so no thread runs. A limit, emergency-stop, drive or feedback fault bit
// stops the motion. The abort (ordinal 7) clears the limit bits unless the
// stage is stuck on its limit. The board's digital I/O ports 0-2 are the
// data registers 0, 2 and 4 of the simulated port board
// (platform/sim/portboard); the library writes them as it is given them.

#include "platform/sim/knobs/FaultKnobs.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kyv::sim
{

struct U500SimConfig
{
    double start[3] = {10000, 20000, 0}; // positions at reset
    double home[3] = {0, 0, 1000};       // positions after homing
    double homeSeconds = 0.5;
    double countsPerPosition = 5;
    std::uint16_t address = 0x300; // shown in the status block
    std::int32_t timeout = 5;
};

// One library call as the board took it: its numbers in argument order
// (masks, distances, feeds, values), its texts (file names).
struct U500Call
{
    int ordinal = 0;
    std::vector<double> values;
    std::vector<std::string> texts;
};

class U500Simulator
{
public:
    // Back to power-on with `config`: closed, no faults, drives off, axes at
    // their start positions, nothing recorded; then the knobs KYV_SIM_FAULTS
    // sets for "u500" (as at the board's first use in a process).
    void Reset(const U500SimConfig& config = U500SimConfig{});

    // The fault knobs as one table: fail-call, fault-bits-x/-y/-z,
    // stuck-on-limit, drives-refuse-enable and refresh-latency (the fault
    // setters below).
    FaultKnobs<U500Simulator> Knobs() { return {*this, FaultKnobRows()}; }
    static std::span<const FaultKnobRow<U500Simulator>> FaultKnobRows();

    // Makes ordinal `ordinal` return `code` on its calls number
    // skip+1 .. skip+times counted from now (times -1: every call from then
    // on). The open (1) returns null instead.
    void FailCall(int ordinal, int code, int skip = 0, int times = 1);
    void ClearFaults();
    int CallCount(int ordinal) const;
    // Every call of `ordinal` (all calls for 0), oldest first.
    std::vector<U500Call> Calls(int ordinal = 0) const;

    // Fault word bits of axis index 0-2 (bits 3-6 limits, 14 emergency stop,
    // 8 feedback, 0, 1, 7 position, current and drive errors, 31 cable).
    void SetFaultBits(int axis, std::uint32_t bits);
    std::uint32_t FaultBits(int axis) const;
    // The abort no longer takes the stage off its limit.
    void SetStuckOnLimit(bool stuck);
    // Enabling leaves the drives off.
    void SetDrivesRefuseEnable(bool refuse);
    // Every status refresh (44) takes this long on the injectable clock.
    void SetRefreshLatency(std::chrono::nanoseconds latency);
    void SetQuickStatus(std::uint32_t word);
    // The download error text of ordinal 49 for `code`.
    void SetErrorText(int code, const std::string& text);

    bool IsOpen() const;
    double Position(int axis);
    double Reference(int axis) const;
    bool Moving();
    // Drive-enabled axis mask.
    int EnabledAxes() const;
    // Puts an axis at a position at once.
    void PlaceAxis(int axis, double position);
};

// The one simulated board of the process.
U500Simulator& U500Board();

} // namespace kyv::sim
