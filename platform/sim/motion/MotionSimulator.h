#pragma once
// The simulated XY(Z) motion controller behind MotionControllerCalls.h: its
// set-up, the faults it can be told to produce, and what it was asked to do.
//
// Axes 0, 1, 2 are X, Y, Z. Each axis moves on its own encoder count (raw);
// the position the calls report is raw minus the axis origin. Moves run in
// time on the injectable clock (platform/time), at constant speed, so their
// positions interpolate while they run; everything is evaluated when a call
// looks at it, so no thread runs. Each axis has hardware limits that stop a
// motion (motion state error, limit event bits, motor input bits) and a home
// trigger that an armed capture with the matching source latches when the
// axis crosses it. Relative moves in move units arrive `relativeMoveScale`
// times larger than positions are reported and are divided by it.

#include "platform/sim/knobs/FaultKnobs.h"
#include "platform/sim/motion/MotionSimRecords.h"
#include "platform/vendor/motion/MotionControllerCalls.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::sim
{

class MotionSimulator
{
public:
    // Back to power-on with `config`: no objects, no faults, amplifiers off,
    // axes at their start positions, origins 0; then the knobs that
    // KYV_SIM_FAULTS sets for "motion".
    void Reset(const MotionSimConfig& config = MotionSimConfig{});

    // The fault knobs as one table: drive-fault, position-error,
    // emergency-stop, stall, home-fault and fail-call (the setters below).
    FaultKnobs<MotionSimulator> Knobs() { return {*this, FaultKnobRows()}; }
    static std::span<const FaultKnobRow<MotionSimulator>> FaultKnobRows();

    // Makes `call` (its name, "mpiAxisValidate") return `code` on its calls
    // number skip+1 .. skip+times counted from now (times -1: every call
    // from then on). Calls that return a handle return an invalid one.
    void FailCall(std::string_view call, int code, int skip = 0, int times = 1);
    void ClearFaults();
    // Calls of `call` since the last reset.
    int CallCount(std::string_view call) const;

    // Fault toggles. A drive fault or position error stops running motions
    // (state error) and shows in the status; an emergency stop stops them
    // (state stopped), switches the amplifiers off and sets the drive
    // node's emergency-stop bit; a stall keeps motions started from now on
    // running in place, never ending.
    void SetDriveFault(bool on);
    void SetPositionError(bool on);
    void SetEmergencyStop(bool on);
    void SetStall(bool on);
    // Homings skip+1 .. skip+times from now (times -1: all), counted by the
    // X axis's homing search (a velocity move of X with its capture armed,
    // one a homing), trip the amplifier fault at that search's start: the
    // search stops at once in the error state and the status shows the
    // fault until an amplifier is switched off.
    void SetHomeFault(int skip, int times);
    void ClearHomeFault();
    // The homings still to trip, as "<skip> <times>", or "none".
    std::string HomeFaultText() const;

    // Puts an axis at a raw position at once (a board pushed by hand).
    void PlaceAxis(int axis, double raw);

    double RawPosition(int axis);
    double ReportedPosition(int axis);
    double Origin(int axis) const;
    bool AmpEnabled(int axis) const;
    int MotionState(int motionNumber);

    std::vector<MotionStartRecord> Starts() const;
    PulseRecord Pulses(int channel = 0) const;
    std::vector<std::int32_t> PulseWindow(int channel = 0) const;
    int AbsolutePositionSets() const;
    MeiDriveConfig DriveConfig(int node) const;
    void SetDriveConfig(int node, const MeiDriveConfig& config);
    int DriveParameterSaves(int node) const;
    std::vector<std::vector<std::string>> ConfigToolRuns() const;
    bool EventServiceRunning() const;
};

// The one simulated controller of the process.
MotionSimulator& Controller();

} // namespace kyv::sim
