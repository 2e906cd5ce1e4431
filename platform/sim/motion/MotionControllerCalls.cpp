// The motion controller's calls, answered by the simulated controller.

#include "platform/vendor/motion/MotionControllerCalls.h"
#include "platform/sim/motion/SimControllerState.h"

#include <chrono>

using namespace kyv::sim::detail;

namespace
{

using Lock = std::lock_guard<std::mutex>;

// The number of a created object of `kind`, or -1.
int Created(const State& s, std::uint32_t id, Kind kind)
{
    const int n = NumberOf(s, id, kind);
    if (n < 0)
        return -1;
    // Each kind keeps its created flags in a place of its own. The control, the notify object, the
    // event manager and the event service exist once, so only number 0 is valid for them. For the
    // array kinds the bound is tested before the index is used.
    switch (kind)
    {
    case Kind::Control:
        return s.controlCreated && n == 0 ? n : -1;
    case Kind::Axis:
        return n < kAxes && s.axis[n].created ? n : -1;
    case Kind::Filter:
        return n < kAxes && s.filterCreated[n] ? n : -1;
    case Kind::Motor:
        return n < kAxes && s.motorCreated[n] ? n : -1;
    case Kind::Capture:
        return n < kAxes && s.capture[n].created ? n : -1;
    case Kind::Node:
        return n < kAxes && s.node[n].created ? n : -1;
    case Kind::Motion:
        return n < kMotions && s.motion[n].created ? n : -1;
    case Kind::Path:
        // Paths have no fixed number: the vector grows with each mpiPathCreate, so its current
        // size is the bound.
        return n < static_cast<int>(s.paths.size()) && s.paths[n].created ? n : -1;
    case Kind::Notify:
        return s.notifyCreated && n == 0 ? n : -1;
    case Kind::EventManager:
        return s.eventManagerCreated && n == 0 ? n : -1;
    case Kind::EventService:
        return s.eventService && n == 0 ? n : -1;
    }
    return -1;
}

// Asks only whether the control was created, not whether mpiControlInitMethod has run.
bool ControlReady(const State& s, MpiControl control)
{
    return Created(s, control.id, Kind::Control) == 0;
}

// Creates object `number` (below `count`) of a kind on a valid control.
template <class Handle>
Handle CreateOn(State& s, const char* call, MpiControl control, Kind kind, int number, int count,
                bool* created)
{
    // CountCall stands first in the condition, so a call with bad arguments is counted as well.
    // Callers recognise the empty handle by its id of 0.
    if (CountCall(s, call) != 0 || !ControlReady(s, control) || number < 0 || number >= count)
        return Handle{};
    created[number] = true;
    return Handle{MakeId(s, kind, number)};
}

int Validate(State& s, const char* call, std::uint32_t id, Kind kind)
{
    // An injected fault wins over the handle check, so it is returned even for an invalid handle.
    if (const int fault = CountCall(s, call))
        return fault;
    return Created(s, id, kind) < 0 ? kMpiErrorInvalidHandle : kMpiOk;
}

// Wraps the call's count, its injected fault and a handle check.
#define SIM_CALL(name, id, kind)                                                                   \
    State& s = TheState();                                                                         \
    Lock lock(s.mutex);                                                                            \
    if (const int fault = CountCall(s, name))                                                      \
        return fault;                                                                              \
    const int n = Created(s, id, kind);                                                            \
    if (n < 0)                                                                                     \
        return kMpiErrorInvalidHandle;

} // namespace

// ---------------------------------------------------------------- control

MpiControl mpiControlCreate(int /*type*/, int address)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // Only address 0 has a controller. A create call has no error code to return, so an injected
    // fault also shows as an empty handle. Creating the control again sets the same flag and
    // changes nothing else.
    if (CountCall(s, "mpiControlCreate") != 0 || address != 0)
        return MpiControl{};
    s.controlCreated = true;
    return MpiControl{MakeId(s, Kind::Control, 0)};
}

int mpiControlValidate(MpiControl control)
{
    State& s = TheState();
    Lock lock(s.mutex);
    return Validate(s, "mpiControlValidate", control.id, Kind::Control);
}

int mpiControlInitMethod(MpiControl control, const char* version)
{
    // SIM_CALL declares s, lock and n in this scope, so the mutex stays held until the call
    // returns, and the functions called from here must not lock it again. The cast to void marks n
    // as unused, since there is only one control.
    SIM_CALL("mpiControlInitMethod", control.id, Kind::Control)
    (void)n;
    if (version == nullptr || *version == '\0')
        return kMpiErrorArgument;
    s.controlInitialised = true;
    return kMpiOk;
}

// ---------------------------------------------------------------- axes

MpiAxis mpiAxisCreate(MpiControl control, int number)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // CreateOn sets a flag in a plain bool array, but an axis keeps its flag inside its AxisState.
    // This scratch array takes the write, and the real flag is set below once the handle shows
    // success, which also proves that the number is in range.
    bool created[kAxes] = {};
    const MpiAxis axis =
        CreateOn<MpiAxis>(s, "mpiAxisCreate", control, Kind::Axis, number, kAxes, created);
    if (axis.id != 0)
        s.axis[number].created = true;
    return axis;
}

int mpiAxisValidate(MpiAxis axis)
{
    State& s = TheState();
    Lock lock(s.mutex);
    return Validate(s, "mpiAxisValidate", axis.id, Kind::Axis);
}

int mpiAxisActualPositionGet(MpiAxis axis, double* position)
{
    SIM_CALL("mpiAxisActualPositionGet", axis.id, Kind::Axis)
    if (position == nullptr)
        return kMpiErrorArgument;
    // UpdateAll comes before the read, so the position reflects whatever it changes. The caller
    // sees positions relative to the origin: raw 1500 with origin 500 is reported as 1000.
    UpdateAll(s);
    *position = s.axis[n].raw - s.axis[n].origin;
    return kMpiOk;
}

int mpiAxisCommandPositionSet(MpiAxis axis, double position)
{
    // The command is stored in raw units, the reverse of what the position query does: 1000 with
    // origin 500 is stored as 1500.
    SIM_CALL("mpiAxisCommandPositionSet", axis.id, Kind::Axis)
    s.axis[n].command = position + s.axis[n].origin;
    return kMpiOk;
}

int mpiAxisOriginGet(MpiAxis axis, double* origin)
{
    SIM_CALL("mpiAxisOriginGet", axis.id, Kind::Axis)
    if (origin == nullptr)
        return kMpiErrorArgument;
    *origin = s.axis[n].origin;
    return kMpiOk;
}

int mpiAxisOriginSet(MpiAxis axis, double origin)
{
    SIM_CALL("mpiAxisOriginSet", axis.id, Kind::Axis)
    UpdateAll(s);
    // Only the origin changes; raw and the stored command stay as they are. An axis at raw 1500
    // reads 0 once its origin is 1500.
    s.axis[n].origin = origin;
    // The pulse output counts on the scan axis's drive (drive 0): a new
    // origin of that axis leaves its absolute position behind, so pulses need
    // it set again. The other axes' origins (Z homed on its own) leave it.
    if (n == 0)
        s.absolutePositionReady = false;
    return kMpiOk;
}

// ---------------------------------------------------------------- filters

MpiFilter mpiFilterCreate(MpiControl control, int number)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // Filters keep their flags in a plain bool array, so CreateOn can set the real flag directly.
    return CreateOn<MpiFilter>(s, "mpiFilterCreate", control, Kind::Filter, number, kAxes,
                               s.filterCreated);
}

int mpiFilterValidate(MpiFilter filter)
{
    State& s = TheState();
    Lock lock(s.mutex);
    return Validate(s, "mpiFilterValidate", filter.id, Kind::Filter);
}

int mpiFilterIntegratorReset(MpiFilter filter)
{
    // A reset is only counted, per filter; no other state changes.
    SIM_CALL("mpiFilterIntegratorReset", filter.id, Kind::Filter)
    ++s.integratorResets[n];
    return kMpiOk;
}

// ---------------------------------------------------------------- motions

MpiMotion mpiMotionCreate(MpiControl control, int number, MpiAxis axis)
{
    State& s = TheState();
    Lock lock(s.mutex);
    if (CountCall(s, "mpiMotionCreate") != 0 || !ControlReady(s, control) || number < 0 ||
        number >= kMotions)
        return MpiMotion{};
    MotionState& m = s.motion[number];
    // Creating a motion number again starts it afresh: its axes, knots and state from before are
    // dropped.
    m = MotionState{};
    m.created = true;
    // An invalid axis handle does not make the creation fail. The motion then starts without axes,
    // and they can be added with mpiMotionAxisAppend.
    const int a = Created(s, axis.id, Kind::Axis);
    if (a >= 0)
        m.axes.push_back(a);
    return MpiMotion{MakeId(s, Kind::Motion, number)};
}

int mpiMotionValidate(MpiMotion motion)
{
    State& s = TheState();
    Lock lock(s.mutex);
    return Validate(s, "mpiMotionValidate", motion.id, Kind::Motion);
}

int mpiMotionAxisAppend(MpiMotion motion, MpiAxis axis)
{
    SIM_CALL("mpiMotionAxisAppend", motion.id, Kind::Motion)
    const int a = Created(s, axis.id, Kind::Axis);
    if (a < 0)
        return kMpiErrorInvalidHandle;
    UpdateAll(s);
    // The search covers all motions, this one included, so adding an axis twice to the same motion
    // is refused as in use. It comes before the busy test, so a held axis gives that error even
    // while this motion is moving.
    for (const MotionState& other : s.motion)
        for (int held : other.axes)
            if (held == a)
                return kMpiErrorAxisInUse;
    // Axes can be added only while the motion stands still, as its slots must not change under a
    // move.
    if (s.motion[n].state == kMpiStateMoving || s.motion[n].axes.size() >= kAxes)
        return kMpiErrorMotionBusy;
    s.motion[n].axes.push_back(a);
    return kMpiOk;
}

int mpiMotionAxisRemove(MpiMotion motion, MpiAxis axis)
{
    SIM_CALL("mpiMotionAxisRemove", motion.id, Kind::Motion)
    const int a = Created(s, axis.id, Kind::Axis);
    if (a < 0)
        return kMpiErrorInvalidHandle;
    // The state is brought up to date first, since the busy test below depends on it.
    UpdateAll(s);
    MotionState& m = s.motion[n];
    if (m.state == kMpiStateMoving)
        return kMpiErrorMotionBusy;
    for (auto it = m.axes.begin(); it != m.axes.end(); ++it)
    {
        if (*it == a)
        {
            // Erasing invalidates the iterator, so the loop must end here. The later axes move up
            // one slot: removing axis 1 from {0, 1, 2} leaves axis 2 in slot 1, which is where
            // mpiMotionPositionGet then reports it.
            m.axes.erase(it);
            return kMpiOk;
        }
    }
    return kMpiErrorAxisNotInMotion;
}

int mpiMotionStart(MpiMotion motion, int type, const MpiMotionParams* params)
{
    SIM_CALL("mpiMotionStart", motion.id, Kind::Motion)
    if (params == nullptr)
        return kMpiErrorArgument;
    // StartMotion runs under the lock taken above, and its result is the result of the call.
    return StartMotion(s, n, type, *params);
}

int mpiMotionAction(MpiMotion motion, int action)
{
    SIM_CALL("mpiMotionAction", motion.id, Kind::Motion)
    UpdateAll(s);
    MotionState& m = s.motion[n];
    // Abort only marks the motion stopped and keeps its knots; reset also drops them and the
    // endless flag, and makes the motion idle. Neither asks whether the motion was moving. Mapping
    // the axes changes nothing here and only fails during a move.
    switch (action)
    {
    case kMpiActionAbort:
        m.state = kMpiStateStopped;
        return kMpiOk;
    case kMpiActionReset:
        m.state = kMpiStateIdle;
        m.knots.clear();
        m.endless = false;
        return kMpiOk;
    case kMpiActionMapAxes:
        return m.state == kMpiStateMoving ? kMpiErrorMotionBusy : kMpiOk;
    default:
        return kMpiErrorArgument;
    }
}

int mpiMotionStatus(MpiMotion motion, MpiStatus* status)
{
    SIM_CALL("mpiMotionStatus", motion.id, Kind::Motion)
    if (status == nullptr)
        return kMpiErrorArgument;
    UpdateAll(s);
    // State and event mask are read under the same lock after one update, so the two belong to the
    // same moment.
    status->state = s.motion[n].state;
    status->eventMask = EventMaskOf(s, n);
    return kMpiOk;
}

int mpiMotionPositionGet(MpiMotion motion, double* positions)
{
    SIM_CALL("mpiMotionPositionGet", motion.id, Kind::Motion)
    if (positions == nullptr)
        return kMpiErrorArgument;
    // A motion without axes has no position to give, so it is reported as an error and the
    // caller's array stays untouched.
    if (s.motion[n].axes.empty())
        return kMpiErrorMotionEmpty;
    UpdateAll(s);
    // The array needs room for one value per axis of the motion. The order is that of the motion's
    // slots, not of the axis numbers: a motion holding axes {2, 0} writes axis 2 first.
    for (std::size_t slot = 0; slot < s.motion[n].axes.size(); ++slot)
    {
        const AxisState& a = s.axis[s.motion[n].axes[slot]];
        positions[slot] = a.raw - a.origin;
    }
    return kMpiOk;
}

int mpiMotionEventNotifySet(MpiMotion motion, std::uint32_t eventMask)
{
    SIM_CALL("mpiMotionEventNotifySet", motion.id, Kind::Motion)
    (void)n;
    // There is one mask for the whole controller. The motion handle is only checked, and a later
    // call for another motion replaces the mask.
    s.notifyMask = eventMask;
    return kMpiOk;
}

std::uint32_t meiXmpStatusFromMPIEventMask(std::uint32_t eventMask)
{
    // A plain translation of bits that touches no shared state, so it takes no lock and is not
    // counted. Each of the four events is mapped on its own, so several can be set at once; other
    // bits are dropped.
    std::uint32_t status = 0;
    if (eventMask & kMpiEventLimitHwPositive)
        status |= kXmpStatusLimitHwPositive;
    if (eventMask & kMpiEventLimitHwNegative)
        status |= kXmpStatusLimitHwNegative;
    if (eventMask & kMpiEventAmpFault)
        status |= kXmpStatusAmpFault;
    if (eventMask & kMpiEventPositionError)
        status |= kXmpStatusPositionError;
    return status;
}

// ---------------------------------------------------------------- motors

MpiMotor mpiMotorCreate(MpiControl control, int number)
{
    State& s = TheState();
    Lock lock(s.mutex);
    return CreateOn<MpiMotor>(s, "mpiMotorCreate", control, Kind::Motor, number, kAxes,
                              s.motorCreated);
}

int mpiMotorValidate(MpiMotor motor)
{
    State& s = TheState();
    Lock lock(s.mutex);
    return Validate(s, "mpiMotorValidate", motor.id, Kind::Motor);
}

int mpiMotorIoGet(MpiMotor motor, std::uint32_t* inputs)
{
    SIM_CALL("mpiMotorIoGet", motor.id, Kind::Motor)
    if (inputs == nullptr)
        return kMpiErrorArgument;
    UpdateAll(s);
    *inputs = 0;
    // Raw hardware inputs: each limit adds its own bit to a word that starts at 0, so an axis away
    // from both limits reports 0.
    if (OnPositiveLimit(s, n))
        *inputs |= kMotorInputOnPositiveLimit;
    if (OnNegativeLimit(s, n))
        *inputs |= kMotorInputOnNegativeLimit;
    return kMpiOk;
}

int mpiMotorAmpEnableGet(MpiMotor motor, int* enabled)
{
    SIM_CALL("mpiMotorAmpEnableGet", motor.id, Kind::Motor)
    if (enabled == nullptr)
        return kMpiErrorArgument;
    *enabled = s.amp[n] ? 1 : 0;
    return kMpiOk;
}

int mpiMotorAmpEnableSet(MpiMotor motor, int enabled)
{
    // The emergency stop blocks only switching on; an amplifier can still be switched off during
    // it. homeTripped is one flag for the whole controller, so switching off any motor clears it.
    SIM_CALL("mpiMotorAmpEnableSet", motor.id, Kind::Motor)
    if (enabled != 0 && s.emergencyStop)
        return kMpiErrorNotInitialised;
    // Switching an amplifier off clears a tripped fault, as on the drives.
    if (enabled == 0)
        s.homeTripped = false;
    s.amp[n] = enabled != 0;
    return kMpiOk;
}

// ---------------------------------------------------------------- captures

MpiCapture mpiCaptureCreate(MpiControl control, int number)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // A scratch flag as in mpiAxisCreate, because the real one lies inside the CaptureState.
    bool created[kAxes] = {};
    const MpiCapture capture =
        CreateOn<MpiCapture>(s, "mpiCaptureCreate", control, Kind::Capture, number, kAxes, created);
    if (capture.id != 0)
        s.capture[number].created = true;
    return capture;
}

int mpiCaptureValidate(MpiCapture capture)
{
    State& s = TheState();
    Lock lock(s.mutex);
    return Validate(s, "mpiCaptureValidate", capture.id, Kind::Capture);
}

int mpiCaptureArm(MpiCapture capture, int arm)
{
    SIM_CALL("mpiCaptureArm", capture.id, Kind::Capture)
    UpdateAll(s);
    // Arming discards the result of the last capture. Disarming turns only a capture that is still
    // waiting back to idle: any other status is kept, so a result can still be read after the
    // capture is disarmed.
    CaptureState& c = s.capture[n];
    c.armed = arm != 0;
    if (c.armed)
        c.status = MpiCaptureStatus{kMpiCaptureStateArmed, 0};
    else if (c.status.state == kMpiCaptureStateArmed)
        c.status.state = kMpiCaptureStateIdle;
    return kMpiOk;
}

int mpiCaptureConfigGet(MpiCapture capture, MpiCaptureConfig* config)
{
    SIM_CALL("mpiCaptureConfigGet", capture.id, Kind::Capture)
    if (config == nullptr)
        return kMpiErrorArgument;
    *config = s.capture[n].config;
    return kMpiOk;
}

int mpiCaptureConfigSet(MpiCapture capture, const MpiCaptureConfig* config)
{
    SIM_CALL("mpiCaptureConfigSet", capture.id, Kind::Capture)
    if (config == nullptr)
        return kMpiErrorArgument;
    // The configuration is fixed while the capture is armed. To change it, call mpiCaptureArm with
    // 0 first, then set the configuration and arm again.
    if (s.capture[n].armed)
        return kMpiErrorMotionBusy;
    s.capture[n].config = *config;
    return kMpiOk;
}

int mpiCaptureStatus(MpiCapture capture, MpiCaptureStatus* status)
{
    SIM_CALL("mpiCaptureStatus", capture.id, Kind::Capture)
    if (status == nullptr)
        return kMpiErrorArgument;
    // Updated first, so that polling this call alone is enough to see the status change.
    UpdateAll(s);
    *status = s.capture[n].status;
    return kMpiOk;
}

// ---------------------------------------------------------------- drive nodes

MeiSqNode meiSqNodeCreate(MpiControl control, int node)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // Another scratch flag, since the node keeps its own inside its state.
    bool created[kAxes] = {};
    const MeiSqNode handle =
        CreateOn<MeiSqNode>(s, "meiSqNodeCreate", control, Kind::Node, node, kAxes, created);
    if (handle.id != 0)
        s.node[node].created = true;
    return handle;
}

int meiSqNodeValidate(MeiSqNode node)
{
    State& s = TheState();
    Lock lock(s.mutex);
    return Validate(s, "meiSqNodeValidate", node.id, Kind::Node);
}

int meiSqNodeDriveConfigGet(MeiSqNode node, int drive, MeiDriveConfig* config)
{
    // Each node has a single drive, number 0. The configuration is copied as a whole, so a caller
    // that wants to change one field reads it, edits its copy and writes all of it back.
    SIM_CALL("meiSqNodeDriveConfigGet", node.id, Kind::Node)
    if (config == nullptr || drive != 0)
        return kMpiErrorArgument;
    *config = s.node[n].config;
    return kMpiOk;
}

int meiSqNodeDriveConfigSet(MeiSqNode node, int drive, const MeiDriveConfig* config)
{
    SIM_CALL("meiSqNodeDriveConfigSet", node.id, Kind::Node)
    if (config == nullptr || drive != 0)
        return kMpiErrorArgument;
    s.node[n].config = *config;
    return kMpiOk;
}

int meiSqNodeDriveParameterSave(MeiSqNode node, int drive)
{
    SIM_CALL("meiSqNodeDriveParameterSave", node.id, Kind::Node)
    if (drive != 0)
        return kMpiErrorArgument;
    // Saving only raises a counter. The configuration itself is already in force from
    // meiSqNodeDriveConfigSet, whether it is saved or not.
    ++s.node[n].saves;
    return kMpiOk;
}

int meiSqNodeStatus(MeiSqNode node, std::uint32_t* status)
{
    // The emergency stop belongs to the whole controller, so all nodes report the same status.
    SIM_CALL("meiSqNodeStatus", node.id, Kind::Node)
    if (status == nullptr)
        return kMpiErrorArgument;
    *status = s.emergencyStop ? kSqNodeStatusEmergencyStop : 0;
    return kMpiOk;
}

// ---------------------------------------------------------------- events

MpiNotify mpiNotifyCreate(std::uint32_t /*eventMask*/, MpiMotion source)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // The source must be a created motion, but neither it nor the event mask is kept; the mask in
    // use comes from mpiMotionEventNotifySet.
    if (CountCall(s, "mpiNotifyCreate") != 0 || Created(s, source.id, Kind::Motion) < 0)
        return MpiNotify{};
    s.notifyCreated = true;
    return MpiNotify{MakeId(s, Kind::Notify, 0)};
}

int mpiNotifyValidate(MpiNotify notify)
{
    State& s = TheState();
    Lock lock(s.mutex);
    return Validate(s, "mpiNotifyValidate", notify.id, Kind::Notify);
}

MpiEventMgr mpiEventMgrCreate(MpiControl control)
{
    State& s = TheState();
    Lock lock(s.mutex);
    if (CountCall(s, "mpiEventMgrCreate") != 0 || !ControlReady(s, control))
        return MpiEventMgr{};
    // The manager exists once, and a second creation only sets the same flag again.
    s.eventManagerCreated = true;
    return MpiEventMgr{MakeId(s, Kind::EventManager, 0)};
}

int mpiEventMgrValidate(MpiEventMgr manager)
{
    State& s = TheState();
    Lock lock(s.mutex);
    return Validate(s, "mpiEventMgrValidate", manager.id, Kind::EventManager);
}

MeiEventService meiEventServiceCreate(MpiEventMgr manager, int threadPriority, int /*pollPeriodMs*/)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // The service needs a created event manager, which in turn needs a control, so the three are
    // created in that order. A negative thread priority is refused, and the poll period has no
    // effect.
    if (CountCall(s, "meiEventServiceCreate") != 0 ||
        Created(s, manager.id, Kind::EventManager) < 0 || threadPriority < 0)
        return MeiEventService{};
    s.eventService = true;
    return MeiEventService{MakeId(s, Kind::EventService, 0)};
}

// ---------------------------------------------------------------- paths

MpiPath mpiPathCreate(MpiControl control)
{
    State& s = TheState();
    Lock lock(s.mutex);
    if (CountCall(s, "mpiPathCreate") != 0 || !ControlReady(s, control))
        return MpiPath{};
    PathState path;
    path.created = true;
    // The new path's number is its index in the vector. Slots are never removed, so a number stays
    // with its path for as long as the state lives.
    s.paths.push_back(path);
    return MpiPath{MakeId(s, Kind::Path, static_cast<int>(s.paths.size()) - 1)};
}

int mpiPathValidate(MpiPath path)
{
    State& s = TheState();
    Lock lock(s.mutex);
    return Validate(s, "mpiPathValidate", path.id, Kind::Path);
}

int mpiPathParamsGet(MpiPath path, MpiPathParams* params)
{
    SIM_CALL("mpiPathParamsGet", path.id, Kind::Path)
    if (params == nullptr)
        return kMpiErrorArgument;
    *params = s.paths[n].params;
    return kMpiOk;
}

int mpiPathParamsSet(MpiPath path, const MpiPathParams* params)
{
    SIM_CALL("mpiPathParamsSet", path.id, Kind::Path)
    if (params == nullptr || params->dimension < 1 || params->dimension > kMpiMotionAxes)
        return kMpiErrorArgument;
    // The dimension is checked against the limit of a motion, not against the axes of any
    // particular one, as a path does not know which motion will run it.
    s.paths[n].params = *params;
    return kMpiOk;
}

int mpiPathAppend(MpiPath path, const MpiPathElement* element)
{
    SIM_CALL("mpiPathAppend", path.id, Kind::Path)
    if (element == nullptr)
        return kMpiErrorArgument;
    // Elements are kept in the order of the calls and are not checked here.
    s.paths[n].elements.push_back(*element);
    return kMpiOk;
}

int mpiPathMotionParamsGenerate(MpiPath path, MpiMotionParams* params)
{
    SIM_CALL("mpiPathMotionParamsGenerate", path.id, Kind::Path)
    if (params == nullptr)
        return kMpiErrorArgument;
    // Only the elements are required; parameters that were never set go out with their defaults.
    // The other fields of params stay as the caller filled them, so they may be set before or
    // after this call.
    if (s.paths[n].elements.empty())
        return kMpiErrorPathEmpty;
    params->path = s.paths[n].params;
    params->pathElements = s.paths[n].elements;
    return kMpiOk;
}

int mpiPathDelete(MpiPath path)
{
    // The slot is reset instead of erased, which would shift the numbers of the later paths. With
    // paths 0, 1 and 2, deleting 1 leaves 2 valid, makes 1 an invalid handle and gives the next
    // new path number 3.
    SIM_CALL("mpiPathDelete", path.id, Kind::Path)
    s.paths[n] = PathState{};
    return kMpiOk;
}

// ---------------------------------------------------------------- pulses

int cdDriveABSPositionSet(MpiControl control, int drive)
{
    SIM_CALL("cdDriveABSPositionSet", control.id, Kind::Control)
    (void)n;
    if (drive != 0)
        return kMpiErrorArgument;
    UpdateAll(s);
    // This holds until mpiAxisOriginSet gives axis 0 a new origin, so the origin must be set first
    // and the absolute position after it. The counter goes up with each successful call, even when
    // the position was ready already.
    s.absolutePositionReady = true;
    ++s.absolutePositionSets;
    return kMpiOk;
}

int cdDivNConfigSet(MpiControl control, int channel, const std::int32_t window[kDivNWindowValues])
{
    SIM_CALL("cdDivNConfigSet", control.id, Kind::Control)
    (void)n;
    // The first window value decides the mode: above 0 the channel produces pulses, 0 switches
    // them off, and a negative value is refused before anything changes.
    if (window == nullptr || channel < 0 || channel >= kPulseChannels || window[0] < 0)
        return kMpiErrorArgument;
    // UpdateAll runs while the old window is still in place; the new one is stored only
    // afterwards.
    UpdateAll(s);
    PulseChannel& c = s.pulse[channel];
    // The parameter is a plain pointer in spite of its array form, so the caller must supply all
    // kDivNWindowValues values. They are copied and the caller's array is not needed after the
    // call.
    c.window.assign(window, window + kDivNWindowValues);
    // A window that produces pulses starts a new count; switching them off
    // keeps the count of the last one.
    if (window[0] > 0)
        c.record = kyv::sim::PulseRecord{};
    return kMpiOk;
}

// ---------------------------------------------------------------- platform

void meiPlatformSleep(int milliseconds)
{
    // No state lock is taken, so other threads can go on calling the controller during the sleep.
    // Zero or a negative time returns at once.
    if (milliseconds > 0)
        kyv::timing::SleepFor(std::chrono::milliseconds(milliseconds));
}

int meiConfigToolRun(const std::vector<std::string>& argv, int /*timeoutMs*/)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // An injected fault and an empty argument list both give -1, whatever the fault's own code is,
    // and neither is recorded.
    if (CountCall(s, "meiConfigToolRun") != 0 || argv.empty())
        return -1;
    // No process is started: the arguments are recorded and the exit code comes from the
    // simulation's configuration. The timeout plays no part.
    s.configToolRuns.push_back(argv);
    return s.config.configToolExitCode;
}
