// The repeatability page in the preference window over the fake engine: a
// test starts (closing the window, marking the run, showing the console)
// only when the engine takes it; a cancelled script choice, a refused
// request or a count of 0 start nothing and leave the window open.

#include "PreferencesFixture.h"

#include "MainWindowFake.h"

#include "gui/preferences/repeatability/frmPrefTwoDCalib.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/windows/ConsoleList.h"
#include "gui/startup/windows/frmConsoleOutput.h"

#include <QLineEdit>
#include <QTest>

using namespace gui;

namespace
{

// Every test begins with the preference window open on the repeatability page and a fake
// engineering window linked behind it. Whether a run starts depends on the engine's scripted
// answer, and its effects are read from the run flag and from which windows are loaded.
class RepeatabilityPage : public guitest::PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        // These flags are globals, so they are set here rather than relied on from an earlier
        // test.
        engineOffline = false;
        randRRunActive = false;
        engineerWindow.console = new ConsoleList(engineerWindow.window);
        link = SeamOf<EngineerWindowLink>().Install(engineerWindow);
        Open();
        ClickNode(QStringLiteral("2DCalibration"));
        page = ShownPage();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use page
        // without checking it.
        ASSERT_NE(page, nullptr);
    }

    // Searches the window's loaded pages by type and gives null if the page is not among them.
    frmPrefTwoDCalib* ShownPage() const
    {
        for (PreferencePage* shown : window->LoadedPages())
            if (auto* found = dynamic_cast<frmPrefTwoDCalib*>(shown))
                return found;
        return nullptr;
    }

    // Holds one number for each StartRandR call, so an empty result means that no run was
    // requested.
    std::vector<int> Iterations() const { return I4Inputs("IKT4::StartRandR", "iterations"); }

    // Checks the three signs of a started run together: the flag, the closed preference window and
    // the loaded console.
    void ExpectNothingStarted()
    {
        EXPECT_FALSE(randRRunActive);
        EXPECT_NE(LoadedInstance<frmPreferences>(), nullptr);
        EXPECT_EQ(LoadedInstance<frmConsoleOutput>(), nullptr);
    }

    guitest::MainWindowFake engineerWindow{"frmEngineer"};
    // Declared after engineerWindow and therefore destroyed before it, so the link does not
    // outlast the window it refers to.
    SeamInstallation link;
    // Belongs to the open preference window and must be fetched again once that window has been
    // closed and reopened.
    frmPrefTwoDCalib* page = nullptr;
};

TEST_F(RepeatabilityPage, TheTreeShowsTheSetUpPagesInOrder)
{
    const QStringList keys = TreeKeys();
    const qsizetype calibration = keys.indexOf(QStringLiteral("2DCalibration"));
    // A missing key would give -1, which is no usable start for the slice below.
    ASSERT_GE(calibration, 0);
    EXPECT_EQ(keys.mid(calibration, 4),
              (QStringList{QStringLiteral("2DCalibration"), QStringLiteral("XYTable"),
                           QStringLiteral("Laser Setup"), QStringLiteral("Camera Settings")}));
    EXPECT_FALSE(page->fraPIV->isVisible());
    EXPECT_EQ(page->cmdSingle->text(), QStringLiteral("Single"));
}

// Both amounts lie halfway between whole numbers: 2.5 goes down to 2 and 3.5 goes up to 4, the
// even neighbour in each case.
TEST_F(RepeatabilityPage, TheAmountRoundsHalfToEven)
{
    struct Case
    {
        double amount;
        int iterations;
    };
    for (const Case c : {Case{2.5, 2}, Case{3.5, 4}})
    {
        SCOPED_TRACE(c.amount);
        // Drops the previous round's calls, so Iterations() holds this round's single number.
        engine.ClearCalls();
        // The first round's run closed the window, so the second must open it again and replace
        // the old page pointer.
        if (!LoadedInstance<frmPreferences>())
        {
            Open();
            ClickNode(QStringLiteral("2DCalibration"));
            page = ShownPage();
        }
        // An answer with a request id is what makes the engine take the run; without it the run
        // counts as refused.
        engine.Returns("IKT4::StartRandR", {guitest::OutI4("requestId", 6)});
        page->cmdMulti->click();
        EXPECT_TRUE(page->anbMultiAmount->isVisible());
        page->anbMultiAmount->SetValue(c.amount);
        page->cmdDoMultiTest->click();
        EXPECT_EQ(page->RRNumber, c.iterations);
        EXPECT_EQ(Iterations(), std::vector<int>{c.iterations});
        EXPECT_TRUE(randRRunActive);
        EXPECT_EQ(LoadedInstance<frmPreferences>(), nullptr);
        guitest::ProcessEvents();
    }
}

// A count of 0 does not even reach the engine, unlike a refused run, whose request is recorded.
TEST_F(RepeatabilityPage, ACountOfZeroStartsNothing)
{
    page->cmdMulti->click();
    page->anbMultiAmount->SetValue(0);
    page->cmdDoMultiTest->click();
    EXPECT_TRUE(Iterations().empty());
    ExpectNothingStarted();
}

TEST_F(RepeatabilityPage, ACancelledScriptChoiceStartsNothing)
{
    // No value stands for a cancelled file choice. The file dialog is still asked once, but no
    // script request follows.
    services.files.Choose(std::nullopt);
    page->cmdHuge->click();
    ASSERT_EQ(services.files.OpenRequests().size(), 1U);
    EXPECT_EQ(services.files.OpenRequests()[0].filter,
              QStringLiteral("R&R Test Files (*.tst)|*.tst"));
    EXPECT_EQ(services.files.OpenRequests()[0].initialFolder, installRoot);
    EXPECT_EQ(engine.CountOf("IKT4::StartRandRScript"), 0);
    ExpectNothingStarted();
    EXPECT_TRUE(window->isVisible());
}

// StartRandR has no scripted answer here, so the request goes out with 1 iteration and is refused.
// The user gets a message and the window stays open.
TEST_F(RepeatabilityPage, ARefusedRunIsToldAndTheWindowStays)
{
    page->cmdSingle->click();
    EXPECT_EQ(Iterations(), std::vector<int>{1});
    ExpectNothingStarted();
    EXPECT_TRUE(window->isVisible());
    ASSERT_FALSE(services.dialogs.ShownBoxes().empty());
    EXPECT_EQ(services.dialogs.ShownBoxes().back().prompt, TextOrEmpty(3365));
}

// The chosen path must reach the engine unchanged, and the windows change over after the engine
// has taken the script.
TEST_F(RepeatabilityPage, AStartedScriptStudyClosesTheWindowAndShowsTheConsole)
{
    engine.Returns("IKT4::StartRandRScript", {guitest::OutI4("requestId", 2)});
    services.files.Choose(QStringLiteral("c:\\zqx\\study.tst"));
    page->cmdHuge->click();
    const auto calls = engine.CallsOf("IKT4::StartRandRScript");
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].Input("scriptFile")->GetBstr().str(), "c:\\zqx\\study.tst");
    EXPECT_TRUE(randRRunActive);
    EXPECT_EQ(LoadedInstance<frmPreferences>(), nullptr);
    EXPECT_NE(LoadedInstance<frmConsoleOutput>(), nullptr);
}

// RRNumber follows the typing, and a letter leaves the 12 already entered as it is. Return then
// starts a run with that number, without a button click.
TEST_F(RepeatabilityPage, TheMenusNumberEntryTakesANumberAndEnterStartsIt)
{
    auto* entry = page->findChild<QLineEdit*>(QStringLiteral("ID_RRnumber"));
    ASSERT_EQ(entry, page->ID_RRnumber);
    EXPECT_EQ(entry->placeholderText(), TextOrEmpty(271));
    QTest::keyClicks(entry, QStringLiteral("12"));
    EXPECT_EQ(page->RRNumber, 12);
    QTest::keyClicks(entry, QStringLiteral("x"));
    EXPECT_EQ(page->RRNumber, 12);
    engine.Returns("IKT4::StartRandR", {guitest::OutI4("requestId", 1)});
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(Iterations(), std::vector<int>{12});
    EXPECT_TRUE(randRRunActive);
}

} // namespace
