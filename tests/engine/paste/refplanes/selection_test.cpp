// The selection at a board's first panel: forced planes, the panel log's
// plane off the default root, the threshold, and the operator's answers
// through the engine's control object.

#include "ControlFixture.h"
#include "RefPlaneFixture.h"

#include "engine/paste/refplanes/FiducialGreyStatistics.h"

#include <future>

namespace
{

class RefPlaneSelection : public ControlTest, public RefPlaneFixture
{
protected:
    void SetUp() override
    {
        Start();
        reset_fiducial_grey_statistics();
        for (const char* vendor : {"a", "b", "c"})
            WriteRef(vendor, {"d R1 pad 1 0"});
    }

    void Load(const std::string& keys)
    {
        WriteProXml("\t<RefPlaneEnabled>True</RefPlaneEnabled>\r\n" + keys);
        ASSERT_TRUE(manager_.LoadForBoard(kBoard));
    }

    // Runs the selection and gives the operator's answers once it waits.
    std::future<int> Answer(std::vector<int> answers)
    {
        auto result = std::async(std::launch::async, [this] { return manager_.SelectForPanel(); });
        EXPECT_TRUE(Eventually([&] { return State().GetCause() == 1024; }));
        for (const int answer : answers)
        {
            EXPECT_TRUE(Eventually([&] { return !control_->AofCompleteEvent().IsSet(); }));
            control_->SetAofAnswer(answer);
        }
        return result;
    }

    void Reset()
    {
        ASSERT_TRUE(State().SetState(kStateMachineInUse, 0));
        neighbours_->planeSelected = 0;
    }
};

TEST_F(RefPlaneSelection, AForcedExistingPlaneIsTakenWithoutAMatch)
{
    Load("\t<ForceUseOfSpecificRefPlane>True</ForceUseOfSpecificRefPlane>\r\n"
         "\t<RefPlaneOverride>c</RefPlaneOverride>\r\n");
    EXPECT_EQ(manager_.SelectForPanel(), 1);
    EXPECT_EQ(manager_.GetVendor(), 2);
    EXPECT_EQ(neighbours_->planeSelected.load(), 1);
    EXPECT_FALSE(std::filesystem::exists(Native("c:\\zqx\\log\\Referenceplane.log")));

    // Planes off: nothing at all.
    WriteProXml("\t<RefPlaneEnabled>False</RefPlaneEnabled>\r\n");
    ASSERT_TRUE(manager_.LoadForBoard(kBoard));
    EXPECT_EQ(manager_.SelectForPanel(), 1);
    EXPECT_EQ(neighbours_->planeSelected.load(), 1);
}

TEST_F(RefPlaneSelection, OffTheDefaultRootThePanelLogsPlaneIsTaken)
{
    Load("");
    neighbours_->underDefaultRoot = false;
    neighbours_->loggedPlane = "b";
    EXPECT_EQ(manager_.SelectForPanel(), 1);
    EXPECT_EQ(manager_.GetVendor(), 1);
}

TEST_F(RefPlaneSelection, TheOperatorsAnswers)
{
    Load("\t<RefThreshold>100</RefThreshold>\r\n");
    // 4 re-initialises the table and 12 is no answer; 6 with no vendor
    // chosen takes the closest (0: no fiducial measured).
    manager_.SetVendor(2, false);
    auto closest = Answer({4, 12, 6});
    EXPECT_EQ(closest.get(), 1);
    EXPECT_EQ(neighbours_->tableReinitialised.load(), 1);
    EXPECT_EQ(manager_.GetVendor(), 0);
    EXPECT_EQ(neighbours_->machineInUse.load(), 1);
    EXPECT_EQ(neighbours_->planeSelected.load(), 1);

    // The dialog chose vendor 2 before Continue.
    Reset();
    auto chosen = std::async(std::launch::async, [this] { return manager_.SelectForPanel(); });
    EXPECT_TRUE(Eventually([&] { return State().GetCause() == 1024; }));
    manager_.SetVendor(2, true);
    control_->SetAofAnswer(6);
    EXPECT_EQ(chosen.get(), 1);
    EXPECT_EQ(manager_.GetVendor(), 2);

    // Release: -1 and no event; rework keeps the selection.
    Reset();
    EXPECT_EQ(Answer({7}).get(), -1);
    EXPECT_EQ(neighbours_->planeSelected.load(), 0);
    Reset();
    EXPECT_EQ(Answer({8}).get(), 1);
    EXPECT_EQ(manager_.GetVendor(), 2);
    EXPECT_EQ(neighbours_->planeSelected.load(), 1);
}

TEST_F(RefPlaneSelection, AStopOrKillEndsTheSelectionByItsOutcome)
{
    Load("");
    for (const int answer : {2, 3})
    {
        Reset();
        auto stopped = Answer({answer});
        try
        {
            stopped.get();
            ADD_FAILURE() << "no outcome for " << answer;
        }
        catch (CControl::WaitOutcome outcome)
        {
            EXPECT_EQ(static_cast<int>(outcome), answer == 2 ? 2 : 3);
        }
    }
}

TEST_F(RefPlaneSelection, AScoreEqualToTheThresholdAsksTheOperator)
{
    // No fiducial measured: the best score is 0, as is the threshold.
    Load("\t<RefThreshold>0</RefThreshold>\r\n");
    auto asked = Answer({0});
    EXPECT_EQ(asked.get(), 1);
    EXPECT_DOUBLE_EQ(manager_.GetBestScore(), 0.0);
}

TEST_F(RefPlaneSelection, AScoreAboveTheThresholdTakesTheClosestOnlyUnderTheDefaultRoot)
{
    // No fiducial measured: the best score is 0, above a threshold of -1.
    Load("\t<RefThreshold>-1</RefThreshold>\r\n");
    manager_.SetVendor(2, false);
    EXPECT_EQ(manager_.SelectForPanel(), 1);
    EXPECT_NE(State().GetCause(), 1024) << "nobody is asked";
    EXPECT_EQ(manager_.GetVendor(), 0) << "the closest";
    EXPECT_EQ(neighbours_->planeSelected.load(), 1);

    // Off the default root, with no plane in the panel log, the operator
    // chooses even so.
    Reset();
    neighbours_->underDefaultRoot = false;
    manager_.SetVendor(2, true);
    EXPECT_EQ(Answer({6}).get(), 1);
    EXPECT_EQ(manager_.GetVendor(), 2);
}

} // namespace
