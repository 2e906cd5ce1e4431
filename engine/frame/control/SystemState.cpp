/*
 * Holds the state and its cause under one recursive mutex, so that the alarm methods can call
 * SetState while they hold it. A state change runs in a fixed order: direct draw, stored values,
 * process-state outputs, entry to or exit from the emergency stop, then the event.
 * RaiseCriticalAlarm saves state and cause and forces the stop; ConfirmCriticalAlarmClear puts
 * them back once the cause has dropped to 0. The pauses of a stop run under the mutex, so other
 * threads asking for the state wait until the transition ends.
 */
#include "engine/frame/control/SystemState.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/links/ControlLinks.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/kernel/NamedObjects.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace
{

std::atomic<CSystemState*> theSystemState{nullptr};

void Pause(int milliseconds)
{
    kyv::timing::CurrentClock().SleepFor(std::chrono::milliseconds(milliseconds));
}

// The older code's process state of a system state; 0 for no single state.
int ProcessStateOf(int state)
{
    // Gives the bit number: 16 yields 4 and 32 yields 5. State 1 yields 0, the same as a value
    // with no bit or several bits set.
    for (int n = 0; n < 8; ++n)
        if (state == (1 << n))
            return n;
    return 0;
}

} // namespace

CSystemState* TheSystemState()
{
    return theSystemState.load();
}

CSystemState::CSystemState(CControl* control, CTransmitQueue* eventPump)
    : eventPump_(eventPump), control_(control)
{
    // When the named event cannot be had, an unnamed one takes its place, so EmergencyStopEvent()
    // always has an object to dereference.
    auto created =
        kyv::kernel::CreateEvent("EvZqxEmergencyStop", kyv::kernel::EventReset::Manual, true);
    emergencyStopEvent_ =
        created.object
            ? created.object
            : std::make_shared<kyv::kernel::Event>(kyv::kernel::EventReset::Manual, true);
    // A stop left over from an earlier state object would read as an
    // emergency stop that nobody can end.
    emergencyStopEvent_->Set();
    theSystemState.store(this);
}

CSystemState::~CSystemState()
{
    // Clears the global pointer only if it still names this object; a state object made later
    // stays registered. The exchange overwrites its first argument on failure, hence the local
    // copy.
    CSystemState* self = this;
    theSystemState.compare_exchange_strong(self, nullptr);
}

bool CSystemState::SetState(int newState, int newCause)
{
    std::lock_guard lock(mutex_);
    if (alarmPending_ && newCause != kCauseNone)
        return false;
    if (newState != state_)
    {
        // Compares with the old state, so it has to run before state_ is overwritten below.
        if (newState == kStateMachineInUse)
            control_services_link().SetDirectDraw(true);
        else if (state_ == kStateMachineInUse)
            control_services_link().SetDirectDraw(false);

        const int oldState = state_;
        // Stored before the stop is entered, because RecordEmergencyStop writes cause_ to the log.
        state_ = newState;
        cause_ = newCause;
        machine_link().SetProcessStateOutputs(ProcessStateOf(newState));

        if (newState == kStateEmergencyStop)
            EnterEmergencyStop();
        else if (oldState == kStateEmergencyStop)
            LeaveEmergencyStop();

        if (eventPump_)
            eventPump_->PostStateChange(newState, newCause);
        machine_link().RequestInputRefresh();
    }
    else if (newCause != cause_)
    {
        cause_ = newCause;
        if (eventPump_)
            eventPump_->PostStateChange(state_, newCause);
    }
    return true;
}

void CSystemState::EnterEmergencyStop()
{
    RecordEmergencyStop();
    MachineLink& machine = machine_link();
    machine.SetEmergencyStopCount(machine.EmergencyStopCount() + 1);
    if (control_)
        control_->SuspendWorkers();
    machine.DisableTable();
    machine.NoteMachineError();
    Pause(500);
    emergencyStopEvent_->Reset();
}

void CSystemState::LeaveEmergencyStop()
{
    MachineLink& machine = machine_link();
    // With home status 0 the pauses on leaving add up to 1200 ms (500 + 500 + 100 + 100);
    // otherwise only the last 100 ms remain.
    if (machine.HomeStatus() == 0)
    {
        Pause(500);
        machine.InitialiseTable();
        Pause(500);
        machine.ApplyAccelerations();
        Pause(100);
    }
    if (control_)
        control_->ResumeWorkers();
    Pause(100);
    emergencyStopEvent_->Set();
}

void CSystemState::RecordEmergencyStop()
{
    // One line per emergency stop: when, and the cause it came with.
    const auto path = kyv::paths::ToNative(MakeRootedPath("log\\estop.log"));
    // A failure here shows up as a file that does not open; the line is then lost, but the stop
    // goes on.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::app | std::ios::binary);
    if (!file)
        return;
    const std::time_t now =
        std::chrono::system_clock::to_time_t(kyv::timing::CurrentClock().WallNow());
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    file << stamp << "\tEmergency stop, cause " << cause_ << "\r\n";
}

bool CSystemState::IsStateAllowed(int stateMask) const
{
    std::lock_guard lock(mutex_);
    // Example: mask 203 (kIdleStateMask) admits state 8 but not 16. State 0 shares no bit with any
    // mask, so only 255 admits it.
    return stateMask == kAnyStateMask || (stateMask & state_) != 0;
}

bool CSystemState::RaiseCriticalAlarm(int code)
{
    std::lock_guard lock(mutex_);
    // A repeat of the cause already held ends here and posts no second event.
    if (code == cause_)
        return true;
    if (code > 15 || code < 0)
        return false;
    if (code == 0 && !alarmPending_)
        return false;
    if (!alarmPending_)
    {
        savedState_ = state_;
        savedCause_ = cause_;
        // The flag is set after this call because SetState refuses a non-zero cause while an alarm
        // is pending.
        SetState(kStateEmergencyStop, code);
        alarmPending_ = true;
        return true;
    }
    // An alarm is pending. The cause follows the alarm inputs: 0 lets the
    // operator confirm (quietly, as the inputs clearing always has); a new
    // alarm that comes while the old one is pending (low air after the
    // emergency-stop input was released) stays the cause, so the stop cannot
    // be confirmed while it is active, and the GUI hears of the new cause.
    cause_ = code;
    // Posted directly, since SetState would refuse the new cause. Example: cause 1 followed by
    // code 4 posts an event with 4; a following 0 is stored without one.
    if (code != kCauseNone && eventPump_)
        eventPump_->PostStateChange(state_, code);
    return true;
}

bool CSystemState::ConfirmCriticalAlarmClear()
{
    std::lock_guard lock(mutex_);
    if (cause_ != kCauseNone || !alarmPending_)
        return false;
    LogMessage("IKT4::ConfirmCriticalAlarmClear", "RESET ESTOP", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "%s", "Clearing ");
    // Cleared first, or SetState would refuse a saved cause other than 0 and the system would stay
    // in the stop.
    alarmPending_ = false;
    SetState(savedState_, savedCause_);
    savedState_ = 0;
    savedCause_ = 0;
    return true;
}

int CSystemState::GetState() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

int CSystemState::GetCause() const
{
    std::lock_guard lock(mutex_);
    return cause_;
}

bool CSystemState::IsAlarmPending() const
{
    std::lock_guard lock(mutex_);
    return alarmPending_;
}

void set_system_state_bit(int n)
{
    if (n == 1 || n < 0 || n > 7)
        return;
    if (CSystemState* state = TheSystemState())
        state->SetState(1 << n, 0);
}
