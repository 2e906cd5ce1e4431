#pragma once
// The calls the stage driver makes on the XY(Z) motion controller's library:
// controller objects (control, axes, filters, motions, motors, captures,
// drive nodes, event manager), point-to-point, velocity and path motions,
// status, origins, position capture, the divide-by-N trigger pulses, the
// drive configuration, the event service and the controller's
// configuration tool. This machine has no controller: platform/sim
// implements these calls on a simulated controller (MotionSimulator.h).
//
// Every call that returns int returns 0 on success or a non-zero code.
// Handles are small values; a handle of id 0 is invalid and every call on it
// fails with kMpiErrorInvalidHandle.

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------- codes

inline constexpr int kMpiOk = 0;
inline constexpr int kMpiErrorInvalidHandle = 0x0101;
inline constexpr int kMpiErrorArgument = 0x0102;
inline constexpr int kMpiErrorNotInitialised = 0x0103;
inline constexpr int kMpiErrorAxisInUse = 0x0201; // axis already belongs to a motion
inline constexpr int kMpiErrorAxisNotInMotion = 0x0202;
inline constexpr int kMpiErrorMotionEmpty = 0x0203;    // a motion without axes
inline constexpr int kMpiErrorMotionBusy = 0x0204;     // started while moving
inline constexpr int kMpiErrorMotionNotReady = 0x0207; // stopped or in error: reset first
inline constexpr int kMpiErrorAmpDisabled = 0x0205;    // an axis of the motion is not enabled
inline constexpr int kMpiErrorMotionType = 0x0206;
inline constexpr int kMpiErrorPathEmpty = 0x0301;

// ---------------------------------------------------------------- handles

struct MpiControl
{
    std::uint32_t id = 0;
};
struct MpiAxis
{
    std::uint32_t id = 0;
};
struct MpiFilter
{
    std::uint32_t id = 0;
};
struct MpiMotion
{
    std::uint32_t id = 0;
};
struct MpiMotor
{
    std::uint32_t id = 0;
};
struct MpiCapture
{
    std::uint32_t id = 0;
};
struct MpiNotify
{
    std::uint32_t id = 0;
};
struct MpiEventMgr
{
    std::uint32_t id = 0;
};
struct MpiPath
{
    std::uint32_t id = 0;
};
struct MeiSqNode
{
    std::uint32_t id = 0;
};
struct MeiEventService
{
    std::uint32_t id = 0;
};

// ---------------------------------------------------------------- values

// Motion states of mpiMotionStatus.
inline constexpr int kMpiStateIdle = 1;
inline constexpr int kMpiStateMoving = 2;
inline constexpr int kMpiStateStopping = 3;
inline constexpr int kMpiStateStopped = 4; // after an abort or an emergency stop, until reset
inline constexpr int kMpiStateError = 5;   // stopped by a limit or a drive fault, until reset

// Event bits of a motion's status.
inline constexpr std::uint32_t kMpiEventLimitHwPositive = 1u << 3;
inline constexpr std::uint32_t kMpiEventLimitHwNegative = 1u << 4;
inline constexpr std::uint32_t kMpiEventAmpFault = 1u << 6;
inline constexpr std::uint32_t kMpiEventPositionError = 1u << 9;

// Controller status bits (meiXmpStatusFromMPIEventMask).
inline constexpr std::uint32_t kXmpStatusLimitHwPositive = 0x02;
inline constexpr std::uint32_t kXmpStatusLimitHwNegative = 0x04;
inline constexpr std::uint32_t kXmpStatusAmpFault = 0x08;
inline constexpr std::uint32_t kXmpStatusPositionError = 0x40;

// Motor input bits (mpiMotorIoGet): the axis stands on its plus limit and
// must move off towards minus, or on its minus limit.
inline constexpr std::uint32_t kMotorInputOnPositiveLimit = 0x08;
inline constexpr std::uint32_t kMotorInputOnNegativeLimit = 0x10;

// Drive node status bit: emergency stop.
inline constexpr std::uint32_t kSqNodeStatusEmergencyStop = 0x200;

// Motion types of mpiMotionStart: the base type in the low bits, attribute
// bits above it.
inline constexpr int kMpiMotionTypePath = 5;
inline constexpr int kMpiMotionTypePointToPoint = 7;
inline constexpr int kMpiMotionTypeVelocity = 10;
inline constexpr int kMpiMotionAttrRelative = 0x4000000; // targets relative to the present position
inline constexpr int kMpiMotionAttrMoveUnits = 0x3000000; // relative targets in move units
inline constexpr int kMpiMotionTypeRelative = kMpiMotionTypePointToPoint | kMpiMotionAttrRelative;
inline constexpr int kMpiMotionTypeRelativeMoveUnits =
    kMpiMotionTypePointToPoint | kMpiMotionAttrRelative | kMpiMotionAttrMoveUnits;

// Actions of mpiMotionAction.
inline constexpr int kMpiActionAbort = 5;
inline constexpr int kMpiActionReset = 9;
inline constexpr int kMpiActionMapAxes = 10; // after axes were appended or removed

// Trigger sources of a capture.
inline constexpr int kMpiCaptureSourceNone = 0;
inline constexpr int kMpiCaptureSourceHome = 1;
inline constexpr int kMpiCaptureSourceIndex = 2;

// Capture states.
inline constexpr int kMpiCaptureStateIdle = 0;
inline constexpr int kMpiCaptureStateArmed = 1;
inline constexpr int kMpiCaptureStateCaptured = 2;

inline constexpr int kMpiMotionAxes = 3;
inline constexpr int kMeiDriveConfigValues = 37;
inline constexpr int kDivNWindowValues = 5;

struct MpiTrajectory
{
    double velocity = 0;     // counts per second (signed for a velocity motion)
    double acceleration = 0; // counts per second squared
    double deceleration = 0;
    double jerkPercent = 0;
};

struct MpiStatus
{
    int state = 0;
    std::uint32_t eventMask = 0;
};

struct MpiCaptureConfig
{
    int source = kMpiCaptureSourceNone;
    int latchActualPosition = 0; // 1: latch the axis's actual position
};

struct MpiCaptureStatus
{
    int state = kMpiCaptureStateIdle;
    double latchedPosition = 0; // encoder counts, without the axis origin
};

struct MpiPathParams
{
    int dimension = 0;
    double start[kMpiMotionAxes] = {};
    double velocity = 0;
    double acceleration = 0;
    double deceleration = 0;
    int interpolation = 0;
    double segmentTime = 0;
};

struct MpiPathElement
{
    int type = 0;
    int flag = 0; // 1 for every element but the last
    double point[kMpiMotionAxes] = {};
};

// Everything a motion start takes; fields that the motion type does not use
// are ignored.
struct MpiMotionParams
{
    double position[kMpiMotionAxes] = {};     // targets of the motion's axes
    MpiTrajectory trajectory[kMpiMotionAxes]; // per axis
    MpiPathParams path;                       // filled by mpiPathMotionParamsGenerate
    std::vector<MpiPathElement> pathElements; // filled by mpiPathMotionParamsGenerate
    int pathAttributes[3] = {};               // set by the caller after generating
};

// The 37 drive settings of one drive node, in the order of the drive's
// parameter file.
struct MeiDriveConfig
{
    std::int32_t value[kMeiDriveConfigValues] = {};
};

// ---------------------------------------------------------------- calls

MpiControl mpiControlCreate(int type, int address);
int mpiControlValidate(MpiControl control);
int mpiControlInitMethod(MpiControl control, const char* version);

MpiAxis mpiAxisCreate(MpiControl control, int number);
int mpiAxisValidate(MpiAxis axis);
int mpiAxisActualPositionGet(MpiAxis axis, double* position);
int mpiAxisCommandPositionSet(MpiAxis axis, double position);
int mpiAxisOriginGet(MpiAxis axis, double* origin);
int mpiAxisOriginSet(MpiAxis axis, double origin);

MpiFilter mpiFilterCreate(MpiControl control, int number);
int mpiFilterValidate(MpiFilter filter);
int mpiFilterIntegratorReset(MpiFilter filter);

// A motion holding `axis`, or no axis when the axis handle is invalid.
MpiMotion mpiMotionCreate(MpiControl control, int number, MpiAxis axis);
int mpiMotionValidate(MpiMotion motion);
int mpiMotionAxisAppend(MpiMotion motion, MpiAxis axis);
int mpiMotionAxisRemove(MpiMotion motion, MpiAxis axis);
int mpiMotionStart(MpiMotion motion, int type, const MpiMotionParams* params);
int mpiMotionAction(MpiMotion motion, int action);
int mpiMotionStatus(MpiMotion motion, MpiStatus* status);
// The actual positions of the motion's axes, in their order.
int mpiMotionPositionGet(MpiMotion motion, double* positions);
int mpiMotionEventNotifySet(MpiMotion motion, std::uint32_t eventMask);
std::uint32_t meiXmpStatusFromMPIEventMask(std::uint32_t eventMask);

MpiMotor mpiMotorCreate(MpiControl control, int number);
int mpiMotorValidate(MpiMotor motor);
int mpiMotorIoGet(MpiMotor motor, std::uint32_t* inputs);
int mpiMotorAmpEnableGet(MpiMotor motor, int* enabled);
int mpiMotorAmpEnableSet(MpiMotor motor, int enabled);

MpiCapture mpiCaptureCreate(MpiControl control, int number);
int mpiCaptureValidate(MpiCapture capture);
int mpiCaptureArm(MpiCapture capture, int arm);
int mpiCaptureConfigGet(MpiCapture capture, MpiCaptureConfig* config);
int mpiCaptureConfigSet(MpiCapture capture, const MpiCaptureConfig* config);
int mpiCaptureStatus(MpiCapture capture, MpiCaptureStatus* status);

MeiSqNode meiSqNodeCreate(MpiControl control, int node);
int meiSqNodeValidate(MeiSqNode node);
int meiSqNodeDriveConfigGet(MeiSqNode node, int drive, MeiDriveConfig* config);
int meiSqNodeDriveConfigSet(MeiSqNode node, int drive, const MeiDriveConfig* config);
int meiSqNodeDriveParameterSave(MeiSqNode node, int drive);
int meiSqNodeStatus(MeiSqNode node, std::uint32_t* status);

MpiNotify mpiNotifyCreate(std::uint32_t eventMask, MpiMotion source);
int mpiNotifyValidate(MpiNotify notify);
MpiEventMgr mpiEventMgrCreate(MpiControl control);
int mpiEventMgrValidate(MpiEventMgr manager);
// Starts the event service that feeds the event manager's notifications on a
// thread of the given priority; pollPeriodMs -1 for none. Invalid on failure.
MeiEventService meiEventServiceCreate(MpiEventMgr manager, int threadPriority, int pollPeriodMs);

MpiPath mpiPathCreate(MpiControl control);
int mpiPathValidate(MpiPath path);
int mpiPathParamsGet(MpiPath path, MpiPathParams* params);
int mpiPathParamsSet(MpiPath path, const MpiPathParams* params);
int mpiPathAppend(MpiPath path, const MpiPathElement* element);
int mpiPathMotionParamsGenerate(MpiPath path, MpiMotionParams* params);
int mpiPathDelete(MpiPath path);

// Synchronises drive `drive`'s absolute position with the controller, which
// the trigger pulses need after the origins were set.
int cdDriveABSPositionSet(MpiControl control, int drive);
// Divide-by-N trigger pulses of `channel`: {divisor, direction, start, end,
// width}: one pulse every divisor counts of the scan axis from start towards
// end (direction 1 upwards, 0 downwards); divisor 0 gives none.
int cdDivNConfigSet(MpiControl control, int channel, const std::int32_t window[kDivNWindowValues]);

void meiPlatformSleep(int milliseconds);

// Runs the controller's configuration tool with an argument list (argv[0]
// the program) and waits at most timeoutMs for it; its exit code, or -1 when
// it could not be started or did not end in time.
int meiConfigToolRun(const std::vector<std::string>& argv, int timeoutMs);
