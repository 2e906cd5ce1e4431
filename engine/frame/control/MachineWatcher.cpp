/*
 * Runs a thread that, after a settling time, wakes once per period and makes one pass: machine
 * first, command file last. Its own stop event ends it without a further pass, while the kill
 * request grants one last pass. The last alarm bits link the two halves of a machine look: they
 * detect changes and hold back automatic board starts until they are 0 again.
 */
#include "engine/frame/control/MachineWatcher.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/links/ControlLinks.h"
#include "platform/kernel/NamedObjects.h"

using kyv::kernel::Timeout;
using kyv::kernel::WaitStatus;

namespace
{

constexpr Timeout kSettlingTime{2000};
constexpr int kInspectingOutput = 64;

} // namespace

CMachineWatcher::CMachineWatcher(int periodMs, CControl* control, CSystemState* systemState)
    : control_(control), systemState_(systemState),
      killEvent_(kyv::kernel::OpenEvent("EvZqxKillRequest")), period_(periodMs)
{
    // A private event nobody else sets stands in, so the waits in Run have a valid object to wait
    // on.
    if (!killEvent_)
        killEvent_ = std::make_shared<kyv::kernel::Event>(kyv::kernel::EventReset::Manual);
}

CMachineWatcher::~CMachineWatcher()
{
    thread_.RequestStop();
    thread_.Join();
}

bool CMachineWatcher::Start()
{
    if (started_.exchange(true))
        return false;
    try
    {
        if (thread_.Start([this](kyv::kernel::ThreadControl& control) { Run(control); }))
            return true;
    }
    catch (const std::system_error&)
    {
    }
    return false;
}

bool CMachineWatcher::StartCommandFileOnly()
{
    if (started_.load())
        return false;
    // Stored before the thread starts, so that even the first pass leaves the machine alone.
    commandFileOnly_.store(true);
    return Start();
}

void CMachineWatcher::Run(kyv::kernel::ThreadControl& control)
{
    // Start-up settling time; the kill request cuts it short.
    const auto settled =
        kyv::kernel::WaitAny({&control.StopEvent(), killEvent_.get()}, kSettlingTime);
    // Index 0 is the stop event. The kill request, index 1, goes on into the loop, which handles
    // it.
    if (settled.status == WaitStatus::Signalled && settled.index == 0)
        return;
    for (;;)
    {
        const auto woken =
            kyv::kernel::WaitAny({&control.StopEvent(), killEvent_.get()}, Timeout(period_));
        if (woken.status == WaitStatus::Signalled && woken.index == 0)
            return; // the watcher is being destroyed
        // A failed wait counts as killed too; otherwise the loop would spin without pausing.
        const bool killed = woken.status != WaitStatus::TimedOut;
        try
        {
            Pass(killed);
        }
        catch (CControl::WaitOutcome)
        {
            return; // a device read saw the kill request: the thread ends here
        }
        if (killed)
            return; // that was the last pass
    }
}

void CMachineWatcher::Pass(bool killed)
{
    if (!commandFileOnly_.load())
        WatchMachine(killed);
    control_services_link().PollCommandFile();
}

void CMachineWatcher::WatchMachine(bool killed)
{
    MachineLink& machine = machine_link();
    if (!killed && machine.IoModulePresent())
    {
        const int bits = machine.MachineAlarmBits();
        // Only changes are raised: bits going 0, 4, 4, 0 raise 4 once and then 0, which reports
        // the alarm gone.
        if (bits != lastAlarm_.load())
        {
            lastAlarm_.store(bits);
            if (systemState_)
                systemState_->RaiseCriticalAlarm(bits);
        }
        const int processState = get_process_state();
        if (processState != MACHINE_IN_USE)
        {
            const bool passThrough =
                processState == PASS_THROUGH || processState == WAITING_FOR_INPUT;
            machine.SetOutputBaseState(passThrough ? 0 : kInspectingOutput);
        }
    }
    if (lastAlarm_.load() == 0 && systemState_ &&
        systemState_->GetState() == kStateWaitingForBoard && !machine.SoftStopRequested() &&
        machine.IsAnyRailBusy() && control_)
    {
        // The cast gives null for an empty place or an object that starts no requests itself, and
        // the board then waits.
        if (auto* kt4 = dynamic_cast<kyv::frame::EngineStartedRequests*>(control_->GetInterface(0)))
        {
            int requestId = -1;
            kt4->StartInspectBoardOnArrival(&requestId); // refused starts are tried next pass
        }
    }
}
