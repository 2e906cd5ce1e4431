/*
 * Runs one state machine per rail and turns its transitions into notifier calls, all under a
 * recursive mutex shared by every instance. HandleEvent chooses by the current state and ignores
 * events that state does not list, so nothing happens before event 0. The result flag must be set
 * before the operation finishes, because Finish reads it to decide between signalling a result and
 * offering the board again.
 */
#include "engine/machineio/status/MachineBusyState.h"

#include "engine/machineio/plc/MachineIOTables.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <mutex>

namespace
{

// Notifier calls are made with this mutex held. Being recursive, it lets such a call come back to
// a rail's methods on the same thread without deadlock.
std::recursive_mutex& BusyMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

unsigned long TickCount()
{
    return static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          kyv::timing::SteadyNow().time_since_epoch())
                                          .count());
}

} // namespace

// The notifier is held by reference and must outlive this object.
MachineBusyState::MachineBusyState(int rail, MachineControlNotifierInterface* notifier)
    : rail_(rail), notifier_(notifier ? *notifier : theMachineControlNotifier())
{
}

int MachineBusyState::HandleEvent(int event)
{
    std::lock_guard lock(BusyMutex());
    switch (state_)
    {
    case 0:
        if (event == 0)
            state_ = 1;
        break;
    case 1:
        if (event == 1)
            EnterBoardReady(false);
        else if (event == 2)
            EnterIdle();
        break;
    case 2:
        if (event == 2)
            EnterIdle();
        else if (event == 3)
            state_ = 3;
        else if (event == 5)
            SignalResult();
        break;
    case 3:
        if (event == 4)
            Finish();
        else if (event == 6)
        {
            state_ = 5;
            notifier_.SwitchOutput(plc::outStopBoardsLoading, true);
            notifier_.SwitchOutput(plc::outDunselUnclamp, true);
        }
        else if (event == 5)
            SignalResult();
        break;
    case 4:
        if (event == 2)
            EnterIdle();
        else if (event == 5)
            SignalResult();
        break;
    case 5:
        if (event == 5)
        {
            // The order matters: EnterIdle replaces the state that Finish chose, so the rail ends
            // in state 1 with its tick count back at 0.
            Finish();
            EnterIdle();
        }
        break;
    default:
        break;
    }
    return state_;
}

void MachineBusyState::EnterIdle()
{
    notifier_.ResetOutputs();
    signalTicks_ = 0;
    state_ = 1;
}

void MachineBusyState::EnterBoardReady(bool resetOutputs)
{
    state_ = 2;
    // Finish asks for this so that old outputs are cleared before the board is announced again.
    if (resetOutputs)
        notifier_.ResetOutputs();
    notifier_.BoardReady();
}

void MachineBusyState::SignalResult()
{
    notifier_.Notify(resultFlag_ == 1);
    // The flag is used up here, so one result cannot be carried over to the next board.
    resultFlag_ = 0;
}

void MachineBusyState::Finish()
{
    // Lasts only if a result flag is set; with flag 0, EnterBoardReady moves the state on to 2.
    state_ = 4;
    if (resultFlag_ == 0)
        EnterBoardReady(true);
    else
    {
        SignalResult();
        signalTicks_ = TickCount();
    }
}

int MachineBusyState::State() const
{
    std::lock_guard lock(BusyMutex());
    return state_;
}

int MachineBusyState::ResultFlag() const
{
    std::lock_guard lock(BusyMutex());
    return resultFlag_;
}

bool MachineBusyState::IsActive() const
{
    return State() == 3;
}

bool MachineBusyState::IsState2() const
{
    return State() == 2;
}

void MachineBusyState::SetFlag1()
{
    std::lock_guard lock(BusyMutex());
    resultFlag_ = 1;
}

void MachineBusyState::SetFlag2()
{
    std::lock_guard lock(BusyMutex());
    resultFlag_ = 2;
}

unsigned long MachineBusyState::LastSignalTicks() const
{
    std::lock_guard lock(BusyMutex());
    return signalTicks_;
}

bool InitialiseMachineBusyStates(MachineBusyState& rail1, MachineBusyState& rail2)
{
    try
    {
        // Event 0 acts in state 0 only, so repeating the call leaves a running rail as it is. If
        // rail 1 throws, rail 2 is not started.
        rail1.HandleEvent(0);
        rail2.HandleEvent(0);
    }
    catch (...)
    {
        return false;
    }
    return true;
}
