// A board held for action on failure on the operator screen: the fail list
// from the engine, the walk with its ends, the deposit panel's limits read
// by property name and its colours, false fails, the decisions and the run
// statistics, in English and French, and lists the engine gives short.

#include "BoxButtons.h"
#include "OperatorFixture.h"

#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/controls/VbColour.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/general/CRegistry.h"

#include <QTest>

using namespace gui;
using guitest::Deposit;
using guitest::OperatorFixture;

namespace
{

const std::vector<Deposit> kThreeFailures = {
    {"R1", "<HEIGHT.BRIDGING", "pa_1", 31, 90, 95},
    {"R2", ">VOLUME", "pa_2", 120, 100, 199},
    {"R3", " <AREA. >XOFFSET", "pa_3", 110, 40, 80},
};

class ActionOnFailure : public OperatorFixture
{
protected:
    frmOperator& HoldBoard(const std::vector<Deposit>& deposits = kThreeFailures)
    {
        frmOperator& screen = OpenScreen();
        ScriptFailures(deposits);
        State(kyvMachineInUse);
        State(kyvErrorOnBoard, kyvActionOnFailure);
        return screen;
    }
    static std::uint32_t Colour(const Panel3D* field) { return field->BackColour(); }
};

TEST_F(ActionOnFailure, TheFirstFailureIsShownWithItsLimitsAndColours)
{
    errorColours = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
    frmOperator& screen = HoldBoard();

    EXPECT_EQ(FailEntries(),
              (QStringList{"R1\t<HEIGHT.BRIDGING", "R2\t>VOLUME", "R3\t <AREA. >XOFFSET"}));
    EXPECT_EQ(failedComponentCount, 3);
    EXPECT_TRUE(operatorInAOF);
    EXPECT_EQ(screen.lblMachineStatys->text(), TextOrEmpty(176));
    EXPECT_EQ(screen.DepositName->Caption(), "R1");
    EXPECT_EQ(screen.ErrorCount->Caption(), "1 of 3");
    EXPECT_EQ(screen.HeightMeasuredValue->Caption(), "31");
    EXPECT_EQ(screen.AreaMeasuredValue->Caption(), "90");
    EXPECT_EQ(screen.VolumeMeasuredValue->Caption(), "95");
    // Limits by property name, the general property of the same name apart.
    EXPECT_EQ(screen.HeightMinThres->Caption(), "50");
    EXPECT_EQ(screen.HeightMaxThres->Caption(), "250");
    EXPECT_EQ(screen.AreaMinThres->Caption(), "60");
    EXPECT_EQ(screen.VolumeMaxThres->Caption(), "170");
    EXPECT_EQ(screen.XMinThres->Caption(), "-100");
    EXPECT_EQ(Colour(screen.HeightMinThres), errorColours[kHeightColour]);
    EXPECT_EQ(Colour(screen.HeightMeasuredValue), errorColours[kHeightColour]);
    EXPECT_EQ(Colour(screen.BridgingMeasuredValue), errorColours[kBridgeColour]);
    EXPECT_EQ(screen.BridgingMeasuredValue->Caption(), "Error");
    EXPECT_EQ(Colour(screen.HeightMaxThres), kButtonFace);
    EXPECT_EQ(Colour(screen.AreaMeasuredValue), kButtonFace);
    // The alarm output is on, the run buttons live, the pass button hidden.
    ASSERT_GE(CountOf("IActionOnFailure::SetSystemAlarm"), 1);
    EXPECT_EQ(engine.CallsOf("IActionOnFailure::SetSystemAlarm").back().Input("alarm")->GetI4(), 1);
    EXPECT_TRUE(screen.cmdFailBoard->isEnabled());
    EXPECT_TRUE(screen.cmdNext->isEnabled());
    EXPECT_FALSE(screen.cmdPrevious->isEnabled());
    EXPECT_TRUE(screen.cmdPassBoard->isHidden());
    EXPECT_TRUE(screen.DepositResultsFrame->isEnabled());
}

TEST_F(ActionOnFailure, NextAndPreviousStopAtTheEnds)
{
    errorColours = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
    frmOperator& screen = HoldBoard();
    screen.cmdNext->click();
    EXPECT_EQ(screen.DepositName->Caption(), "R2");
    EXPECT_EQ(Colour(screen.VolumeMaxThres), errorColours[kVolumeColour]);
    // The bridging field of a deposit without a bridging failure is cleared.
    EXPECT_EQ(screen.BridgingMeasuredValue->Caption(), "");
    EXPECT_EQ(Colour(screen.BridgingMeasuredValue), kButtonFace);
    screen.cmdNext->click();
    EXPECT_EQ(screen.DepositName->Caption(), "R3");
    EXPECT_EQ(screen.ErrorCount->Caption(), "3 of 3");
    // Blanks before a part do not hide it.
    EXPECT_EQ(Colour(screen.AreaMinThres), errorColours[kAreaColour]);
    EXPECT_EQ(Colour(screen.XMaxThres), errorColours[kXColour]);
    EXPECT_FALSE(screen.cmdNext->isEnabled());
    int mode = operatorDisplayMode;
    screen.OperatorNextError(mode);
    EXPECT_EQ(kt4->lstFail->currentRow(), 2);
    EXPECT_EQ(currentFailLocation, "R3");

    screen.cmdPrevious->click();
    screen.cmdPrevious->click();
    EXPECT_EQ(screen.DepositName->Caption(), "R1");
    EXPECT_FALSE(screen.cmdPrevious->isEnabled());
    screen.OperatorPreviousError(mode);
    EXPECT_EQ(kt4->lstFail->currentRow(), 0);
    EXPECT_TRUE(screen.cmdNext->isEnabled());
}

TEST_F(ActionOnFailure, AFalseFailOfTheLastFailureShowsThePassButton)
{
    frmOperator& screen = HoldBoard({{"R1", ">AREA"}});
    engine.ClearCalls();
    screen.cmdFalseFail->click();
    EXPECT_EQ(CountOf("IDatabase::MarkCurrentLocationAsFalseFail"), 1);
    EXPECT_EQ(failedComponentCount, 0);
    EXPECT_FALSE(screen.cmdPassBoard->isHidden());
    EXPECT_FALSE(screen.cmdFalseFail->isEnabled());
    // Marked once: a second marking of the same deposit counts again only
    // after the flag was cleared by the next false fail.
    EXPECT_TRUE(screen.fComponentFalseFailed);
}

TEST_F(ActionOnFailure, FourBoardsGiveTheRunStatistics)
{
    // The results fetched at load are not counted, even without failures.
    ScriptResults(0);
    frmOperator& screen = OpenScreen();
    EXPECT_EQ(screen.NumBoardsInspected->Caption(), "0");
    EXPECT_EQ(screen.FailureResult->Caption(), "0");

    // One board without failures.
    State(kyvMachineInUse);
    State(kyvWaitingForBoard);
    // Two passed and one failed by the operator.
    ScriptFailures(kThreeFailures);
    ScriptResults(3);
    for (const char* decision : {"pass", "pass", "fail"})
    {
        State(kyvMachineInUse);
        State(kyvErrorOnBoard, kyvActionOnFailure);
        if (QByteArray(decision) == "pass")
            screen.cmdPassBoard_Click();
        else
            screen.cmdFailBoard->click();
        EXPECT_TRUE(FailEntries().isEmpty());
        State(kyvWaitingForBoard);
    }
    EXPECT_EQ(screen.NumBoardsInspected->Caption(), "4");
    EXPECT_EQ(screen.NumBoardFTQ->Caption(), "3");
    EXPECT_EQ(screen.NumFTQPercentage->Caption(), "75%");
    EXPECT_EQ(screen.NumBoardsPassed->Caption(), "2");
    EXPECT_EQ(screen.NumPassedPercentage->Caption(), "50%");
    EXPECT_EQ(screen.NumBoardsFailed->Caption(), "1");
    EXPECT_EQ(screen.NumFailedPercentage->Caption(), "25%");
    EXPECT_EQ(CountOf("IBoard::ForceBoardPass"), 2);
    EXPECT_EQ(CountOf("IBoard::ForceBoardFailure"), 1);
    EXPECT_EQ(CountOf("IActionOnFailure::ReleaseBoard"), 3);
    EXPECT_EQ(screen.InspectionResult[0]->Caption(), "4");
}

TEST_F(ActionOnFailure, BoardsTheMachineJudgesAloneCountOnceEach)
{
    ScriptResults(0);
    frmOperator& screen = OpenScreen();
    // One board without failures, one failed by the machine (no action on
    // failure for operators), then waiting states without a board between.
    State(kyvMachineInUse);
    State(kyvWaitingForBoard);
    ScriptResults(3);
    State(kyvMachineInUse);
    State(kyvWaitingForBoard);
    State(kyvEmergencyStop);
    State(kyvWaitingForBoard);
    EXPECT_EQ(screen.NumBoardsInspected->Caption(), "2");
    EXPECT_EQ(screen.NumBoardFTQ->Caption(), "1");
    EXPECT_EQ(screen.NumBoardsPassed->Caption(), "0");
    EXPECT_EQ(screen.NumBoardsFailed->Caption(), "1");
    EXPECT_EQ(screen.NumFailedPercentage->Caption(), "50%");
    EXPECT_EQ(screen.InspectionResult[0]->Caption(), "2");
}

TEST_F(ActionOnFailure, LastResetMovesOnlyAtTheFirstBoardAndAtReset)
{
    ScriptResults(0);
    frmOperator& screen = OpenScreen();
    const auto stamp = [&] { return screen.LastResetString->Caption(); };
    const QString atLoad = stamp();
    services.timers.Advance(60'000);
    State(kyvMachineInUse);
    State(kyvWaitingForBoard);
    const QString firstBoard = stamp();
    EXPECT_NE(firstBoard, atLoad);
    // Later boards and the states between them keep the stamp, also while
    // the total is still 1.
    for (int board = 0; board < 3; ++board)
    {
        services.timers.Advance(60'000);
        State(kyvMachineInUse);
        State(kyvWaitingForBoard);
        EXPECT_EQ(stamp(), firstBoard) << "board " << board + 2;
    }
    // Reset stamps now, and the first board after it stamps again.
    services.timers.Advance(60'000);
    services.dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "Yes"); });
    screen.cmdResetStats_Click();
    const QString reset = stamp();
    EXPECT_NE(reset, firstBoard);
    services.timers.Advance(60'000);
    State(kyvMachineInUse);
    State(kyvWaitingForBoard);
    EXPECT_NE(stamp(), reset);
}

TEST_F(ActionOnFailure, ACleanBoardTakesTheColourOffItsZeroCounts)
{
    ScriptResults(0);
    frmOperator& screen = OpenScreen();
    // A failed board: the engine's summary colours every count it names.
    engine.Events().EvResultsSummary(9, 13, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    guitest::ProcessEvents();
    const std::vector<Panel3D*> counts = {
        screen.InspectionResult[2], screen.InspectionResult[3], screen.InspectionResult[4],
        screen.InspectionResult[5], screen.InspectionResult[6], screen.InspectionResult[7],
        screen.BridgingResult,      screen.XOffsetLow,          screen.XOffsetHigh,
        screen.YOffsetLow,          screen.YOffsetHigh,         screen.FailureResult};
    for (const Panel3D* count : counts)
        ASSERT_NE(Colour(count), kButtonFace) << count->objectName().toStdString();
    // The next board is clean: the engine sends no summary, only its counts
    // of 0 at the waiting state.
    State(kyvMachineInUse);
    State(kyvWaitingForBoard);
    for (const Panel3D* count : counts)
    {
        EXPECT_EQ(count->Caption(), "0") << count->objectName().toStdString();
        EXPECT_EQ(Colour(count), kButtonFace) << count->objectName().toStdString();
    }
}

TEST_F(ActionOnFailure, EjectForReviewCountsNothingAndKeepsTheBoard)
{
    frmOperator& screen = HoldBoard();
    screen.bnDunselEjectBoard->click();
    EXPECT_EQ(CountOf("IBoard::EjectBoardForReview"), 1);
    EXPECT_EQ(CountOf("IActionOnFailure::ReleaseBoard"), 0);
    EXPECT_FALSE(screen.bnDunselEjectBoard->isEnabled());
    EXPECT_EQ(operatorRun().iTotalInspection, 0);
    EXPECT_EQ(FailEntries().size(), 3);
}

TEST_F(ActionOnFailure, TheFrenchTableStillFillsTheSixLimits)
{
    languageOffset = 10000;
    frmOperator& screen = HoldBoard();
    for (const Panel3D* limit : {screen.HeightMinThres, screen.HeightMaxThres, screen.AreaMinThres,
                                 screen.AreaMaxThres, screen.VolumeMinThres, screen.VolumeMaxThres})
        EXPECT_FALSE(limit->Caption().isEmpty()) << limit->objectName().toStdString();
    EXPECT_EQ(screen.HeightLabel->text(), TextOrEmpty(63));
    EXPECT_EQ(screen.lblFTQ->text(), "FTQ:");
}

// Lists the engine gives short or odd leave fields empty; no handler ends.
TEST_F(ActionOnFailure, ShortListsAndUnknownNamesLeaveFieldsEmpty)
{
    struct Case
    {
        const char* what;
        std::vector<Deposit> deposits;
        bool limits;
        QString shownName;
        QString upperHeight;
    };
    const Case cases[] = {
        {"no failures", {}, true, "", ""},
        {"limits missing", {{"R1", "<AREA"}}, false, "R1", ""},
        {"unknown error text", {{"R1", "WOBBLE.>>HEIGHT"}}, true, "R1", "250"},
        {"empty location", {{"", ">AREA"}}, true, "", "250"},
        {"type without limits", {{"R1", ">AREA", "-"}}, true, "R1", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        engine.ClearCalls();
        services.dialogs.Clear();
        frmOperator& screen = OpenScreen();
        ScriptFailures(c.deposits, c.limits);
        State(kyvErrorOnBoard, kyvActionOnFailure);
        EXPECT_EQ(screen.DepositName->Caption(), c.shownName);
        EXPECT_EQ(screen.HeightMaxThres->Caption(), c.upperHeight);
        EXPECT_EQ(screen.HeightMaxThres->BackColour(), kButtonFace);
        EXPECT_TRUE(screen.cmdFailBoard->isEnabled());
        EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
        State(kyvWaitingForBoard);
    }
}

} // namespace

namespace
{

kyv::com::Variant Names(std::initializer_list<const char*> names)
{
    kyv::com::SafeArray array(kyv::com::VT_BSTR, names.size());
    std::size_t i = 0;
    for (const char* name : names)
        array.Set(i++, kyv::com::Variant(name));
    return kyv::com::Variant(array);
}

// The display maximum is checked after each entry; an error list shorter
// than the locations leaves the missing texts empty.
TEST_F(ActionOnFailure, TheFailListKeepsToTheDisplayMaximum)
{
    OpenScreen();
    engine.Returns(
        "IActionOnFailure::GetInspectedList",
        {{"passedFailedList", Names({"R1", "R2", "R3"})}, {"errorList", Names({">AREA"})}});
    for (const auto& [maximum, entries] : std::vector<std::pair<int, QStringList>>{
             {0, {"R1\t>AREA"}}, {2, {"R1\t>AREA", "R2\t"}}, {100, {"R1\t>AREA", "R2\t", "R3\t"}}})
    {
        engine.Returns("IActionOnFailure::GetMaxErrorsForDisplay",
                       {guitest::OutI4("MaxErrorsForDisplay", maximum)});
        State(kyvErrorOnBoard, kyvActionOnFailure);
        EXPECT_EQ(FailEntries(), entries) << maximum;
        EXPECT_EQ(failedComponentCount, entries.size());
        State(kyvWaitingForBoard);
    }
}

} // namespace
