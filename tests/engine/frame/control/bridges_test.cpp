// The older code's waits for the operator and its posts to the GUI.

#include "ControlFixture.h"
#include "SimulatedMachine.h"

#include "engine/frame/control/ControlBridges.h"

#include <future>

namespace
{

// Stands in for the services the waits call. The row number 17 comes back as the result of
// action_on_failure, which lets the tests recognise it.
class RecordingServices : public ControlServicesLink
{
public:
    std::atomic<int> engineEvent{0};
    std::atomic<int> fiducialMoves{0};
    int CurrentResultRow() override { return 17; }
    int SendEngineEvent(int code) override { return engineEvent = code; }
    void GotoFirstFiducial() override { ++fiducialMoves; }
};

class Bridges : public ControlTest
{
protected:
    void SetUp() override { Start(); }

    // Runs `wait` on a thread and answers each of `answers` once it waits.
    template <class Wait> auto Answer(Wait wait, std::vector<int> answers)
    {
        // Read before the thread starts; read afterwards, it could already include this wait's own
        // increment, and the check below would never see a higher count.
        const int entered = machine_.errorOnBoard.load();
        // The async policy is needed: a deferred call would start only at get(), and the answers
        // below would find nobody waiting.
        auto result = std::async(std::launch::async, wait);
        // The wait has forgotten earlier answers once it has set the
        // machine's error-on-board status.
        EXPECT_TRUE(Eventually([&] { return machine_.errorOnBoard.load() > entered; }));
        for (int answer : answers)
        {
            // The previous answer has been taken.
            EXPECT_TRUE(Eventually([&] { return !control_->AofCompleteEvent().IsSet(); }));
            // There is one answer and one event, not a queue, so a second answer set too early
            // would replace the first before the wait had seen it.
            control_->SetAofAnswer(answer);
        }
        return result;
    }

    // Each object is declared before its installation, so the link is taken out again before the
    // object behind it is destroyed.
    SimulatedMachine machine_;
    LinkInstallation<MachineLink> machineInstalled_ = install_machine_link(machine_);
    RecordingServices services_;
    LinkInstallation<ControlServicesLink> servicesInstalled_ =
        install_control_services_link(services_);
};

TEST_F(Bridges, ActionOnFailureTakesReleaseAndReworkButNotRetry)
{
    // The retry is taken but does not end the wait; the release after it does. If retry ended it,
    // the second answer would find no wait to take it.
    auto released = Answer(action_on_failure, {kAnswerRetry, kAnswerReleaseBoard});
    EXPECT_EQ(released.get(), 17);
    EXPECT_EQ(services_.engineEvent.load(), 8);
    EXPECT_EQ(State().GetCause(), kCauseActionOnFailure);
    EXPECT_EQ(machine_.errorOnBoard.load(), 1);
    EXPECT_EQ(services_.fiducialMoves.load(), 0);
    // The board handed back runs on with the machine in use.
    EXPECT_EQ(machine_.machineInUse.load(), 1);

    ASSERT_TRUE(State().SetState(kStateMachineInUse, 0)); // the next board
    auto reworked = Answer(action_on_failure, {kAnswerRework});
    EXPECT_EQ(reworked.get(), 17);
    // Rework differs from release by these two effects: the pending flag is set and the machine
    // goes to the first fiducial.
    EXPECT_EQ(machine_.pendingFlag.load(), 1);
    EXPECT_EQ(services_.fiducialMoves.load(), 1);
    EXPECT_EQ(machine_.machineInUse.load(), 2);
}

TEST_F(Bridges, TheOperatorsDecisionAfterAFiducialFailure)
{
    const std::vector<std::pair<int, int>> cases{
        {kAnswerRetry, 1001}, {kAnswerRework, 1002}, {kAnswerReleaseBoard, 1010}};
    for (const auto& [answer, expected] : cases)
    {
        auto decision = Answer(wait_operator_decision, {answer});
        EXPECT_EQ(decision.get(), expected) << answer;
        EXPECT_EQ(State().GetCause(), kCauseFiducialError);
        // Puts the state back to machine in use, so that every answer is tried from the same
        // start.
        ASSERT_TRUE(State().SetState(kStateMachineInUse, 0));
    }
    // Unlike action_on_failure, where rework also sets the machine in use, this wait leaves rework
    // and release without it.
    EXPECT_EQ(machine_.machineInUse.load(), 1); // only the retry
}

TEST_F(Bridges, AStopOrTheKillEndsTheWaitWithItsOutcome)
{
    auto stopped = std::async(std::launch::async,
                              []
                              {
                                  try
                                  {
                                      action_on_failure();
                                  }
                                  catch (CControl::WaitOutcome outcome)
                                  {
                                      return static_cast<int>(outcome);
                                  }
                                  // Reached only if the wait returns normally; 0 matches neither
                                  // outcome expected below, 2 for the stop and 3 for the kill.
                                  return 0;
                              });
    // A wait forgets what was left from before, so the stop is set only once the wait has shown
    // that it has begun.
    ASSERT_TRUE(Eventually([&] { return machine_.errorOnBoard.load() == 1; }));
    control_->StopAsynchEvent().Set();
    EXPECT_EQ(stopped.get(), 2);

    auto killed = std::async(std::launch::async,
                             []
                             {
                                 try
                                 {
                                     wait_operator_decision();
                                 }
                                 catch (CControl::WaitOutcome outcome)
                                 {
                                     return static_cast<int>(outcome);
                                 }
                                 return 0;
                             });
    // No check that the wait has begun is needed: the kill event is manual-reset and stays set, so
    // a wait that starts late sees it too.
    control_->RequestKill();
    EXPECT_EQ(killed.get(), 3);
}

TEST_F(Bridges, PostsReachTheQueue)
{
    EXPECT_TRUE(post_progress_bar(12, 10, 1));
    EXPECT_TRUE(post_progress(3, 4));
    EXPECT_TRUE(post_system_error(9));
    post_component_fail(256, "R1", "P1");
    ASSERT_TRUE(queue_->WaitForCount(4));
    // The bar's position 12 goes out as 10, capped at the maximum given as the second argument.
    // For the failed component only the number 256 is in the record; the two texts do not appear
    // in its values.
    EXPECT_EQ(queue_->Lines(),
              (std::vector<std::string>{"2 10 10 1", "2 3 4 0", "5 9 0 0", "4 256 0 0"}));
}

TEST(BridgesWithoutControl, PostNothingAndCannotWait)
{
    EXPECT_FALSE(post_progress(1, 2));
    EXPECT_FALSE(post_system_error(1));
    // With no control object there is no event to wait on, so the call throws at once instead of
    // blocking.
    EXPECT_THROW(action_on_failure(), CControl::WaitOutcome);
}

} // namespace
