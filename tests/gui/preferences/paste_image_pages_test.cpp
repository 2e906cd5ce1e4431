// The 2-D global thresholds, 2-D paste options and image-save pages in the
// preference window over the fake engine: what each shows of the engine's
// values, what Apply sends (after Yes only), and the image tree's ticks and
// texts as the engine receives them.

#include "PreferencesFixture.h"

#include "../engineer/EngineerFixture.h"

#include "gui/preferences/globalthresh/frmPrefGlobalThresh.h"
#include "gui/preferences/imagesave/frmPrefImageSave.h"
#include "gui/preferences/options2d/frmPref2DOptions.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"

#include <QTest>

#include <map>

using namespace gui;
using guitest::OutI4;
using guitest::OutI4s;

namespace
{

// Shared base of the page tests in this file. A test scripts the fake engine's replies, calls
// Show() to load the page from them, works the controls, and then reads the recorded calls back by
// method and input name. The replies must be scripted before Show(), since the page reads them
// while it loads.
class PastePages : public guitest::PreferencesFixture
{
protected:
    void SetUp() override
    {
        // The tests need the online tree: the 2-D and Image Save nodes are not among the keys the
        // offline tree lists. The flag is set after the base set-up so that nothing done there can
        // override it.
        PreferencesFixture::SetUp();
        engineOffline = false;
    }
    template <class Page> Page& Show(const char* key)
    {
        // A window that is already open is kept, so a test may call Open() itself first. A loop
        // that wants a fresh page must unload the window and set the pointer to null, or the next
        // Show() works on the old one.
        if (!window)
            Open();
        ClickNode(QLatin1String(key));
        return ShownPage<Page>();
    }
    // The integer inputs of the method's only call, in the order named.
    std::vector<int> SentOnce(const std::string& method, const std::vector<const char*>& names)
    {
        // A wrong number of calls is reported here and yields an empty list. The caller's
        // comparison then fails as well, and calls[0] is not read when no call was made.
        const auto calls = engine.CallsOf(method);
        EXPECT_EQ(calls.size(), 1U) << method;
        std::vector<int> values;
        if (calls.size() == 1)
            for (const char* name : names)
                values.push_back(calls[0].Input(name)->GetI4());
        return values;
    }
    std::vector<int> SentThresholds()
    {
        // This order of names fixes the positions in the expected lists below: upper area is 0,
        // paste 2, pad 3, the horizontal offset 4, bridging 6 and the leave flag 8.
        return SentOnce("IDatabase::Set2DGlobalThresholds",
                        {"upperArea", "lowerArea", "pasteThresh", "padThresh", "horOffset",
                         "verOffset", "bridging", "singleImage", "LeaveLocalSettings"});
    }
};

TEST_F(PastePages, ThresholdsShowTheEnginesValuesAreasInWholePercentHalvesToEven)
{
    engine.Returns("IDatabase::GetPastePadThresholds",
                   {OutI4("pasteThresh", 90), OutI4("padThresh", 40)});
    // The areas arrive in tenths of a percent, lower first. 125 and 135 are both exact halves:
    // 12.5 goes down to 12 and 13.5 goes up to 14. Rounding halves up would show 13 and 14,
    // cutting off would show 12 and 13, so this pair tells the three apart.
    engine.Returns("IDatabase::Get2DPassFailGlobalThresholds",
                   {OutI4s("thresholds", {125, 135, 70, 80})});
    auto& page = Show<frmPrefGlobalThresh>("2DThresholds");
    const auto value = [&page](int box) { return page.numbox2dThreshold[box]->Value(); };
    EXPECT_EQ(value(frmPrefGlobalThresh::kLowerArea), 12);
    EXPECT_EQ(value(frmPrefGlobalThresh::kUpperArea), 14);
    EXPECT_EQ(value(frmPrefGlobalThresh::kYOffset), 70); // element 2
    EXPECT_EQ(value(frmPrefGlobalThresh::kXOffset), 80); // element 3
    EXPECT_EQ(value(frmPrefGlobalThresh::kPad), 40);
    EXPECT_EQ(value(frmPrefGlobalThresh::kPaste), 90);
    EXPECT_EQ(page.numbox2dThreshold[frmPrefGlobalThresh::kUpperArea]->Maximum(), 300);
    EXPECT_EQ(page.Lbl2dThres[1]->text(), QStringLiteral("Y Offset (um)"));
    const QRect title = window->PanelTitleTwips();
    // The page sits 75 twips right of the title's left edge and 125 below it. The lower edge is
    // built from top plus height because QRect::bottom() is one less than that sum.
    EXPECT_EQ(page.PlaceTwips(), QPoint(title.left() + 75, title.top() + title.height() + 125));
}

// Runs each set of ticks on a fresh page with the same typed values, so a case differs from the
// next just in what is ticked and in the leave-local choice.
TEST_F(PastePages, ThresholdsApplySendsTheTickedRowsAndMinusOneForTheRest)
{
    struct Case
    {
        const char* what;
        std::vector<frmPrefGlobalThresh::Box> ticked;
        bool leaveLocal;
        std::vector<int> sent; // upper, lower, paste, pad, hor, ver, bridging, single, leave
    };
    using T = frmPrefGlobalThresh;
    // In the sent lists -1 marks a row that was not ticked, while 0 is a real value: the paste
    // threshold typed as 0 goes out as 0. The areas are multiplied back to tenths, so 25 is sent
    // as 250 and 3 as 30. The Y offset of 400 lands in the horizontal place, position 4, and the X
    // offset of 500 in position 5.
    const std::vector<Case> cases{
        {"none", {}, false, {-1, -1, -1, -1, -1, -1, -1, -1, 0}},
        {"none, leave local", {}, true, {-1, -1, -1, -1, -1, -1, -1, -1, 1}},
        {"areas in tenths",
         {T::kUpperArea, T::kLowerArea},
         false,
         {250, 30, -1, -1, -1, -1, -1, -1, 0}},
        {"Y is horizontal, X vertical",
         {T::kYOffset, T::kXOffset},
         false,
         {-1, -1, -1, -1, 400, 500, -1, -1, 0}},
        {"pad and paste, 0 sent as 0",
         {T::kPad, T::kPaste},
         false,
         {-1, -1, 0, 60, -1, -1, -1, -1, 0}},
    };
    for (const Case& c : cases)
    {
        // The loaded values differ from the ones typed below. The upper area loads as 20 and is
        // typed as 25, for instance, so a page that sent back what it had loaded would fail.
        engine.Returns("IDatabase::Get2DPassFailGlobalThresholds",
                       {OutI4s("thresholds", {100, 200, 300, 400})});
        auto& page = Show<T>("2DThresholds");
        page.numbox2dThreshold[T::kUpperArea]->SetValue(25);
        page.numbox2dThreshold[T::kLowerArea]->SetValue(3);
        page.numbox2dThreshold[T::kYOffset]->SetValue(400);
        page.numbox2dThreshold[T::kXOffset]->SetValue(500);
        page.numbox2dThreshold[T::kPad]->SetValue(60);
        page.numbox2dThreshold[T::kPaste]->SetValue(0);
        // Pairs each number box with its own check box. The offsets cross over by name: the X
        // offset belongs to the vertical check and the Y offset to the horizontal one.
        const std::map<T::Box, CheckBox*> checks{{T::kUpperArea, page.chk2DUpperAreaThresh},
                                                 {T::kLowerArea, page.chk2DlowerAreaThresh},
                                                 {T::kPad, page.chk2DPadThresh},
                                                 {T::kPaste, page.chk2DPasteThresh},
                                                 {T::kXOffset, page.chk2DVerticalThresh},
                                                 {T::kYOffset, page.chk2DHorizontalThresh}};
        for (const auto& [box, check] : checks)
            EXPECT_FALSE(check->isChecked()) << c.what; // the page never ticks them
        for (T::Box box : c.ticked)
            checks.at(box)->click();
        if (c.leaveLocal)
            page.opt2DLeaveLocalSettings->click();
        // Drops the calls made by opening and loading, so the counts below cover the Apply clicks
        // alone.
        engine.ClearCalls();
        // The same button is clicked twice with nothing changed but the scripted answer. No must
        // leave the engine's settings untouched, and the click after Yes must then make exactly
        // one call.
        services.dialogs.Answer(box::kNo);
        page.cmdReset2DThres->click();
        EXPECT_EQ(engine.CountOf("IDatabase::Set2DGlobalThresholds"), 0) << c.what;
        services.dialogs.Answer(box::kYes);
        page.cmdReset2DThres->click();
        EXPECT_EQ(SentThresholds(), c.sent) << c.what;
        EXPECT_EQ(page.MousePointer(), 0) << c.what;
        // Clearing the pointer makes the next Show() open a new window, whose check boxes start
        // unticked again.
        window->Unload();
        window = nullptr;
        guitest::ProcessEvents();
    }
    // The last box shown is the question behind the final Yes. Its text, title and buttons are
    // compared once here, not in each case.
    const auto& asked = services.dialogs.ShownBoxes().back();
    EXPECT_EQ(asked.prompt, QStringLiteral("Are you sure you want to overwrite these settings?"));
    EXPECT_EQ(asked.title, QStringLiteral("Confirm Request"));
    EXPECT_EQ(asked.buttons, box::kYesNo | box::kQuestion);
}

// The load reads the thresholds by element, so an empty array raises a RuntimeError. The error
// must pass out through the node click, and the half-loaded page must not stay in the window's
// list of pages.
TEST_F(PastePages, ThresholdsRefusedByTheEngineStopTheLoadAtTheMissingElement)
{
    engine.Returns("IDatabase::Get2DPassFailGlobalThresholds", {OutI4s("thresholds", {})});
    Open();
    EXPECT_THROW(ClickNode(QStringLiteral("2DThresholds")), RuntimeError);
    EXPECT_TRUE(window->LoadedPages().isEmpty());
}

// Each mode box shows one bit of the paste mode. 192 is 128 + 64 and ticks both, while 47 is below
// 64 and holds neither bit, so 128 + 47 ticks the first box alone. For bridging and deltas, 0 is
// off and the other values tried, 1, 2 and 3, are on.
TEST_F(PastePages, TwoDOptionsShowTheFlagsBitsBridgingAndDeltas)
{
    struct Case
    {
        int mode, bridging, deltas;
        bool mode128, mode64, bridgingOn, deltasOn;
    };
    // 47 and 0: the engine's answer without a template paste type.
    for (const Case c :
         {Case{47, 0, 0, false, false, false, false}, Case{192, 2, 1, true, true, true, true},
          Case{64, 0, 3, false, true, false, true}, Case{128 + 47, 1, 0, true, false, true, false}})
    {
        engine.Returns("IDatabase::GetPasteModeFlagAndGlobalBridging",
                       {OutI4("PasteMode", c.mode), OutI4("bridging", c.bridging)});
        engine.Returns("IDatabase::GetWantDelta", {OutI4("WantDeltas", c.deltas)});
        auto& page = Show<frmPref2DOptions>("2DPasteInspection");
        EXPECT_EQ(page.chkMode128->isChecked(), c.mode128) << c.mode;
        EXPECT_EQ(page.chkMode64->isChecked(), c.mode64) << c.mode;
        EXPECT_EQ(page.chkBridging->isChecked(), c.bridgingOn) << c.mode;
        EXPECT_EQ(page.chkWantDeltas->isChecked(), c.deltasOn) << c.mode;
        window->Unload();
        window = nullptr;
        guitest::ProcessEvents();
    }
}

// Covers the way back from boxes to flag: 128 and 64 are added for the ticked modes, giving 192,
// 64, 0 and 128 in the four cases. Other bits are not part of the sent flag.
TEST_F(PastePages, TwoDOptionsApplyWritesFlagBridgingAndDeltasInOrderAfterYes)
{
    struct Case
    {
        bool mode128, mode64, bridging, deltas;
        int flag;
    };
    for (const Case c : {Case{true, true, true, false, 192}, Case{false, true, false, true, 64},
                         Case{false, false, true, true, 0}, Case{true, false, false, false, 128}})
    {
        auto& page = Show<frmPref2DOptions>("2DPasteInspection");
        page.chkMode128->SetValue(c.mode128 ? CheckBox::Checked : CheckBox::Unchecked);
        page.chkMode64->SetValue(c.mode64 ? CheckBox::Checked : CheckBox::Unchecked);
        page.chkBridging->SetValue(c.bridging ? CheckBox::Checked : CheckBox::Unchecked);
        page.chkWantDeltas->SetValue(c.deltas ? CheckBox::Checked : CheckBox::Unchecked);
        engine.ClearCalls();
        services.dialogs.Answer(box::kNo);
        page.cmdReset2DOpt->click();
        // The whole list of calls must be empty after No, so even a read would fail here.
        EXPECT_TRUE(engine.CallNames().empty()) << c.flag;
        services.dialogs.Answer(box::kYes);
        page.cmdReset2DOpt->click();
        // Compares the complete list of names, which checks the order of the three writes and that
        // Apply makes no further call.
        EXPECT_EQ(engine.CallNames(), (std::vector<std::string>{"IDatabase::SetPasteModeFlag",
                                                                "IDatabase::Set2DGlobalThresholds",
                                                                "IDatabase::SetWantDelta"}));
        EXPECT_EQ(SentOnce("IDatabase::SetPasteModeFlag", {"PasteModeFlag"}),
                  std::vector<int>{c.flag});
        // The bridging value travels through the same call as the thresholds page uses. The six
        // measurements go as -1, bridging as 0 or 1 in position 6, the single-image input as 0 and
        // the leave flag as -1, unlike the 0 or 1 of the thresholds page.
        EXPECT_EQ(SentThresholds(),
                  (std::vector<int>{-1, -1, -1, -1, -1, -1, c.bridging ? 1 : 0, 0, -1}));
        EXPECT_EQ(SentOnce("IDatabase::SetWantDelta", {"WantDeltas"}),
                  std::vector<int>{c.deltas ? 1 : 0});
        // Leaving writes nothing.
        engine.ClearCalls();
        window->Unload();
        window = nullptr;
        guitest::ProcessEvents();
        // Closing the window makes calls of its own, such as the one on ICalibration, so the list
        // need not be empty. Just the database writes are ruled out.
        for (const std::string& name : engine.CallNames())
            EXPECT_EQ(name.find("IDatabase::Set"), std::string::npos) << name;
    }
    // A grey box counts as not ticked.
    auto& page = Show<frmPref2DOptions>("2DPasteInspection");
    // With the 128 box grey and the 64 box ticked the flag must be 64. Testing for "not unchecked"
    // would count the grey box and give 192.
    page.chkMode128->SetValue(CheckBox::Grey);
    page.chkMode64->SetValue(CheckBox::Checked);
    EXPECT_EQ(page.PasteModeFlag(), 64);
}

// Adds the scripted algorithm list and readers for the image tree call. The tests compare what was
// sent as one Sent value, so a difference in a single input fails the whole comparison.
class ImageSavePage : public PastePages
{
protected:
    frmPrefImageSave& ShowPage()
    {
        // Each pair is a name and the key its node gets. "Unknown" with the key "_" is listed on
        // purpose: the page must leave it out of the tree.
        engine.Returns(
            "IAlgorithm::GetPrimaryAlgorithms",
            {{"algorithms",
              guitest::AlgorithmList(
                  {{"Paste", "pa"}, {"Resistor", "r"}, {"Unknown", "_"}, {"Fillet", "f"}})}});
        if (!window)
            Open();
        // Forgets the calls made by opening the window, so that counts of EnableXYTable start with
        // the load of this page.
        engine.ClearCalls();
        return Show<frmPrefImageSave>("Image Save");
    }
    struct Sent
    {
        // The numbers start at -1, a value no expected call carries, so an entry left unfilled
        // cannot match by accident.
        int saveToTrees = -1;
        QString types;
        QString designators;
        int clearOld = -1;
        int boards = -1;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> SentTrees() const
    {
        std::vector<Sent> sent;
        for (const auto& call : engine.CallsOf("IImages::SaveImageTree"))
            sent.push_back(
                {call.Input("saveToTrees")->GetI4(), guitest::InputText(call, "algFirstChars"),
                 guitest::InputText(call, "compNameString"), call.Input("clearOldImages")->GetI4(),
                 call.Input("numberOfBoardsToSave")->GetI4()});
        return sent;
    }
    static QStringList Keys(const frmPrefImageSave& page)
    {
        QStringList keys;
        const TreeModel& nodes = page.treeAlgorithmTypes->Nodes();
        // The tree's nodes are counted from 1, so the loop runs up to and including Count().
        for (int index = 1; index <= nodes.Count(); ++index)
            keys << nodes.Item(index).Key();
        return keys;
    }
};

TEST_F(ImageSavePage, LoadFillsTheCheckableTreeAndChoosesNoneOnce)
{
    frmPrefImageSave& page = ShowPage();
    EXPECT_TRUE(imageSaveTreeBuilt);
    EXPECT_EQ(Keys(page), (QStringList{"pa", "r", "f"}));
    EXPECT_TRUE(page.treeAlgorithmTypes->Nodes().Checkboxes());
    EXPECT_EQ(page.comboImageDir->ListCount(), 3);
    EXPECT_EQ(page.comboImageDir->List(2), QStringLiteral("Bad"));
    // None is the choice after loading. It goes with a disabled board count and a disabled clear
    // box, and the ticked "all types" box likewise disables the tree.
    EXPECT_EQ(page.comboImageDir->ListIndex(), frmPrefImageSave::kNone);
    EXPECT_FALSE(page.numboxNoBoardsToSave->isEnabled());
    EXPECT_FALSE(page.chkClearOldImages->isEnabled());
    EXPECT_TRUE(page.chkSelectAllDeviceTypes->isChecked());
    EXPECT_FALSE(page.treeAlgorithmTypes->isEnabled());
    const auto enabled = engine.CallsOf("IStage::EnableXYTable");
    // A load that succeeds enables the table exactly once. The test of a failing load below
    // expects a second call.
    ASSERT_EQ(enabled.size(), 1U);
    EXPECT_EQ(enabled[0].Input("fEnableXYTable")->GetBool(), VARIANT_TRUE);
    // Leaving clears the flag.
    ClickNode(QStringLiteral("Interface"));
    EXPECT_FALSE(imageSaveTreeBuilt);
}

// Works the controls as each case says and compares the one call that Apply sends. The combo's
// list index goes out unchanged as the directory choice.
TEST_F(ImageSavePage, ApplySendsTheChoicesAsTheEngineTakesThem)
{
    struct Case
    {
        const char* what;
        bool all;
        QStringList ticked;
        QString designator;
        // An empty list leaves the combo at None, as loaded, and then the board count and clear
        // box are not touched either. The count of 1 expected in the first case is therefore the
        // page's own starting value.
        std::vector<int> directories; // chosen in turn
        bool clearOld;
        int boards;
        Sent sent;
    };
    // The tree holds pa, r, f, so ticking f and then pa still sends "paf": the keys are joined in
    // tree order, not in the order of the ticks. With "all types" set, the ticked "r" is ignored
    // and "*" is sent. An empty designator becomes "*" too, while no ticked type stays an empty
    // text.
    const std::vector<Case> cases{
        {"All and an empty designator", true, {"r"}, "", {}, false, 1, {0, "*", "*", 0, 1}},
        {"ticked in tree order", false, {"f", "pa"}, "C1", {1}, true, 5, {1, "paf", "C1", 1, 5}},
        {"nothing ticked", false, {}, "R", {2}, false, 2, {2, "", "R", 0, 2}},
        // After None the clear box is off and stays off; the count still goes.
        {"None after Good", true, {}, "*", {1, 0, 2}, true, 7, {2, "*", "*", 0, 7}},
    };
    for (const Case& c : cases)
    {
        frmPrefImageSave& page = ShowPage();
        page.chkSelectAllDeviceTypes->SetValue(c.all ? CheckBox::Checked : CheckBox::Unchecked);
        EXPECT_EQ(page.treeAlgorithmTypes->isEnabled(), !c.all) << c.what;
        TreeModel& nodes = page.treeAlgorithmTypes->Nodes();
        for (const QString& key : c.ticked)
            nodes.SetChecked(nodes.Item(key), true);
        page.txtRefDesName->SetText(c.designator);
        for (std::size_t i = 0; i < c.directories.size(); ++i)
        {
            page.comboImageDir->SetListIndex(c.directories[i]);
            // The count and the clear box are set after the first choice, because None keeps them
            // disabled. In the last case they are set under index 1; passing through 0 then drops
            // the clear tick, but the 7 boards survive to index 2.
            if (i == 0)
            {
                page.numboxNoBoardsToSave->SetValue(c.boards);
                page.chkClearOldImages->SetValue(c.clearOld ? CheckBox::Checked
                                                            : CheckBox::Unchecked);
            }
        }
        engine.ClearCalls();
        page.cmdSaveImagesApply->click();
        EXPECT_EQ(SentTrees(), std::vector<Sent>{c.sent}) << c.what;
        EXPECT_EQ(page.MousePointer(), 0) << c.what;
        window->Unload();
        window = nullptr;
        guitest::ProcessEvents();
    }
}

// Ticks a node with a real mouse click instead of SetChecked(), to show that the tree's own
// handling, its callback and the sent text agree.
TEST_F(ImageSavePage, TheUsersTickInTheTreeIsWhatApplySends)
{
    frmPrefImageSave& page = ShowPage();
    QStringList checked;
    page.treeAlgorithmTypes->OnNodeCheck([&](TreeNode& node) { checked << node.Key(); });
    // Unticks "all types", which is ticked after loading. The tree is disabled until then and
    // would not take the click.
    page.chkSelectAllDeviceTypes->click();
    ASSERT_TRUE(page.treeAlgorithmTypes->isEnabled());
    // The tree has to be shown and laid out before visualRect() can give the place of a row on
    // screen.
    window->show();
    guitest::ProcessEvents();
    TreeModel& nodes = page.treeAlgorithmTypes->Nodes();
    const QRect row = page.treeAlgorithmTypes->visualRect(nodes.IndexOf(nodes.Item("r")));
    // Item views take mouse input on their viewport, and visualRect() uses the same coordinates.
    // Half a row height in from the left edge aims at the check box and not at the text.
    QTest::mouseClick(page.treeAlgorithmTypes->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() + row.height() / 2, row.center().y()));
    EXPECT_EQ(checked, QStringList{"r"});
    EXPECT_TRUE(nodes.Item("r").Checked());
    page.cmdSaveImagesApply->click();
    ASSERT_EQ(SentTrees().size(), 1U);
    EXPECT_EQ(SentTrees()[0].types, QStringLiteral("r"));
}

// The limit is 19 characters. The first text is R and 20 digits, 21 in all, and is refused without
// a call; the second is cut to exactly 19 and goes through. The final count of 1 therefore belongs
// to the second click.
TEST_F(ImageSavePage, TextsLongerThanTheEnginesFieldAreRefusedWithAWarning)
{
    frmPrefImageSave& page = ShowPage();
    page.txtRefDesName->SetText(QStringLiteral("R12345678901234567890"));
    services.dialogs.Clear();
    page.cmdSaveImagesApply->click();
    EXPECT_TRUE(SentTrees().empty());
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.contains(QStringLiteral("19")));
    page.txtRefDesName->SetText(QStringLiteral("R1234567890123456789").left(19));
    page.cmdSaveImagesApply->click();
    EXPECT_EQ(SentTrees().size(), 1U);
}

TEST_F(ImageSavePage, AFailingStepOfTheLoadIsToldAndTheTableEnabled)
{
    // The window is opened before the failure is scripted, so ShowPage() just loads the page, and
    // the boxes cleared below cannot hide one from the load.
    Open();
    engine.Once("IStage::EnableXYTable", {E_FAIL, {}, {}, {}});
    services.dialogs.Clear();
    ShowPage();
    // The first call is the one scripted to fail and the second comes from the handling of that
    // failure, which still has to enable the table.
    EXPECT_EQ(engine.CountOf("IStage::EnableXYTable"), 2);
    ASSERT_FALSE(services.dialogs.ShownBoxes().empty());
    EXPECT_TRUE(services.dialogs.ShownBoxes().back().prompt.startsWith(
        QStringLiteral("InitialiseImageSaveTab:")));
}

} // namespace
