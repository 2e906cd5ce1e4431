// The profile parameters dialog on the fake engine, opened from the
// engineering window's board command: the tag pairs read into the controls,
// the 24 values sent back on OK, the auto-assignment option and its board
// reload, Defaults and Cancel.

#include "../engineer/EngineerFixture.h"

#include "gui/dialogs/wait/frmWait.h"
#include "gui/preferences/links/ProfileDialogFeature.h"
#include "gui/preferences/proxml/ProfileTexts.h"
#include "gui/preferences/proxml/frmPrefProXML.h"
#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/engine/EngineLists.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"

#include <QTest>

using namespace gui;
using guitest::Out;
using guitest::TextList;
using kyv::bus::recording::RecordedCall;

namespace
{

using Pairs = std::vector<std::pair<QString, QString>>;

// Tests script the engine's answers first and open the dialog afterwards, because the pairs are
// read while it opens. The dialog is reached through the engineering window's tool rather than
// built directly, and what OK sends is read back from the calls the fake engine recorded.
class ProfileDialog : public guitest::EngineerWindowTest
{
protected:
    // Bridging is scripted as "False" here, so a test that needs another answer scripts it again
    // before OK is clicked. The installed feature is kept in feature_ so that it stays in place
    // for the length of the test.
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        feature_ = InstallProfileDialogFeature();
        engine.Returns("IBoard::GetBoardTemplate", {Out("boardTemplate", "demo")});
        ScriptBridging(QStringLiteral("False"));
    }

    // Some tests end with the dialog still open. It is unloaded first, while its feature and the
    // engineering window still exist; the feature goes next and the base fixture last.
    void TearDown() override
    {
        if (frmPrefProXML* dialog = LoadedInstance<frmPrefProXML>())
            dialog->Unload(UnloadMode::Code);
        feature_.clear();
        EngineerWindowTest::TearDown();
    }

    // The profile file's pairs as the engine sends them: a last empty pair.
    void ScriptProfile(Pairs pairs)
    {
        // This runs even for an empty list, so ScriptProfile({}) still sends one empty tag with
        // one empty value rather than two empty lists.
        pairs.emplace_back();
        QStringList tags;
        QStringList values;
        // The engine call carries two parallel lists, so a tag and its value must keep the same
        // index.
        for (const auto& [tag, value] : pairs)
        {
            tags.append(tag);
            values.append(value);
        }
        engine.Returns("IOptions::GetProXMLValues",
                       {{"Tags", TextList(tags)}, {"TagValues", TextList(values)}});
    }

    void ScriptBridging(const QString& active)
    {
        engine.Returns(
            "IOptions::GetAutoBridgeXMLValues",
            {{"Tags", TextList({QStringLiteral("Active")})}, {"TagValues", TextList({active})}});
    }

    // The tool's own state is written back to it, which runs the command without changing the
    // tool. The reference may be used only while the dialog is loaded: after a successful OK, a
    // Cancel or an Unload, LoadedInstance gives null.
    frmPrefProXML& Open()
    {
        gui::ToolRef tool = window->SSActiveToolBars1->Tools(QStringLiteral("ID_ModifyProXML"));
        EXPECT_TRUE(tool.Exists());
        tool.SetState(tool.State());
        frmPrefProXML* dialog = LoadedInstance<frmPrefProXML>();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }

    // The tags and values of the last SetProXMLValues.
    std::pair<QStringList, QStringList> Sent() const
    {
        const auto calls = engine.CallsOf("IOptions::SetProXMLValues");
        EXPECT_FALSE(calls.empty());
        if (calls.empty())
            return {};
        const RecordedCall& call = calls.back();
        return {Texts(*call.Input("Tags")), Texts(*call.Input("TagValues"))};
    }

    QString SentValue(const char* tag) const
    {
        const auto [tags, values] = Sent();
        const qsizetype at = tags.indexOf(QString::fromLatin1(tag));
        return at < 0 ? QStringLiteral("<none>") : values[at];
    }

    // Sends a mouse press and release through Qt's event handling instead of calling the button's
    // click().
    static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

private:
    // Filled in SetUp and cleared in TearDown, after the dialog has been unloaded.
    std::vector<SeamInstallation> feature_;
};

// One profile covers many reading rules at once. The letter case of TRUE and FALSE does not
// matter, while another word such as "yes" leaves its box clear.
TEST_F(ProfileDialog, ReadsTheFilesPairsIntoTheControls)
{
    ScriptProfile({{"Active", "FALSE"},
                   {"Points", "7mm"},
                   {"AnchorYStartOffset", " 12.5"},
                   {"AnchorXStartOffset", "13.5"},
                   {"AlgThreshold", "abc"},
                   {"ScanSpeed", ""},
                   {"IntegrationTime3D", "60"},
                   {"SaveAcquisitionPlan", "True"},
                   {"VaribleScanY", "yes"},
                   {"UseGlobalCamViewParameter", "true"},
                   {"UseCameraViewRepresentation", "TRUE"},
                   {"ApplyCamViewToROI", "True"},
                   {"AlterWOIForSpeed", "True"},
                   {"AlterResForSpeed", "True"},
                   {"AutoAssignToPartNumAlg", "False"},
                   {"Active", "TRUE"}});
    frmPrefProXML& dialog = Open();

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("demo.pro.xml"));
    // Only the first Active counts.
    EXPECT_EQ(dialog.zAxisEnable->Value(), CheckBox::Unchecked);
    // The unticked axis box disables the frame, yet the values inside are still filled in: "7mm"
    // shows as 7 in a disabled box.
    EXPECT_FALSE(dialog.ZAxisFrame->isEnabled());
    EXPECT_FALSE(dialog.NumProfilePoints->isEnabled());
    EXPECT_EQ(dialog.NumProfilePoints->Value(), 7);
    // Halves round to the even neighbour, so " 12.5" becomes 12 and "13.5" becomes 14. The leading
    // blank is skipped.
    EXPECT_EQ(dialog.YAnchorOffset->Value(), 12);
    EXPECT_EQ(dialog.XAnchorOffset->Value(), 14);
    // A text without a leading number reads as 0.
    EXPECT_EQ(dialog.CamThresNumBox->Value(), 0);
    // The empty ScanSpeed text shows as 105000, not as 0.
    EXPECT_EQ(dialog.SpeedNumBox->Value(), 105000);
    // A camera tag enables its box; the others stay disabled.
    EXPECT_TRUE(dialog.CamIntTimeNumBox->isEnabled());
    EXPECT_EQ(dialog.CamIntTimeNumBox->Value(), 60);
    EXPECT_FALSE(dialog.CamUppThreshNumBox->isEnabled());
    EXPECT_EQ(dialog.SaveAcqPlanCheckBox->Value(), CheckBox::Checked);
    EXPECT_EQ(dialog.VariableScanYCheckBox->Value(), CheckBox::Unchecked);
    // Ticking the global box disables the rectangle list and its label, but the list still gets
    // its entry from the file.
    EXPECT_EQ(dialog.chkUseGlobal->Value(), CheckBox::Checked);
    EXPECT_FALSE(dialog.cbRectMode->isEnabled());
    EXPECT_FALSE(dialog.lbLocal->isEnabled());
    // Entry 2 needs both UseCameraViewRepresentation and ApplyCamViewToROI to be true.
    EXPECT_EQ(dialog.cbRectMode->ListIndex(), 2);
    // The window and resolution tags add up: AlterWOIForSpeed gives 1, AlterResForSpeed gives 2,
    // and both together give 3.
    EXPECT_EQ(dialog.cbSpeedOptions->ListIndex(), 3);
    // FALSE in the tag selects this option and clears the global flag; the two always stand for
    // opposite choices.
    EXPECT_TRUE(dialog.optAutoAssignPackagePartNumAlg->Value());
    EXPECT_FALSE(autoAssignToPartNumAlg);
}

// ApplyCamViewToROI has no effect unless UseCameraViewRepresentation is true: FALSE with TRUE
// gives entry 0, and TRUE without the second tag gives entry 1.
TEST_F(ProfileDialog, ListRulesAndTheAutoAssignTag)
{
    struct Case
    {
        Pairs pairs;
        int rect;
        int speed;
        // The expected autoAssignToPartNumAlg after opening. Rows one and two have no such tag and
        // still expect true, so a missing tag counts as TRUE.
        bool partNumber;
    };
    const Case cases[] = {
        {{{"UseCameraViewRepresentation", "FALSE"}, {"ApplyCamViewToROI", "TRUE"}}, 0, 0, true},
        {{{"UseCameraViewRepresentation", "TRUE"}, {"AlterWOIForSpeed", "TRUE"}}, 1, 1, true},
        {{{"AlterResForSpeed", "TRUE"}, {"AutoAssignToPartNumAlg", "true"}}, 0, 2, true},
        // Neither TRUE nor FALSE changes neither the option nor the flag.
        {{{"AutoAssignToPartNumAlg", "maybe"}}, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        // Starting from false shows whether opening set the flag; "maybe" leaves it as it was.
        autoAssignToPartNumAlg = false;
        ScriptProfile(c.pairs);
        frmPrefProXML& dialog = Open();
        EXPECT_EQ(dialog.cbRectMode->ListIndex(), c.rect);
        EXPECT_EQ(dialog.cbSpeedOptions->ListIndex(), c.speed);
        EXPECT_EQ(autoAssignToPartNumAlg, c.partNumber);
        // With the dialog still loaded, the next command would only show it again and the next
        // row's pairs would not be read.
        dialog.Unload(UnloadMode::Code);
    }
}

// The sent lists are matched by position as well as by name, so moving a tag in the list breaks
// this test even if its value is right.
TEST_F(ProfileDialog, OkSendsTheTwentyFourTagsAtPositionsOneToTwentyFour)
{
    // A file without camera-algorithm tags and without UsePlanDirection.
    ScriptProfile({{"Active", "TRUE"}, {"Points", "5"}, {"AutoAssignToPartNumAlg", "True"}});
    frmPrefProXML& dialog = Open();
    // Entry 3 stands for both speed changes, so AlterWOIForSpeed and AlterResForSpeed must both be
    // sent as True.
    dialog.cbSpeedOptions->SetListIndex(3);
    Click(dialog.cmdOK);

    const auto [tags, values] = Sent();
    // The size is 1 empty entry at index 0, then 24 tags at 1 to 24, then 6 empty entries at 25 to
    // 30.
    ASSERT_EQ(tags.size(), 31);
    ASSERT_EQ(values.size(), 31);
    // The spelling "VaribleScanY" is the one the dialog also reads, so it must stay the same in
    // both directions.
    const QStringList expected = {"Active",
                                  "Points",
                                  "AnchorYStartOffset",
                                  "AnchorXStartOffset",
                                  "SaveProfilePoints",
                                  "SaveProfileImages",
                                  "VaribleScanY",
                                  "SaveAcquisitionPlan",
                                  "ScanSpeed",
                                  "ScanResolution",
                                  "RefPlaneEnabled",
                                  "RefFromPAD",
                                  "RefThreshold",
                                  "AlgThreshold",
                                  "AutoAssignToPartNumAlg",
                                  "UseGlobalCamViewParameter",
                                  "UseCameraViewRepresentation",
                                  "ApplyCamViewToROI",
                                  "AlterWOIForSpeed",
                                  "AlterResForSpeed",
                                  "IntegrationTime3D",
                                  "AlgThresholdUpper",
                                  "MaxPixelTransitions",
                                  "UsePlanDirection"};
    EXPECT_EQ(tags.mid(1, 24), expected);
    EXPECT_TRUE(tags[0].isEmpty());
    for (int i = 25; i < 31; ++i)
        EXPECT_TRUE(tags[i].isEmpty()) << i;
    // The file's "TRUE" is sent back as "True".
    EXPECT_EQ(SentValue("Active"), "True");
    EXPECT_EQ(SentValue("Points"), "5");
    // The three camera tags are missing from the file but are sent all the same, with 45, 255 and
    // 16.
    EXPECT_EQ(SentValue("IntegrationTime3D"), "45");
    EXPECT_EQ(SentValue("AlgThresholdUpper"), "255");
    EXPECT_EQ(SentValue("MaxPixelTransitions"), "16");
    EXPECT_EQ(SentValue("UsePlanDirection"), "False");
    EXPECT_EQ(SentValue("AlterWOIForSpeed"), "True");
    EXPECT_EQ(SentValue("AlterResForSpeed"), "True");
    EXPECT_EQ(SentValue("UseGlobalCamViewParameter"), "False");
    EXPECT_EQ(LoadedInstance<frmPrefProXML>(), nullptr);
}

// With no entry chosen the two lists fall back differently. The rectangle list sends True and
// False, the pair that reads back as entry 1; the speed list sends False twice, which reads back
// as entry 0.
TEST_F(ProfileDialog, TypedTextInTheListsSendsTheNoChoiceValues)
{
    ScriptProfile({});
    frmPrefProXML& dialog = Open();
    dialog.cbRectMode->setEditText(QStringLiteral("mine"));
    dialog.cbRectMode->setCurrentIndex(-1);
    dialog.cbSpeedOptions->setCurrentIndex(-1);
    Click(dialog.cmdOK);
    EXPECT_EQ(SentValue("UseCameraViewRepresentation"), "True");
    EXPECT_EQ(SentValue("ApplyCamViewToROI"), "False");
    EXPECT_EQ(SentValue("AlterWOIForSpeed"), "False");
    EXPECT_EQ(SentValue("AlterResForSpeed"), "False");
}

// The engine is told the assignment on OK even when nothing changed; only the reload is skipped.
// Its number is 1 for the part number algorithm and 2 for the package part number choice.
TEST_F(ProfileDialog, UnchangedOptionDoesNotReloadTheBoard)
{
    ScriptProfile({{"AutoAssignToPartNumAlg", "True"}});
    // Set to true beforehand, so the false expected below must come from OK.
    autoAssignReloaded = true;
    Click(Open().cmdOK);
    EXPECT_EQ(engine.CountOf("IBoard::ReloadBoard"), 0);
    EXPECT_FALSE(autoAssignReloaded);
    ASSERT_EQ(engine.CountOf("IDatabase::SetAutoAssignOfDeposits"), 1);
    EXPECT_EQ(
        guitest::InputNumber(engine.CallsOf("IDatabase::SetAutoAssignOfDeposits")[0], "AutoAssign"),
        1);
}

// The file holds True and the test picks the other option, which is the change that causes the
// reload.
TEST_F(ProfileDialog, ChangedOptionReloadsTheBoardOnceWithTheBridgingFlag)
{
    // Replaces the "False" scripted in SetUp; the value must arrive as the reload's AutoBridging
    // input.
    ScriptBridging(QStringLiteral("true"));
    ScriptProfile({{"AutoAssignToPartNumAlg", "True"}});
    // One button starts enabled and the other disabled, so the checks at the end tell restoring
    // the earlier states from simply enabling everything.
    window->cmdInspect->setEnabled(true);
    window->cmdRelease->setEnabled(false);
    frmPrefProXML& dialog = Open();
    dialog.optAutoAssignPackagePartNumAlg->SetValue(true);
    bool lockedDuringReload = false;
    // The handler runs inside the ReloadBoard call, the one moment at which the lock and the wait
    // window can be observed. By the time Click returns, the window is enabled again.
    engine.AnswersBy("IBoard::ReloadBoard",
                     [&](RecordedCall&)
                     {
                         lockedDuringReload =
                             !window->isEnabled() && !window->cmdInspect->isEnabled() &&
                             !window->cmdFind->isEnabled() && LoadedInstance<frmWait>() != nullptr;
                     });
    Click(dialog.cmdOK);

    const auto reloads = engine.CallsOf("IBoard::ReloadBoard");
    ASSERT_EQ(reloads.size(), 1U);
    EXPECT_TRUE(reloads[0].Input("AutoBridging")->GetBool() != VARIANT_FALSE);
    EXPECT_TRUE(lockedDuringReload);
    EXPECT_EQ(SentValue("AutoAssignToPartNumAlg"), "False");
    EXPECT_EQ(
        guitest::InputNumber(engine.CallsOf("IDatabase::SetAutoAssignOfDeposits")[0], "AutoAssign"),
        2);
    EXPECT_TRUE(autoAssignReloaded);
    EXPECT_FALSE(autoAssignToPartNumAlg);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(window->cmdInspect->isEnabled());
    EXPECT_FALSE(window->cmdRelease->isEnabled());
    EXPECT_TRUE(window->cmdFind->isEnabled());
}

// A failing reload must undo the lock just as a good one does, or the engineering window would
// stay disabled. The dialog stays loaded and enabled, and a message box is shown.
TEST_F(ProfileDialog, FailedReloadUnlocksAndKeepsTheDialogOpen)
{
    ScriptProfile({{"AutoAssignToPartNumAlg", "True"}});
    window->cmdInspect->setEnabled(true);
    frmPrefProXML& dialog = Open();
    dialog.optAutoAssignPackagePartNumAlg->SetValue(true);
    engine.Fails("IBoard::ReloadBoard", E_FAIL);
    Click(dialog.cmdOK);
    EXPECT_NE(LoadedInstance<frmPrefProXML>(), nullptr);
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(window->cmdInspect->isEnabled());
    // The wait window may be unloaded or merely hidden; either is accepted.
    EXPECT_TRUE(LoadedInstance<frmWait>() == nullptr || !LoadedInstance<frmWait>()->isVisible());
    EXPECT_FALSE(services.dialogs.ShownBoxes().empty());
}

// Active, Points and RefFromPAD are scripted with values that differ from the defaults, so the
// checks show that Defaults changed the controls. It changes only the dialog: Cancel then closes
// it without a call to the engine.
TEST_F(ProfileDialog, DefaultsThenCancelSendsNothing)
{
    ScriptProfile({{"Active", "TRUE"}, {"Points", "9"}, {"RefFromPAD", "TRUE"}});
    frmPrefProXML& dialog = Open();
    Click(dialog.CmdDefaults);
    EXPECT_EQ(dialog.zAxisEnable->Value(), CheckBox::Unchecked);
    EXPECT_FALSE(dialog.ZAxisFrame->isEnabled());
    EXPECT_EQ(dialog.NumProfilePoints->Value(), 3);
    EXPECT_EQ(dialog.RefFromPadCheck->Value(), CheckBox::Unchecked);
    EXPECT_EQ(dialog.chkUseGlobal->Value(), CheckBox::Checked);
    EXPECT_FALSE(dialog.lbLocal->isEnabled());
    // The camera boxes keep their enabled state.
    EXPECT_FALSE(dialog.CamIntTimeNumBox->isEnabled());
    Click(dialog.cmCancel);
    EXPECT_EQ(engine.CountOf("IOptions::SetProXMLValues"), 0);
    EXPECT_EQ(engine.CountOf("IDatabase::SetAutoAssignOfDeposits"), 0);
    EXPECT_EQ(LoadedInstance<frmPrefProXML>(), nullptr);
}

// The pairs are fetched once for two commands, and the warning also appears once. Being offline
// does not stop the dialog from opening.
TEST_F(ProfileDialog, SecondCommandOnlyShowsTheOpenDialogAndOfflineWarns)
{
    engineOffline = true;
    ScriptProfile({});
    Open();
    Open();
    EXPECT_EQ(engine.CountOf("IOptions::GetProXMLValues"), 1);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.startsWith(
        QStringLiteral("Changing these settings may mean")));
}

// Blanks are skipped even between digits, so "1 2" gives 12. Halves go to the even neighbour, so
// "-2.5" gives -2. An exponent is not applied, so "1e5" gives 1. Text without digits gives 0,
// while a number too large for an int gives no value at all.
TEST(ProfileTexts, ReadsTheLeadingWholeNumber)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"7mm", 7},   {"  7mm", 7}, {" 12.5", 12}, {"13.5", 14}, {"abc", 0},
        {"-2.5", -2}, {"", 0},      {".", 0},      {"1 2", 12},  {"99999999999", std::nullopt},
        {"1e5", 1},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(ProfileTexts::LeadingWholeNumber(QString::fromLatin1(text)), number) << text;
}

// Both lists exceed the limit by different amounts, 5 and 9, and the result is cut to kMostPairs.
// Below the limit the shorter list decides: two tags and one value make one pair.
TEST(ProfileTexts, PairsAreBounded)
{
    QStringList tags(ProfileTexts::kMostPairs + 5, QStringLiteral("x"));
    QStringList values(ProfileTexts::kMostPairs + 9, QStringLiteral("y"));
    EXPECT_EQ(ProfileTexts::Pairs(tags, values).size(),
              static_cast<std::size_t>(ProfileTexts::kMostPairs));
    EXPECT_EQ(ProfileTexts::Pairs({"a", "b"}, {"1"}).size(), 1U);
}

} // namespace
