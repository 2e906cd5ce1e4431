/*
 * Resets the one simulated controller, plants faults in it and reads back what happened. The
 * methods keep no data of their own: they work on the shared State and lock its mutex themselves,
 * so none may be called with that mutex held. Motion is worked out when looked at, so readers of
 * moving positions, motion states and pulse counts call UpdateAll first. Fault windows are stored
 * as absolute call or homing numbers, which makes the later test a plain comparison.
 */
#include "platform/sim/motion/MotionSimulator.h"

#include "platform/sim/knobs/EnvironmentFaults.h"
#include "platform/sim/motion/SimControllerState.h"

#include <algorithm>
#include <climits>

namespace kyv::sim
{

using namespace detail;
using Lock = std::lock_guard<std::mutex>;

namespace
{

int CheckedAxis(int axis)
{
    // An index outside the range, such as -1, falls back to axis 0 instead of reaching past an
    // array; drive nodes use the same check.
    return axis >= 0 && axis < kAxes ? axis : 0;
}

} // namespace

void MotionSimulator::Reset(const MotionSimConfig& config)
{
    {
        State& s = TheState();
        Lock lock(s.mutex);
        ResetState(s, config);
    }
    // Runs after the block has released the lock, because the knobs' setters lock the same mutex
    // and one thread can't lock a std::mutex twice. It also has to follow ResetState, which clears
    // the fault flags and rules.
    ApplyEnvironmentFaults(Knobs(), "motion");
}

void MotionSimulator::FailCall(std::string_view call, int code, int skip, int times)
{
    State& s = TheState();
    Lock lock(s.mutex);
    const auto count = s.callCounts.find(call);
    const long long done = count == s.callCounts.end() ? 0 : count->second;
    FaultRule rule;
    rule.code = code;
    // With 4 calls made, skip 1 and times 2 the rule covers calls 6 and 7; times 0 puts last
    // before first and matches nothing. Rules add up, and CountCall takes the first that fits.
    rule.first = done + skip + 1;
    rule.last = times < 0 ? LLONG_MAX : rule.first + times - 1;
    auto rules = s.faults.find(call);
    if (rules == s.faults.end())
        rules = s.faults.emplace(std::string(call), std::vector<FaultRule>{}).first;
    rules->second.push_back(rule);
}

void MotionSimulator::ClearFaults()
{
    State& s = TheState();
    Lock lock(s.mutex);
    s.faults.clear();
}

int MotionSimulator::CallCount(std::string_view call) const
{
    State& s = TheState();
    Lock lock(s.mutex);
    const auto count = s.callCounts.find(call);
    return count == s.callCounts.end() ? 0 : static_cast<int>(count->second);
}

void MotionSimulator::SetDriveFault(bool on)
{
    State& s = TheState();
    Lock lock(s.mutex);
    if (on)
        StopRunning(s, kMpiStateError);
    s.driveFault = on;
}

void MotionSimulator::SetPositionError(bool on)
{
    State& s = TheState();
    Lock lock(s.mutex);
    if (on)
        StopRunning(s, kMpiStateError);
    s.positionError = on;
}

void MotionSimulator::SetEmergencyStop(bool on)
{
    State& s = TheState();
    Lock lock(s.mutex);
    if (on)
    {
        StopRunning(s, kMpiStateStopped);
        // Releasing the stop doesn't switch these back on, and StartMotion refuses a motion that
        // has an amplifier off.
        for (bool& amp : s.amp)
            amp = false;
    }
    s.emergencyStop = on;
}

void MotionSimulator::SetStall(bool on)
{
    State& s = TheState();
    Lock lock(s.mutex);
    UpdateAll(s);
    s.stall = on;
}

void MotionSimulator::SetHomeFault(int skip, int times)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // Replaces the previous window, where FailCall adds to its rules. With 2 homings done, skip 1
    // and times 2 give homings 4 and 5.
    s.homeFaultFirst = s.homings + skip + 1;
    s.homeFaultLast = times < 0 ? LLONG_MAX : s.homeFaultFirst + times - 1;
}

void MotionSimulator::ClearHomeFault()
{
    State& s = TheState();
    Lock lock(s.mutex);
    // Homings are numbered from 1, so a window of 0 to 0 matches none. A fault that has already
    // tripped stays up.
    s.homeFaultFirst = s.homeFaultLast = 0;
}

std::string MotionSimulator::HomeFaultText() const
{
    State& s = TheState();
    Lock lock(s.mutex);
    if (s.homeFaultLast <= s.homings)
        return "none";
    // Window 4 to 5 reads "1 2" after 2 homings and "0 1" after homing 4, as the part already used
    // is taken off.
    const long long skip = std::max(0LL, s.homeFaultFirst - s.homings - 1);
    const long long times = s.homeFaultLast == LLONG_MAX
                                ? -1
                                : s.homeFaultLast - std::max(s.homeFaultFirst, s.homings + 1) + 1;
    return std::to_string(skip) + " " + std::to_string(times);
}

void MotionSimulator::PlaceAxis(int axis, double raw)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // Movement up to now is applied first, with its captures and pulses; the jump itself sets off
    // neither.
    UpdateAll(s);
    s.axis[CheckedAxis(axis)].raw = raw;
}

double MotionSimulator::RawPosition(int axis)
{
    State& s = TheState();
    Lock lock(s.mutex);
    UpdateAll(s);
    return s.axis[CheckedAxis(axis)].raw;
}

double MotionSimulator::ReportedPosition(int axis)
{
    State& s = TheState();
    Lock lock(s.mutex);
    UpdateAll(s);
    const AxisState& a = s.axis[CheckedAxis(axis)];
    return a.raw - a.origin;
}

double MotionSimulator::Origin(int axis) const
{
    State& s = TheState();
    Lock lock(s.mutex);
    return s.axis[CheckedAxis(axis)].origin;
}

bool MotionSimulator::AmpEnabled(int axis) const
{
    State& s = TheState();
    Lock lock(s.mutex);
    return s.amp[CheckedAxis(axis)];
}

int MotionSimulator::MotionState(int motionNumber)
{
    State& s = TheState();
    Lock lock(s.mutex);
    if (motionNumber < 0 || motionNumber >= kMotions)
        return 0;
    UpdateAll(s);
    return s.motion[motionNumber].state;
}

std::vector<MotionStartRecord> MotionSimulator::Starts() const
{
    State& s = TheState();
    Lock lock(s.mutex);
    // A copy made under the lock, so the caller can go through it while further motions start.
    return s.starts;
}

PulseRecord MotionSimulator::Pulses(int channel) const
{
    State& s = TheState();
    Lock lock(s.mutex);
    if (channel < 0 || channel >= kPulseChannels)
        return PulseRecord{};
    UpdateAll(s);
    return s.pulse[channel].record;
}

std::vector<std::int32_t> MotionSimulator::PulseWindow(int channel) const
{
    State& s = TheState();
    Lock lock(s.mutex);
    if (channel < 0 || channel >= kPulseChannels)
        return {};
    return s.pulse[channel].window;
}

int MotionSimulator::AbsolutePositionSets() const
{
    State& s = TheState();
    Lock lock(s.mutex);
    return s.absolutePositionSets;
}

MeiDriveConfig MotionSimulator::DriveConfig(int node) const
{
    State& s = TheState();
    Lock lock(s.mutex);
    return s.node[CheckedAxis(node)].config;
}

void MotionSimulator::SetDriveConfig(int node, const MeiDriveConfig& config)
{
    State& s = TheState();
    Lock lock(s.mutex);
    s.node[CheckedAxis(node)].config = config;
}

int MotionSimulator::DriveParameterSaves(int node) const
{
    State& s = TheState();
    Lock lock(s.mutex);
    return s.node[CheckedAxis(node)].saves;
}

std::vector<std::vector<std::string>> MotionSimulator::ConfigToolRuns() const
{
    State& s = TheState();
    Lock lock(s.mutex);
    return s.configToolRuns;
}

bool MotionSimulator::EventServiceRunning() const
{
    State& s = TheState();
    Lock lock(s.mutex);
    return s.eventService;
}

MotionSimulator& Controller()
{
    static MotionSimulator simulator;
    return simulator;
}

} // namespace kyv::sim
