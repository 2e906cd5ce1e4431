// The machine watcher against a simulated machine: alarms, the inspecting
// output, automatic inspection starts and the command-file poll.

#include "ControlFixture.h"
#include "SimulatedMachine.h"

#include "engine/frame/control/MachineWatcher.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "support/engine/IdleEngineStarts.h"

namespace
{

// Interface object 0 as far as the watcher uses it: counts the starts, each
// the automatic start of a board's arrival.
class CountingKT4 : public CInterfaceImplBase, public IdleEngineStarts
{
public:
    using CInterfaceImplBase::CInterfaceImplBase;
    // Static because the factory creates the object and the tests keep no pointer to it; the
    // fixture therefore resets both counts for each test.
    static inline std::atomic<int> starts{0};
    static inline std::atomic<int> automaticStarts{0};

    // Leaves the system state as it is, so a board still on the rail may be started again on a
    // later pass. The tests therefore ask for no start or for more than none, not for an exact
    // number.
    int StartInspectBoardOnArrival(int* requestId) override
    {
        ++starts;
        ++automaticStarts;
        *requestId = -1;
        return 5;
    }
};

class CountingServices : public ControlServicesLink
{
public:
    std::atomic<int> polls{0};
    // The running count doubles as the fixture's clock: Passes() measures the watcher's progress
    // by it.
    int PollCommandFile() override { return ++polls; }
};

class Watcher : public ControlTest
{
protected:
    Watcher()
    {
        CountingKT4::starts = 0;
        CountingKT4::automaticStarts = 0;
        InstallInterfaceFactory(0, [](CControl* control)
                                { return std::make_unique<CountingKT4>(control); });
        // Set before SetUp() starts the watcher, so that its first pass already sees this process
        // state. The earlier value is safe in savedProcessState_, which is initialised before this
        // body runs.
        set_machine_status(WAITING_FOR_BOARD);
    }
    ~Watcher() override
    {
        // The control must end here, not in the base class: machine_ and services_ are destroyed
        // before the base's members, and a watcher still running would use them after that.
        control_->RequestKill();
        control_.reset();
        InstallInterfaceFactory(0, {});
        set_machine_status(savedProcessState_);
    }
    void SetUp() override
    {
        Start();
        ASSERT_TRUE(control_->StartMachineWatcher());
        // A second start is refused while the first watcher runs.
        EXPECT_FALSE(control_->StartMachineWatcher());
    }
    // Lets the watcher make `passes` more passes.
    void Passes(int passes)
    {
        // The pass under way counts as the first. From 10 polls, Passes(2) waits for 12: poll 11
        // may belong to a pass that began before the test's last change, while the pass of poll 12
        // began after it.
        const int target = services_.polls.load() + passes;
        ASSERT_TRUE(Eventually([&] { return services_.polls.load() >= target; }));
    }

    // Each simulated object is declared before its installation, so the link is destroyed before
    // the object it refers to.
    SimulatedMachine machine_;
    LinkInstallation<MachineLink> machineInstalled_ = install_machine_link(machine_);
    const int savedProcessState_ = get_process_state();
    CountingServices services_;
    LinkInstallation<ControlServicesLink> servicesInstalled_ =
        install_control_services_link(services_);
};

TEST_F(Watcher, TheEmergencyStopInputStopsTheMachineUntilConfirmed)
{
    SetState(kStateWaitingForBoard);
    machine_.alarmBits = kCauseEmergencyStop;
    // The alarm is raised on a pass of the watcher, not when the bits are set, so the test waits
    // for the queued line before it reads the state.
    ASSERT_TRUE(queue_->WaitForLine("0 32 1 0"));
    EXPECT_EQ(State().GetState(), kStateEmergencyStop);

    machine_.alarmBits = kCauseEmergencyStop | kCauseDoorOpen; // doors open as well
    Passes(2);
    // The cause follows the inputs even when the machine is already stopped: the second bit joins
    // the first.
    EXPECT_EQ(State().GetCause(), kCauseEmergencyStop | kCauseDoorOpen);

    machine_.alarmBits = 0;
    ASSERT_TRUE(Eventually([&] { return State().GetCause() == 0; }));
    EXPECT_EQ(State().GetState(), kStateEmergencyStop); // until the operator confirms
    // Confirming succeeds once the cause is 0 and brings back the state held before the stop.
    EXPECT_TRUE(State().ConfirmCriticalAlarmClear());
    EXPECT_EQ(State().GetState(), kStateWaitingForBoard);
}

TEST_F(Watcher, TheInspectingOutputFollowsTheProcessState)
{
    Passes(1);
    EXPECT_EQ(machine_.outputBaseState.load(), 64);
    set_machine_status(PASS_THROUGH);
    Passes(2);
    EXPECT_EQ(machine_.outputBaseState.load(), 0);
    set_machine_status(MACHINE_IN_USE); // left alone
    Passes(2);                          // after a pass that began before
    // The value -1 serves as a marker: any write by the watcher would replace it with 0 or 64.
    machine_.outputBaseState = -1;
    Passes(2);
    EXPECT_EQ(machine_.outputBaseState.load(), -1);
}

TEST_F(Watcher, WithoutAnIoModuleNoAlarmsButStartsAndPolls)
{
    machine_.ioModule = false;
    // A pass that began with the module present has ended after two more.
    Passes(2);
    machine_.outputBaseState = -1;
    // Raised only after the passes above, since a pass that still saw the module could turn the
    // bit into an emergency stop.
    machine_.alarmBits = kCauseEmergencyStop;
    machine_.railBusy = true;
    SetState(kStateWaitingForBoard);
    ASSERT_TRUE(Eventually([] { return CountingKT4::automaticStarts.load() > 0; }));
    // Gives the alarm bit further passes in which to act, so that the unchanged state below means
    // it was ignored.
    Passes(2);
    EXPECT_EQ(State().GetState(), kStateWaitingForBoard);
    EXPECT_EQ(machine_.outputBaseState.load(), -1);
    EXPECT_EQ(CountingKT4::starts.load(), CountingKT4::automaticStarts.load());
}

TEST_F(Watcher, ABoardStartsNothingWhileTheMachineIsInUseOrASoftStopIsAsked)
{
    machine_.railBusy = true;
    SetState(kStateMachineInUse);
    Passes(3);
    EXPECT_EQ(CountingKT4::starts.load(), 0);

    // Asked for before the state changes; in the other order a pass in between could start the
    // waiting board.
    machine_.softStop = true;
    SetState(kStateWaitingForBoard);
    Passes(3);
    EXPECT_EQ(CountingKT4::starts.load(), 0);

    machine_.softStop = false;
    // Only the soft stop has changed since the last check, so the start shows that it alone held
    // the board back.
    ASSERT_TRUE(Eventually([] { return CountingKT4::starts.load() > 0; }));
}

TEST_F(Watcher, AnAlarmStopsAutomaticStarts)
{
    machine_.railBusy = true;
    machine_.alarmBits = kCauseLowPressure;
    SetState(kStateWaitingForBoard);
    ASSERT_TRUE(queue_->WaitForLine("0 32 4 0"));
    // The state is put back while the alarm input stays on, so it is the alarm, not the state,
    // that keeps the starts at 0.
    ASSERT_TRUE(State().SetState(kStateWaitingForBoard, 0));
    Passes(3);
    EXPECT_EQ(CountingKT4::starts.load(), 0);
}

// The watcher of a machine whose I/O notices boards and alarms itself.
class CommandFileWatcher : public Watcher
{
protected:
    // Replaces the base set-up without calling it, because a control runs one watcher: with this
    // one started, the machine watcher is refused.
    void SetUp() override
    {
        Start();
        ASSERT_TRUE(control_->StartCommandFileWatcher());
        EXPECT_FALSE(control_->StartMachineWatcher());
    }
};

TEST_F(CommandFileWatcher, PollsTheCommandFileAndLeavesTheMachineAlone)
{
    machine_.outputBaseState = -1;
    machine_.alarmBits = kCauseEmergencyStop;
    machine_.railBusy = true;
    SetState(kStateWaitingForBoard);
    // The passes themselves prove the polling. The same inputs would make the machine watcher
    // raise an alarm and write the output, so the unchanged values show that this one does
    // neither.
    Passes(3);
    EXPECT_EQ(State().GetState(), kStateWaitingForBoard);
    EXPECT_EQ(machine_.outputBaseState.load(), -1);
    EXPECT_EQ(CountingKT4::starts.load(), 0);
}

} // namespace
