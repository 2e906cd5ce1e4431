#pragma once
// Inside the simulated motion controller: its objects, their state and the
// kinematics shared by the calls (MotionControllerCalls.cpp) and the test
// side (MotionSimulator.cpp). Everything is guarded by State::mutex.

#include "platform/sim/motion/MotionSimRecords.h"
#include "platform/time/Clock.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::sim::detail
{

inline constexpr int kAxes = kMpiMotionAxes;
inline constexpr int kMotions = 4; // the combined motion and one per axis
inline constexpr int kPulseChannels = 4;

enum class Kind : std::uint32_t
{
    Control = 1,
    Axis,
    Filter,
    Motion,
    Motor,
    Capture,
    Node,
    Notify,
    EventManager,
    Path,
    EventService,
};

struct AxisState
{
    bool created = false;
    double raw = 0;
    double origin = 0;
    double command = 0;
};

struct CaptureState
{
    bool created = false;
    bool armed = false;
    MpiCaptureConfig config;
    MpiCaptureStatus status;
};

struct NodeState
{
    bool created = false;
    MeiDriveConfig config;
    int saves = 0;
};

// Positions of a motion's axes (by their place in the motion) at a time
// since the motion started.
struct Knot
{
    double seconds = 0;
    double raw[kAxes] = {};
};

struct MotionState
{
    bool created = false;
    std::vector<int> axes;
    int state = kMpiStateIdle;
    kyv::timing::SteadyTime start{};
    std::vector<Knot> knots;
    std::size_t segment = 0;
    double evaluated = 0; // seconds since start already applied
    bool endless = false; // runs in place until stopped
};

struct PathState
{
    bool created = false;
    MpiPathParams params;
    std::vector<MpiPathElement> elements;
};

struct PulseChannel
{
    std::vector<std::int32_t> window;
    PulseRecord record;
};

struct FaultRule
{
    int code = 0;
    long long first = 0; // call numbers, 1-based
    long long last = 0;
};

struct State
{
    std::mutex mutex;
    MotionSimConfig config;
    std::uint32_t generation = 1;

    bool controlCreated = false;
    bool controlInitialised = false;
    AxisState axis[kAxes];
    bool filterCreated[kAxes] = {};
    int integratorResets[kAxes] = {};
    bool motorCreated[kAxes] = {};
    bool amp[kAxes] = {};
    CaptureState capture[kAxes];
    NodeState node[kAxes];
    MotionState motion[kMotions];
    std::vector<PathState> paths;
    bool notifyCreated = false;
    bool eventManagerCreated = false;
    bool eventService = false;
    std::uint32_t notifyMask = 0;

    bool driveFault = false;
    bool positionError = false;
    bool emergencyStop = false;
    bool stall = false;
    // Homings counted by the X axis's homing search (one each), the window
    // of them that trips the amplifier fault, and whether it is tripped (the
    // status shows it until an amplifier is switched off).
    long long homings = 0;
    long long homeFaultFirst = 0; // 1-based; 0: no window
    long long homeFaultLast = 0;
    bool homeTripped = false;

    bool absolutePositionReady = false;
    int absolutePositionSets = 0;
    PulseChannel pulse[kPulseChannels];

    std::vector<MotionStartRecord> starts;
    std::vector<std::vector<std::string>> configToolRuns;
    std::map<std::string, long long, std::less<>> callCounts;
    std::map<std::string, std::vector<FaultRule>, std::less<>> faults;
};

State& TheState();

// Handles carry the reset generation, the kind and the object number + 1.
std::uint32_t MakeId(const State& s, Kind kind, int number);
// The object number of a handle of `kind` from this generation, or -1.
int NumberOf(const State& s, std::uint32_t id, Kind kind);

// Counts a call and gives the code of an injected fault (0 without one).
int CountCall(State& s, std::string_view call);

void ResetState(State& s, const MotionSimConfig& config);

// Brings every motion up to now.
void UpdateAll(State& s);
void UpdateMotion(State& s, int motion);
int StartMotion(State& s, int motion, int type, const MpiMotionParams& params);
// Stops every running motion where it is, in `state`.
void StopRunning(State& s, int state);

// Counts a homing when the motion is the X axis's homing search (a
// velocity move of axis 0 with its capture armed); true when that homing
// lies in the fault window, which trips the amplifier fault.
bool CountHoming(State& s, const MotionState& m, int type);

bool OnPositiveLimit(const State& s, int axis);
bool OnNegativeLimit(const State& s, int axis);
std::uint32_t EventMaskOf(const State& s, int motion);

} // namespace kyv::sim::detail
