// The training assistant on the fake engine, opened as the engineering
// window opens it: training and retraining views, the folder and device
// type lists, Auto Choose, Assign and Break Assignment.

#include "../deviceeditor/TypeLibraryScript.h"
#include "../engineer/EngineerFixture.h"

#include "gui/deviceeditor/devicetypes/DeviceTypeGlobals.h"
#include "gui/runtime/controls/StatusBarControl.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/training/RW38General.h"
#include "gui/training/assistant/frmNewTrainingAssistant.h"
#include "gui/training/links/TrainingFeature.h"

#include "Veskor/VeskorTypes.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace gui;
using guitest::InputNumber;
using guitest::InputText;
using guitest::Out;
using guitest::OutI4;
using guitest::TextList;
using kyv::bus::recording::RecordedCall;

namespace
{

// Opens the assistant through RW38General on a fake engine with a scripted type library, then
// checks its lists, the globals it sets and the engine calls it makes. SetUp gives the standing
// answers, CurrentLocation replaces the one about the current component, and Train opens the
// window. For trials, Presences queues the results beforehand and Trials reads back which types
// were tried. A selected row in the device type list is not yet a choice: the choice is sDevType,
// and many tests turn on that difference. Most tests clear the recorded calls after opening, so
// that only their own action is counted.
class Assistant : public guitest::GuiTest
{
protected:
    // The feature is installed and the engine scripted before a test opens the window, because
    // opening already asks for lists, the current component and the likely folder.
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        feature_ = InstallTrainingFeature();
        guitest::ScriptTypeLibrary(engine, library);
        // These two are globals which the assistant writes, so a value left by another test would
        // otherwise be there at the opening.
        trainingItemType = 0;
        selectedAlgorithmFolder.clear();
        engine.Returns("IDatabase::GetPartNumbers", {{"partNumbers", TextList({"P1", "P2"})}});
        engine.Returns("IDatabase::GetLocations", {{"locations", TextList({"c1", "c2"})}});
        engine.Returns("IDatabase::GetShapes", {{"shapes", TextList({"S1"})}});
        CurrentLocation("c1", "P1", "S1");
        // Makes "pa" the folder the assistant proposes at opening; the tests count on its three
        // device types.
        engine.Returns("IAlgorithm::GetMostLikelyPrimaryAlgorithm", {Out("keyLetters", "pa")});
        engine.Returns("IDatabase::GetPercentageUntrained", {OutI4("percentage", 25)});
    }
    // The window goes first and its pending events run while the feature is still installed; only
    // then are the installations released and the base fixture taken down.
    void TearDown() override
    {
        if (auto* open = LoadedInstance<frmNewTrainingAssistant>())
            open->Unload(UnloadMode::Code);
        guitest::ProcessEvents();
        feature_.clear();
        GuiTest::TearDown();
    }
    // Can be called again after opening: the new answer holds from the next time the engine is
    // asked. The type is "n0000" whatever the arguments.
    void CurrentLocation(const char* name, const char* part, const char* shape)
    {
        engine.Returns("IDatabase::GetCurrentData", {Out("name", name), Out("partNumber", part),
                                                     Out("shape", shape), Out("type", "n0000")});
    }
    // Throws when no window opened, since a fatal gtest assertion cannot be used in a function
    // that returns a value. The exception ends the test before a null window is used.
    frmNewTrainingAssistant& Train(int itemType, const QString& selected = {})
    {
        RW38General::Train(selected, itemType, QString(), true);
        window = LoadedInstance<frmNewTrainingAssistant>();
        if (!window)
            throw std::runtime_error("the assistant did not open");
        return *window;
    }
    static QStringList Texts(const ListViewControl& list)
    {
        QStringList texts;
        // The items count from 1, so the last index is the count itself.
        for (int i = 1; i <= list.ListItems().Count(); ++i)
            texts << list.ListItems().At(i)->Text();
        return texts;
    }
    // The presences the next trials answer, in turn.
    void Presences(const std::vector<int>& values)
    {
        // Each value becomes one single-use answer. With {40, 70} the first trial reads 40 and the
        // second 70, so the order here must follow the order of the trials.
        for (const int value : values)
            engine.Once("IDatabase::GetResultsFromInspection",
                        {S_OK,
                         {{"ranParams", guitest::ValueList({kyv::com::Variant::I4(value)})}},
                         {},
                         {}});
    }
    // The types in the order they were tried, repeats included, since the last ClearCalls.
    std::vector<QString> Trials() const
    {
        std::vector<QString> types;
        for (const RecordedCall& call : engine.CallsOf("IDatabase::TestAssignment"))
            types.push_back(InputText(call, "pbstrType"));
        return types;
    }
    guitest::TypeLibrary library;
    frmNewTrainingAssistant* window = nullptr;

private:
    std::vector<SeamInstallation> feature_;
};

TEST_F(Assistant, TrainingByPartNumberListsTheUntrainedAndJogsToTheChosenOne)
{
    frmNewTrainingAssistant& assistant = Train(kyvPartNumber);
    const auto asked = engine.CallsOf("IDatabase::GetPartNumbers");
    // The list is read once at opening, and the check after it makes sure that only untrained part
    // numbers were asked for.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(InputNumber(asked[0], "TrainedStatus"), kyvUnTrained);
    EXPECT_EQ(Texts(*assistant.theListViewComp), (QStringList{"P1", "P2"}));
    EXPECT_EQ(assistant.windowTitle(), TextOrEmpty(585) + "  (" + TextOrEmpty(569) + ')');
    // The current location's part number is selected, the proposed folder listed.
    ASSERT_NE(assistant.theListViewComp->SelectedItem(), nullptr);
    EXPECT_EQ(assistant.theListViewComp->SelectedItem()->Text(), QStringLiteral("P1"));
    EXPECT_EQ(assistant.ConfigTree->SelectedItem()->Key(), QStringLiteral("pa"));
    EXPECT_EQ(selectedAlgorithmFolder, QStringLiteral("pa"));
    EXPECT_EQ(trainingItemType, kyvPartNumber);

    // Drops the calls of the opening, so the single jog below can only come from the click.
    engine.ClearCalls();
    ListItem& second = *assistant.theListViewComp->ListItems().At(2);
    // Selecting in code does not run the click's handling, so the handler is called by hand next.
    assistant.theListViewComp->SetSelectedItem(&second);
    assistant.theListViewComp_ItemClick();
    const auto jogs = engine.CallsOf("IDatabase::JogToComponent");
    ASSERT_EQ(jogs.size(), 1u);
    EXPECT_EQ(InputText(jogs[0], "scomponent"), QStringLiteral("P2"));
    EXPECT_EQ(InputNumber(jogs[0], "nDesignator"), kyvPartNumber);
    // The device-type list starts over with nothing chosen.
    EXPECT_TRUE(assistant.sDevType.isEmpty());
}

TEST_F(Assistant, RetrainingALocationTypedByItsPartNumberShowsThePartNumberAndJogsToTheLocation)
{
    // Says that the location got its type through part number P2. Scripted before opening, as this
    // answer decides which kind of item the window shows.
    engine.Returns("IDatabase::HowWasLocationAssigned",
                   {Out("Assignment", "P2"), OutI4("relation", kyvPartNumber)});
    engine.Returns("IDatabase::GetTypeAssociatedWithLocation", {Out("type", "pa_0300x0300f100")});
    // Asked for as a location with a capital letter; the jog below must carry "c5", in lower case.
    RW38General::ReTrain(QStringLiteral("C5"), kyvLocation, true);
    frmNewTrainingAssistant& assistant = *LoadedInstance<frmNewTrainingAssistant>();
    ASSERT_EQ(assistant.theListViewComp->ListItems().Count(), 1);
    EXPECT_EQ(assistant.theListViewComp->ListItems().At(1)->Text(), QStringLiteral("P2"));
    EXPECT_EQ(assistant.theListViewComp->ListItems().At(1)->SmallIcon(), 2);
    EXPECT_EQ(assistant.cboUnTrained->currentData().toString(), QStringLiteral("PartNumber"));
    // The kind asked for was a location, yet the window and this global end on the part number.
    // Only the jog keeps the location, so the camera goes to the very component the engineer
    // named.
    EXPECT_EQ(trainingItemType, kyvPartNumber);
    EXPECT_EQ(assistant.untrainedMode, 0);
    const auto jogs = engine.CallsOf("IDatabase::JogToComponent");
    ASSERT_EQ(jogs.size(), 1u);
    EXPECT_EQ(InputText(jogs[0], "scomponent"), QStringLiteral("c5"));
    EXPECT_EQ(InputNumber(jogs[0], "nDesignator"), kyvLocation);
    // The type the engine reports for the location is selected, not simply the first row of the
    // folder.
    ASSERT_NE(assistant.ListViewDeviceTypes->SelectedItem(), nullptr);
    EXPECT_EQ(assistant.ListViewDeviceTypes->SelectedItem()->Text(),
              QStringLiteral("pa_0300x0300f100"));
}

TEST_F(Assistant, AFolderOfThreeShowsTheFirstSelectedButUntested)
{
    frmNewTrainingAssistant& assistant = Train(kyvPartNumber);
    ASSERT_EQ(assistant.ListViewDeviceTypes->ListItems().Count(), 3);
    EXPECT_EQ(assistant.ListViewDeviceTypes->SelectedItem(),
              assistant.ListViewDeviceTypes->ListItems().At(1));
    // The first row is only highlighted. Were it taken as the choice, opening the window would
    // already start a trial on the machine.
    EXPECT_TRUE(assistant.sDevType.isEmpty());
    EXPECT_EQ(engine.CountOf("IDatabase::TestAssignment"), 0);

    // A folder of one keeps no selection.
    assistant.ConfigTree->SetSelectedItem(&assistant.ConfigTree->Nodes().Item("e"));
    // Refills the device type list from the folder just selected in the tree.
    assistant.GetAlgorithmAssociatedWithDeviceType();
    EXPECT_EQ(assistant.ListViewDeviceTypes->SelectedItem(), nullptr);
}

TEST_F(Assistant, AutoChooseTakesTheFirstOfTheBestAndEndsOnIt)
{
    frmNewTrainingAssistant& assistant = Train(kyvPartNumber);
    engine.ClearCalls();
    // Three types need four values, because the winner is tried once more. The best, 70, is first
    // reached by the second type; the third only equals it and does not replace it.
    Presences({40, 70, 70, 70});
    assistant.TrainingAssisToolBars_ToolClick(QStringLiteral("ID_Search"));
    // The fourth trial returns to the second type, so that the engine too ends on the chosen type
    // and not on the last one tried.
    EXPECT_EQ(Trials(), (std::vector<QString>{"pa_0400x0200f100", "pa_0300x0300f100",
                                              "pa_0200x0100f050", "pa_0300x0300f100"}));
    EXPECT_EQ(assistant.sDevType, QStringLiteral("pa_0300x0300f100"));
    EXPECT_EQ(assistant.ListViewDeviceTypes->SelectedItem()->Text(),
              QStringLiteral("pa_0300x0300f100"));
    // The 25 is the untrained percentage scripted in SetUp, and the 70 in the next panel is the
    // presence of the chosen type.
    EXPECT_EQ(assistant.StatusBar1->Panel(1)->text(), TextOrEmpty(1022) + "25");
    EXPECT_EQ(assistant.StatusBar1->Panel(2)->text(), TextOrEmpty(1004) + "70");
    EXPECT_FALSE(assistant.AutoChooseRunning());
    EXPECT_TRUE(assistant.ListViewDeviceTypes->isEnabled());
}

TEST_F(Assistant, AutoChooseWithNoPresenceChoosesNothing)
{
    frmNewTrainingAssistant& assistant = Train(kyvPartNumber);
    // A marker value: if the run wrote anything at all to the choice, even an empty text, the
    // check below would show it.
    assistant.sDevType = QStringLiteral("earlier");
    engine.ClearCalls();
    // A presence must be above 0 to count, so neither 0 nor -3 can win. There is then no fourth
    // trial, and three values are enough.
    Presences({0, -3, 0});
    assistant.TestAllAssignements();
    EXPECT_EQ(Trials().size(), 3u);
    EXPECT_EQ(assistant.sDevType, QStringLiteral("earlier"));
    EXPECT_EQ(assistant.ListViewDeviceTypes->SelectedItem(),
              assistant.ListViewDeviceTypes->ListItems().At(3));
    EXPECT_EQ(assistant.StatusBar1->Panel(2)->text(), TextOrEmpty(1004) + "0");
    // The percentage belongs to a chosen type, so without one it is not asked for.
    EXPECT_EQ(engine.CountOf("IDatabase::GetPercentageUntrained"), 0);
}

TEST_F(Assistant, WhileAutoChooseRunsClicksStartNothingAndClosingEndsIt)
{
    frmNewTrainingAssistant& assistant = Train(kyvPartNumber);
    engine.ClearCalls();
    // Noted during the trial and checked after it, because the lists' state while the run is on
    // cannot be seen from outside.
    bool listsWereOff = false;
    // The callback runs inside the first trial's engine call, which puts the clicks and the
    // closing in the middle of the run.
    engine.Once("IDatabase::TestAssignment",
                {S_OK,
                 {},
                 [&](const RecordedCall&)
                 {
                     listsWereOff = !assistant.ListViewDeviceTypes->isEnabled() &&
                                    !assistant.theListViewComp->isEnabled();
                     // The engineer's clicks meanwhile, then the window closed.
                     assistant.ListViewDeviceTypes_ItemClick(QStringLiteral("pa_0300x0300f100"));
                     assistant.theListViewComp_ItemClick();
                     assistant.TrainingAssisToolBars_ToolClick(QStringLiteral("ID_Search"));
                     // Closes the window under the running loop, which has to notice this when the
                     // engine call returns and stop before the second type.
                     assistant.close();
                 },
                 {}});
    Presences({50});
    // Closing may destroy the window at once or later. A QPointer turns null when the object is
    // destroyed, so the choice is read below only if the window still exists.
    const QPointer<frmNewTrainingAssistant> alive(&assistant);
    assistant.TestAllAssignements();
    EXPECT_TRUE(listsWereOff);
    EXPECT_EQ(Trials(), (std::vector<QString>{"pa_0400x0200f100"}));
    // The click on the component list was ignored, and the single trial above shows the same for
    // the type click and the second Auto Choose.
    EXPECT_EQ(engine.CountOf("IDatabase::JogToComponent"), 0);
    EXPECT_FALSE(LoadedInstance<frmNewTrainingAssistant>());
    if (alive)
    {
        EXPECT_TRUE(alive->sDevType.isEmpty());
    }
}

TEST_F(Assistant, AssignByShapeWithoutAShapeShowsTheMessageAndAssignsNothing)
{
    frmNewTrainingAssistant& assistant = Train(kyvShape);
    // A shape of "-" means that the component has none. Set after opening, so the assignment has
    // to ask for the current component again, and the message must name c7 and not c1.
    CurrentLocation("c7", "P1", "-");
    // A type is chosen, so the missing shape is the only reason left for refusing.
    assistant.sDevType = QStringLiteral("pa_0400x0200f100");
    engine.ClearCalls();
    assistant.TrainingAssisToolBars_ToolClick(QStringLiteral("ID_AssignToRefDesShape"));
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(675) + "c7");
    EXPECT_EQ(engine.CountOf("IDatabase::Assign"), 0);
    // Nothing was assigned, so the list is not read again either.
    EXPECT_EQ(engine.CountOf("IDatabase::GetShapes"), 0);
}

TEST_F(Assistant, AssignWithoutConfirmationsShowsNothingAndRefreshes)
{
    frmNewTrainingAssistant& assistant = Train(kyvLocation);
    showConfirmationDialogs = false;
    assistant.sDevType = QStringLiteral("pa_0300x0300f100");
    engine.ClearCalls();
    services.dialogs.Clear();
    assistant.TrainingAssisToolBars_ToolClick(QStringLiteral("ID_AsignToRefDes"));
    const auto assigns = engine.CallsOf("IDatabase::Assign");
    ASSERT_EQ(assigns.size(), 1u);
    EXPECT_EQ(InputText(assigns[0], "type"), QStringLiteral("pa_0300x0300f100"));
    // The target is the current location's name as scripted in SetUp, not a text typed or picked
    // in this test.
    EXPECT_EQ(InputText(assigns[0], "AssignTo"), QStringLiteral("c1"));
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
    // One new reading of the locations is the refresh; the calls of the opening were cleared
    // above.
    EXPECT_EQ(engine.CountOf("IDatabase::GetLocations"), 1);

    // With them on, the one information box.
    showConfirmationDialogs = true;
    // Set again so that the second assignment does not depend on what the first one and its
    // refresh left here.
    assistant.sDevType = QStringLiteral("pa_0300x0300f100");
    assistant.AssignBy(kyvPartNumber);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    // The box names the part number P1 of the current location, since this assignment is by part
    // number and not by location.
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt,
              TextOrEmpty(1) + " P1" + TextOrEmpty(674) + "pa_0300x0300f100");
}

TEST_F(Assistant, BreakingAPartNumbersAssignmentRemovesItForThePartNumber)
{
    frmNewTrainingAssistant& assistant = Train(kyvPartNumber);
    // Scripted after opening and read by the break itself: the assignment to delete is the one the
    // engine says typed the location, so P1 and its relation are expected rather than c1.
    engine.Returns("IDatabase::HowWasLocationAssigned",
                   {Out("Assignment", "P1"), OutI4("relation", kyvPartNumber)});
    engine.ClearCalls();
    assistant.BreakAsssign();
    const auto removed = engine.CallsOf("IDatabase::DeleteAssignment");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(InputText(removed[0], "pbstrComponent"), QStringLiteral("P1"));
    EXPECT_EQ(InputNumber(removed[0], "nDesignator"), kyvPartNumber);
}

TEST_F(Assistant, TheItemTypeComboChoosesAlikeInEveryLanguage)
{
    for (const int offset : {0, 10000})
    {
        SCOPED_TRACE(offset);
        // Set before Train, as the window takes its texts in the language that holds when it
        // opens.
        languageOffset = offset;
        frmNewTrainingAssistant& assistant = Train(kyvPartNumber);
        engine.ClearCalls();
        // Found by the entry's data, which is the same in both languages, while the text checked
        // below changes with the offset.
        const int index = assistant.cboUnTrained->findData(QStringLiteral("Ref Designator"));
        assistant.cboUnTrained->setCurrentIndex(index);
        // Qt emits activated only when a user chooses, not for setCurrentIndex, so the signal is
        // sent by hand.
        emit assistant.cboUnTrained->activated(index);
        EXPECT_EQ(engine.CountOf("IDatabase::GetLocations"), 1);
        EXPECT_EQ(assistant.cboUnTrained->itemText(index), TextOrEmpty(1021));
        // Choosing ends with no type list and no folder chosen.
        EXPECT_EQ(assistant.ListViewDeviceTypes->ListItems().Count(), 0);
        EXPECT_EQ(assistant.ConfigTree->SelectedItem(), nullptr);
        EXPECT_EQ(assistant.StatusBar1->Panel(2)->text(), TextOrEmpty(1023));
        // The next round needs a new window that loads its texts in the other language.
        assistant.Unload(UnloadMode::Code);
        guitest::ProcessEvents();
    }
    // The offset is a global and would otherwise stay at 10000 for the tests that follow.
    languageOffset = 0;
}

TEST_F(Assistant, ABoxOnTheDisplayListsTheEnginesSuggestionsAndTriesTheFirst)
{
    frmNewTrainingAssistant& assistant = Train(kyvPartNumber);
    engine.Returns("IAlgorithm::AlgorithmHelper", {{"algorithms", TextList({"pa_1", "pa_2"})}});
    engine.ClearCalls();
    DrawBox box;
    box.Left = 10;
    box.Top = 20;
    box.Right = 110;
    box.bot = 90;
    // The right edge of 110 must reach the engine as x2, and the key letters come from the folder
    // proposed at opening.
    assistant.HandleBanding(box);
    const auto asked = engine.CallsOf("IAlgorithm::AlgorithmHelper");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(InputText(asked[0], "keyLetters"), QStringLiteral("pa"));
    EXPECT_EQ(InputNumber(asked[0], "x2"), 110);
    // The suggestions replace the three types of the folder that were listed before.
    EXPECT_EQ(Texts(*assistant.ListViewDeviceTypes), (QStringList{"pa_1", "pa_2"}));
    // Unlike the first row of a folder, the first suggestion is tried at once, and only that one.
    EXPECT_EQ(Trials(), (std::vector<QString>{"pa_1"}));
}

TEST_F(Assistant, AListRefilledByAnotherWindowDuringAutoChooseEndsItUnchosen)
{
    frmNewTrainingAssistant& assistant = Train(kyvPartNumber);
    engine.ClearCalls();
    // The device types window's refresh reaches the assistant meanwhile.
    engine.Once("IDatabase::TestAssignment", {S_OK,
                                              {},
                                              [&](const RecordedCall&)
                                              {
                                                  assistant.ConfigTree->SetSelectedItem(
                                                      &assistant.ConfigTree->Nodes().Item("e"));
                                                  // Replaces the list while its first type is being
                                                  // tried, so the rows the run was working through are
                                                  // gone when the call returns.
                                                  assistant.GetAlgorithmAssociatedWithDeviceType();
                                              },
                                              {}});
    // The 90 would win in an undisturbed run. It must not count here, because it was measured for
    // a row of the replaced list.
    Presences({90});
    assistant.TestAllAssignements();
    EXPECT_EQ(Trials(), (std::vector<QString>{"pa_0400x0200f100"}));
    EXPECT_TRUE(assistant.sDevType.isEmpty());
    // The run must also give up its running state on this early exit, or later clicks would be
    // ignored as they are during a run.
    EXPECT_FALSE(assistant.AutoChooseRunning());
}

} // namespace
