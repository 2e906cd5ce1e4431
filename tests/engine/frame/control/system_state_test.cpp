// The system state: state changes with their events and machine side, the
// emergency stop, critical alarms and their confirmation.

#include "ControlFixture.h"
#include "SimulatedMachine.h"

namespace
{

// Each test gets a started control object with the simulated machine already linked, because
// members are constructed before SetUp runs. machineInstalled_ must stay declared after machine_,
// so that the link is taken down before the machine it refers to.
class SystemStateTest : public ControlTest
{
protected:
    void SetUp() override { Start(); }
    SimulatedMachine machine_;
    LinkInstallation<MachineLink> machineInstalled_ = install_machine_link(machine_);
};

// Gives the text the queue shows for a posted state change: StateLine(32, 1) is "0 32 1 0", the
// emergency stop with cause 1.
std::string StateLine(int state, int cause)
{
    return "0 " + std::to_string(state) + " " + std::to_string(cause) + " 0";
}

TEST_F(SystemStateTest, EnteringTheEmergencyStopStopsTheMachineOnce)
{
    SetState(kStateWaitingForBoard);
    ASSERT_TRUE(State().SetState(kStateEmergencyStop, kCauseEmergencyStop));
    // The event works in reverse: it is unset while the stop is in force and set again once the
    // stop has ended, so waiting on it means waiting for the end.
    EXPECT_FALSE(State().EmergencyStopEvent().IsSet());
    EXPECT_EQ(machine_.tableDisabled.load(), 1);
    EXPECT_EQ(machine_.estopCount.load(), 1);
    EXPECT_EQ(machine_.machineErrors.load(), 1);
    EXPECT_EQ(machine_.processStateOutputs.load(), 5);
    // The workers are paused: nothing is handed over.
    EXPECT_FALSE(control_->PostToWorkers([](void*) {}, nullptr, nullptr, true));

    // Repeating the same state and cause succeeds but posts nothing, which is why the queue holds
    // three lines below and not four.
    ASSERT_TRUE(State().SetState(kStateEmergencyStop, kCauseEmergencyStop));
    SetState(kStateWaitingForBoard);
    ASSERT_TRUE(queue_->WaitForCount(3));
    EXPECT_EQ(queue_->Lines(),
              (std::vector<std::string>{StateLine(1, 0), StateLine(32, 1), StateLine(1, 0)}));
    EXPECT_TRUE(State().EmergencyStopEvent().IsSet());
    EXPECT_EQ(machine_.tableInitialised.load(), 1); // the table was homed
    EXPECT_TRUE(control_->WaitWhileEmergencyStop());

    // Each emergency stop leaves a line in log\estop.log.
    const auto log =
        kyv::testing::TempDrives::ReadFile(drives_.DriveC() / "zqx" / "log" / "estop.log");
    EXPECT_NE(log.find("Emergency stop, cause 1"), std::string::npos) << log;
}

// The state stays 16 and only the cause moves, from 0 to 32. State and cause numbers are separate:
// 32 as a cause is the fiducial error, 32 as a state is the emergency stop.
TEST_F(SystemStateTest, ACauseChangeAloneIsPosted)
{
    SetState(kStateMachineInUse);
    ASSERT_TRUE(State().SetState(kStateMachineInUse, kCauseFiducialError));
    ASSERT_TRUE(queue_->WaitForCount(2));
    EXPECT_EQ(queue_->Lines()[1], StateLine(16, 32));
    EXPECT_EQ(State().GetCause(), kCauseFiducialError);
}

// A mask allows a state when it contains that state's bit. 203 is 128+64+8+2+1, so it lacks 32 and
// is refused during the emergency stop, while 255 contains it.
TEST_F(SystemStateTest, StateMasks)
{
    EXPECT_TRUE(State().IsStateAllowed(255)); // before the first change only 255
    EXPECT_FALSE(State().IsStateAllowed(203));
    ASSERT_TRUE(State().SetState(kStateEmergencyStop, 0));
    EXPECT_TRUE(State().IsStateAllowed(255));
    EXPECT_TRUE(State().IsStateAllowed(32));
    EXPECT_FALSE(State().IsStateAllowed(1));
    EXPECT_FALSE(State().IsStateAllowed(203));
}

TEST_F(SystemStateTest, TheOlderCodesStatusBitsExceptErrorOnBoard)
{
    set_system_state_bit(4);
    EXPECT_EQ(State().GetState(), kStateMachineInUse);
    // Bit 1 is ignored, so the state set through bit 4 (1 << 4 = 16) stays.
    set_system_state_bit(1);
    EXPECT_EQ(State().GetState(), kStateMachineInUse);
    set_system_state_bit(7);
    EXPECT_EQ(State().GetState(), kStateWaitingForInput);
    set_system_state_bit(8); // no state of the older code
    EXPECT_EQ(State().GetState(), kStateWaitingForInput);
}

// An alarm's number becomes the cause. The fiducial error, 32, lies above the limit and so can be
// set only as an ordinary cause through SetState.
TEST_F(SystemStateTest, FifteenIsTheHighestCriticalAlarm)
{
    ASSERT_TRUE(State().SetState(kStateMachineInUse, kCauseFiducialError));
    EXPECT_FALSE(State().RaiseCriticalAlarm(16));
    EXPECT_TRUE(State().RaiseCriticalAlarm(15));
    EXPECT_EQ(State().GetCause(), 15);
}

TEST_F(SystemStateTest, ACriticalAlarmIsConfirmedOnlyAfterItsConditionHasGone)
{
    ASSERT_TRUE(State().SetState(kStateMachineInUse, kCauseFiducialError));
    EXPECT_FALSE(State().RaiseCriticalAlarm(16));
    EXPECT_FALSE(State().RaiseCriticalAlarm(0)); // nothing pending

    ASSERT_TRUE(State().RaiseCriticalAlarm(kCauseDoorOpen));
    EXPECT_EQ(State().GetState(), kStateEmergencyStop);
    EXPECT_EQ(State().GetCause(), kCauseDoorOpen);
    // Refused because the cause is still present; confirming needs a pending alarm whose cause has
    // gone back to 0.
    EXPECT_FALSE(State().ConfirmCriticalAlarmClear());
    // While pending, changes that carry a cause are refused; others apply.
    EXPECT_FALSE(State().SetState(kStateWaitingForBoard, kCauseLowPressure));
    EXPECT_EQ(State().GetState(), kStateEmergencyStop);

    // Raising 0 was refused above with nothing pending. Here it only clears the cause: the
    // emergency stop and the pending alarm remain until the confirmation.
    ASSERT_TRUE(State().RaiseCriticalAlarm(0));
    EXPECT_EQ(State().GetState(), kStateEmergencyStop);
    EXPECT_EQ(State().GetCause(), 0);
    // Confirming brings back the state and the cause from before the alarm, here 16 with cause 32,
    // and lets the workers run again.
    ASSERT_TRUE(State().ConfirmCriticalAlarmClear());
    EXPECT_EQ(State().GetState(), kStateMachineInUse);
    EXPECT_EQ(State().GetCause(), kCauseFiducialError);
    EXPECT_FALSE(State().IsAlarmPending());
    EXPECT_TRUE(State().EmergencyStopEvent().IsSet());
    EXPECT_FALSE(control_->ResumeWorkers()); // already resumed
    EXPECT_FALSE(State().ConfirmCriticalAlarmClear());
}

// Only a change with a nonzero cause is refused while an alarm is pending. Cause 0 gets through
// and leaves the alarm pending.
TEST_F(SystemStateTest, AStateWithoutCauseStillAppliesWhileAnAlarmIsPending)
{
    ASSERT_TRUE(State().RaiseCriticalAlarm(kCauseEmergencyStop));
    EXPECT_TRUE(State().SetState(kStateWaitingForBoard, 0));
    EXPECT_EQ(State().GetState(), kStateWaitingForBoard);
    EXPECT_TRUE(State().IsAlarmPending());
}

// The second alarm arrives while the state is already the emergency stop. The confirmation must
// still return to the state before the first alarm, waiting for the board.
TEST_F(SystemStateTest, ANewAlarmWhileOneIsPendingCannotBeConfirmedAwayAndReachesTheGui)
{
    SetState(kStateWaitingForBoard);
    ASSERT_TRUE(State().RaiseCriticalAlarm(kCauseEmergencyStop));
    ASSERT_TRUE(State().RaiseCriticalAlarm(0));                 // the stop button released
    ASSERT_TRUE(State().RaiseCriticalAlarm(kCauseLowPressure)); // then the air drops
    EXPECT_EQ(State().GetCause(), kCauseLowPressure);
    EXPECT_FALSE(State().ConfirmCriticalAlarmClear());
    EXPECT_EQ(State().GetState(), kStateEmergencyStop);
    ASSERT_TRUE(State().RaiseCriticalAlarm(0)); // air back
    EXPECT_TRUE(State().ConfirmCriticalAlarmClear());
    EXPECT_EQ(State().GetState(), kStateWaitingForBoard);
    // The new cause is announced; the inputs clearing is not.
    ASSERT_TRUE(queue_->WaitForCount(4));
    EXPECT_EQ(queue_->Lines(), (std::vector<std::string>{StateLine(1, 0), StateLine(32, 1),
                                                         StateLine(32, 4), StateLine(1, 0)}));
}

} // namespace
