// The preference window: its tree by the machine's options, the page
// switch with each page's unload, the pages' say over leaving, closing, and
// the services it offers its pages.

#include "PreferencesFixture.h"

#include "MainWindowFake.h"

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/focus/frmFocus.h"
#include "gui/startup/windows/ConsoleList.h"
#include "gui/startup/windows/frmConsoleOutput.h"

#include <memory>

using namespace gui;

namespace
{

// A page that asks its user whether to leave, answering as scripted.
class AskingPage final : public PreferencePage
{
public:
    // The stay argument scripts the answer: true plays a user who wants to remain on the page, as
    // far as the caller allows it.
    AskingPage(PreferencePageHost& host, bool stay)
        : PreferencePage("frmAskingPage", host), stay_(stay)
    {
    }
    bool VerifyUnload(bool mayCancel) override
    {
        askedWithCancel.push_back(mayCancel);
        // True means "stay". A page that wants to stay still gives way when mayCancel is false, so
        // a forced close goes through.
        return stay_ && mayCancel;
    }
    // Kept static so that the record can be read after the window has closed and the page is gone.
    // It is shared by the tests for the same reason, so SetUp() must empty it.
    static inline std::vector<bool> askedWithCancel;

private:
    bool stay_;
};

class PreferencesWindow : public guitest::PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        AskingPage::askedWithCancel.clear();
    }
};

TEST_F(PreferencesWindow, OfflineTheTreeHoldsTheAlwaysPresentPagesAndMachineIOWhenOn)
{
    // The option is set before Open(), since the tree is filled while the window opens. A change
    // needs a new window, which is why the test closes and opens again.
    SetMachineIO(QStringLiteral("0"));
    Open();
    EXPECT_EQ(TreeKeys(),
              (QStringList{QStringLiteral("Interface"), QStringLiteral("Inspection"),
                           QStringLiteral("Automatic Bridging"), QStringLiteral("Visualisation"),
                           QStringLiteral("Priority")}));
    window->Unload();
    guitest::ProcessEvents();

    SetMachineIO(QStringLiteral("1"));
    Open();
    EXPECT_EQ(TreeKeys(),
              (QStringList{QStringLiteral("Interface"), QStringLiteral("Inspection"),
                           QStringLiteral("Automatic Bridging"), QStringLiteral("Visualisation"),
                           QStringLiteral("Priority"), QStringLiteral("Machine IO")}));
    EXPECT_EQ(window->ConfigTree->Nodes().Item(QStringLiteral("Machine IO")).Text(),
              QStringLiteral("Machine IO"));
    EXPECT_EQ(window->height(), TwipsToPixels(frmPreferences::kHeightTwips));
}

// Follows the page list and the title through node clicks. One page is loaded at a time, and the
// title is text 213 followed by the name of the page.
TEST_F(PreferencesWindow, ANodeClickUnloadsTheOldPageAndTitlesTheNewOne)
{
    SetMachineIO(QStringLiteral("1"));
    Open();
    EXPECT_EQ(PageNames(), QStringList{QStringLiteral("frmPrefInterface")});
    // Opening loads the Interface page without a node click, so the title still has its plain form
    // with no page name.
    EXPECT_EQ(window->PanelTitle->Caption(), QStringLiteral("Tools For:"));

    ClickNode(QStringLiteral("Machine IO"));
    EXPECT_EQ(PageNames(), QStringList{QStringLiteral("frmPrefMachineIO")});
    EXPECT_EQ(window->PanelTitle->Caption(), TextOrEmpty(213) + QStringLiteral(" Machine IO"));
    EXPECT_EQ(window->CurrentPageKey(), QStringLiteral("Machine IO"));

    // The shown node again changes nothing; right after opening no page key
    // is set, so "Interface" reloads its page.
    const QList<PreferencePage*> before = window->LoadedPages();
    // Calls the handler directly with the selection unchanged. The same page pointers must remain
    // in the list, which shows that the page was kept and not loaded anew.
    window->ConfigTree_NodeClick();
    EXPECT_EQ(window->LoadedPages(), before);
    ClickNode(QStringLiteral("Interface"));
    EXPECT_EQ(PageNames(), QStringList{QStringLiteral("frmPrefInterface")});
    EXPECT_EQ(window->PanelTitle->Caption(),
              TextOrEmpty(213) + QLatin1Char(' ') + TextOrEmpty(199));
}

TEST_F(PreferencesWindow, APageThatAsksToStayKeepsItsNodeAndTheWindow)
{
    SetMachineIO(QStringLiteral("1"));
    Open();
    // Puts the asking page in place under the Interface key, so the next node click and the next
    // close both have to ask it.
    window->SetSelectedItemInToolsMenu(QStringLiteral("Interface"), new AskingPage(*window, true));
    ClickNode(QStringLiteral("Machine IO"));
    EXPECT_TRUE(PageNames().contains(QStringLiteral("frmAskingPage")));
    // The click had already moved the selection to Machine IO. After the refusal it must be back
    // on the page still shown, or tree and page would disagree.
    EXPECT_EQ(window->ConfigTree->SelectedItem()->Key(), QStringLiteral("Interface"));

    EXPECT_FALSE(window->Unload());
    EXPECT_NE(LoadedInstance<frmPreferences>(), nullptr);

    // While the engineering window closes the user gets no choice.
    quitRequested = true;
    EXPECT_TRUE(window->Unload());
    // One entry for each attempt: the node click and the first close let the user stay, while the
    // close under quitRequested does not and succeeds.
    EXPECT_EQ(AskingPage::askedWithCancel, (std::vector<bool>{true, true, false}));
}

// With automatic inspection set, machine IO "1" restores it by SetInspectionMode and "0" by
// SetInspectionModeOpto. A false or unset value makes neither call. The output is switched off in
// all four cases.
TEST_F(PreferencesWindow, ClosingSwitchesAWAOffAndRestoresAutomaticInspection)
{
    struct Case
    {
        QString machineIO;
        QVariant autoInspect;
        int modeCalls;
        int optoCalls;
    };
    for (const Case& c : {Case{"1", true, 1, 0}, Case{"0", true, 0, 1}, Case{"1", false, 0, 0},
                          Case{"0", QVariant(), 0, 0}})
    {
        SetMachineIO(c.machineIO);
        autoInspectAndRelease = c.autoInspect;
        Open();
        // Clears what opening sent, so the counts below belong to the close.
        engine.ClearCalls();
        window->Unload();
        guitest::ProcessEvents();
        EXPECT_EQ(LoadedInstance<frmPreferences>(), nullptr);
        EXPECT_EQ(engine.CountOf("IKT4::SetInspectionMode"), c.modeCalls)
            << c.machineIO.toStdString();
        if (c.modeCalls)
        {
            EXPECT_EQ(I4Inputs("IKT4::SetInspectionMode", "mode"), std::vector<int>{kyvAutomatic});
            EXPECT_EQ(I4Inputs("IKT4::SetInspectionMode", "Rail"), std::vector<int>{kyvOne});
        }
        EXPECT_EQ(engine.CountOf("IKT4::SetInspectionModeOpto"), c.optoCalls);
        // The output call must come exactly once, whichever branch the case took, and carry false.
        // The ASSERT guards the element read after it.
        const auto awa = engine.CallsOf("ICalibration::GetSetMachineIOOutput");
        ASSERT_EQ(awa.size(), 1U);
        EXPECT_FALSE(awa[0].Input("bStatus")->GetBool());
    }
}

TEST_F(PreferencesWindow, MultipleRandRStartsOnlyWithCycles)
{
    Open();
    // Zero cycles must neither start a run nor close the window, which is still needed for the
    // steps below.
    window->StartMultiRandR(0);
    EXPECT_EQ(engine.CountOf("IKT4::StartRandR"), 0);
    ASSERT_NE(LoadedInstance<frmPreferences>(), nullptr);

    // An empty key with no page is accepted and leaves the current page key empty.
    window->SetSelectedItemInToolsMenu(QString(), nullptr);
    EXPECT_EQ(window->CurrentPageKey(), QString());

    // Stands in for the engineering window. It gets its console list and is linked in before the
    // run is asked for, because starting a run also loads the console output window.
    guitest::MainWindowFake engineerWindow("frmEngineer");
    engineerWindow.console = new ConsoleList(engineerWindow.window);
    const SeamInstallation engineerLink = SeamOf<EngineerWindowLink>().Install(engineerWindow);
    engine.Returns("IKT4::StartRandR", {guitest::OutI4("requestId", 7)});
    window->StartMultiRandR(5);
    // Starting the run closes the preference window, so the test must not use the window pointer
    // from here on.
    EXPECT_EQ(LoadedInstance<frmPreferences>(), nullptr);
    EXPECT_EQ(I4Inputs("IKT4::StartRandR", "iterations"), std::vector<int>{5});
    EXPECT_TRUE(randRRunActive);
    EXPECT_NE(LoadedInstance<frmConsoleOutput>(), nullptr);
}

TEST_F(PreferencesWindow, OverADisabledOwnerTheWindowStaysUsable)
{
    auto* owner = new Form("frmOwner");
    owner->ShowModeless();
    // Qt passes a parent's disabled state on to its children, so a window opened over a disabled
    // owner could refuse all input. Checking the tree as well shows that the enabled state reaches
    // the controls inside.
    owner->setEnabled(false);
    Open(owner);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(window->ConfigTree->isEnabled());
    owner->Unload();
}

TEST_F(PreferencesWindow, OnlineTheReferencePlaneNodeShowsTheEndTrainingPageWhileTraining)
{
    engineOffline = false;
    errorColours = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
    // Declared before the seam because locals are destroyed in reverse order: the link goes first
    // and the window it points to after it.
    auto engineer = std::make_unique<frmEngineer>();
    const SeamInstallation seam = SeamOf<EngineerWindowLink>().Install(*engineer);
    focusLiveActive = true;
    Open();
    // Opening the preferences ends live focus, so the flag set just before must now be off.
    EXPECT_FALSE(focusLiveActive);
    ASSERT_TRUE(TreeKeys().contains(QStringLiteral("Reference Plane")));
    EXPECT_EQ(window->ConfigTree->Nodes().Item(QStringLiteral("Reference Plane")).Text(),
              TextOrEmpty(1879));
    ClickNode(QStringLiteral("Reference Plane"));
    EXPECT_EQ(PageNames(), QStringList{QStringLiteral("frmPrefRefPlane")});

    // Leaves the node first, since a second click on the node already shown would change nothing.
    // The training flag is read at the click, so the same window then shows a different page for
    // the same key.
    ClickNode(QStringLiteral("Interface"));
    engineer->inManualBareBoardTraining = true;
    ClickNode(QStringLiteral("Reference Plane"));
    EXPECT_EQ(PageNames(), QStringList{QStringLiteral("frmPrefDummyRefPlaneForm")});
    // Closed by hand while the engineering window and its link still exist; both go at the end of
    // this scope.
    window->Unload();
    guitest::ProcessEvents();
}

TEST_F(PreferencesWindow, OnlineTheIOAndCalibrationNodesShowTheirPages)
{
    engineOffline = false;
    SetMachineIO(QStringLiteral("0"));
    Open();
    // The full list fixes the order as well as the content. With machine IO "0" the online tree
    // has a "Digital IO" node and no "Machine IO" node.
    EXPECT_EQ(TreeKeys(), (QStringList{"Interface",
                                       "Inspection",
                                       "Automatic Bridging",
                                       "Reference Plane",
                                       "Reports",
                                       "2DCalibration",
                                       "XYTable",
                                       "Laser Setup",
                                       "Camera Settings",
                                       "Visualisation",
                                       "Priority",
                                       "Digital IO",
                                       "TileBoard",
                                       "Maintenance",
                                       "Intensity",
                                       "XY Calibration",
                                       "Rotation Calibration",
                                       "Scan Position Calibration",
                                       "Threshold",
                                       "2DPasteInspection",
                                       "2DThresholds",
                                       "Image Save"}));
    const TreeNode& calibration =
        window->ConfigTree->Nodes().Item(QStringLiteral("XY Calibration"));
    // The calibration node hangs below "2DCalibration", though the key list above is flat.
    // Parent() is asserted first because the next line follows the pointer.
    ASSERT_NE(calibration.Parent(), nullptr);
    EXPECT_EQ(calibration.Parent()->Key(), QStringLiteral("2DCalibration"));
    EXPECT_EQ(calibration.Text(), TextOrEmpty(1231));

    ClickNode(QStringLiteral("Digital IO"));
    EXPECT_EQ(PageNames(), QStringList{QStringLiteral("frmPrefDigitalIO")});
    ClickNode(QStringLiteral("2DCalibration"));
    EXPECT_EQ(PageNames(), QStringList{QStringLiteral("frmPrefTwoDCalib")});
    EXPECT_EQ(window->PanelTitle->Caption(),
              TextOrEmpty(213) + QLatin1Char(' ') + TextOrEmpty(203));
    ClickNode(QStringLiteral("XY Calibration"));
    EXPECT_EQ(PageNames(), QStringList{QStringLiteral("frmPrefCalibrate")});
    window->Unload();
    guitest::ProcessEvents();
}

} // namespace
