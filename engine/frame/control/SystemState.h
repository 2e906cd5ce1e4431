#pragma once
// The engine's system state (the SystemState value the GUI sees through
// GetSystemState and EvStateChange) with its cause (an Alarm value). Every
// change goes through SetState, which mirrors the state on the board-state
// outputs, tells the GUI, and takes the machine into and out of the
// emergency stop. Critical alarms (emergency-stop input, doors, air, PLC)
// put the system into the emergency stop until the alarm condition has gone
// and the operator confirms.

#include "platform/kernel/Event.h"

#include <memory>
#include <mutex>

class CControl;
class CTransmitQueue;

enum SystemStateValue : int
{
    kStateInvalid = 0,
    kStateWaitingForBoard = 1,
    kStateErrorOnBoard = 2,
    kStateErrorInMachine = 4,
    kStateWaitingToClear = 8,
    kStateMachineInUse = 16,
    kStateEmergencyStop = 32,
    kStatePassThrough = 64,
    kStateWaitingForInput = 128,
};

enum AlarmCause : int
{
    kCauseNone = 0,
    kCauseEmergencyStop = 1,
    kCauseDoorOpen = 2,
    kCauseLowPressure = 4,
    kCausePlcError = 8,
    kCauseActionOnFailure = 16,
    kCauseFiducialError = 32,
};

// A state mask that admits every state.
constexpr int kAnyStateMask = 255;

class CSystemState
{
public:
    // Creates "EvZqxEmergencyStop" (manual reset, signalled: no emergency
    // stop) and becomes theSystemState. `control` (whose workers are paused
    // in an emergency stop) and `eventPump` may be null.
    CSystemState(CControl* control, CTransmitQueue* eventPump);
    ~CSystemState();
    CSystemState(const CSystemState&) = delete;
    CSystemState& operator=(const CSystemState&) = delete;

    // False (nothing changes) while a critical alarm is pending and
    // `newCause` is not 0.
    bool SetState(int newState, int newCause);
    // `stateMask` shares a bit with the state, or is 255.
    bool IsStateAllowed(int stateMask) const;
    // `code`: the critical-alarm bits now active, 0 when the condition has
    // gone. False for codes above 15 and for 0 with no alarm pending.
    bool RaiseCriticalAlarm(int code);
    // The operator's confirmation: restores the state and cause saved when
    // the alarm came; false while the alarm condition is present or when no
    // alarm is pending.
    bool ConfirmCriticalAlarmClear();

    int GetState() const;
    int GetCause() const;
    bool IsAlarmPending() const;

    // Signalled while there is no emergency stop.
    kyv::kernel::Event& EmergencyStopEvent() { return *emergencyStopEvent_; }

private:
    void EnterEmergencyStop();
    void LeaveEmergencyStop();
    void RecordEmergencyStop();

    mutable std::recursive_mutex mutex_;
    CTransmitQueue* eventPump_;
    CControl* control_;
    std::shared_ptr<kyv::kernel::Event> emergencyStopEvent_;
    int state_ = kStateInvalid;
    int savedState_ = 0;
    bool alarmPending_ = false;
    int cause_ = kCauseNone;
    int savedCause_ = 0;
};

// The engine's one system state, or null.
CSystemState* TheSystemState();

// The older code's status setter: SetState(1 << n, 0) for every n but 1
// (the error-on-board state is set only together with its cause).
void set_system_state_bit(int n);
