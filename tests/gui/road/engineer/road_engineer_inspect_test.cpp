// The engineer's road on the virtual machine: the engineer logs in from the
// task chooser and the engineering window loads with the demo board in its
// board tree; a board arrives on the line (the profile offers one) and waits
// under the camera, which enables Inspect; Inspect inspects the board, which
// the engine holds for the engineer's decision: the action-on-failure bar
// docks into the command strip and the results tree's failed branch holds
// exactly the defects the synthesiser planted. "Fail Board" releases the
// board, the line carries it out as a bad board and the machine waits for
// the next one.

#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/engineer/links/EngineerFeature.h"
#include "gui/engineer/window/frmActionOnFailure.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/CRegistry.h"

#include <QProcess>
#include <QTest>
#include <set>

using namespace gui;
using Road = guitest::RoadFixture;
using guitest::LineLog;

namespace
{

constexpr int kEngineerDecisionGuardMs = 600000;

// The location keys under a tree node, through any group rows.
void CollectTreeLocations(const TreeNode& node, std::set<QString>& keys)
{
    for (int i = 0; i < node.Children(); ++i)
    {
        const TreeNode& child = *node.Child(i);
        if (child.Children() > 0)
            CollectTreeLocations(child, keys);
        else
            keys.insert(child.Key());
    }
}

std::set<QString> ChildTexts(const TreeNode& node)
{
    std::set<QString> texts;
    for (int i = 0; i < node.Children(); ++i)
        texts.insert(node.Child(i)->Text());
    return texts;
}

} // namespace

TEST_F(Road, TheEngineerInspectsThePlantedDefects)
{
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    // Action on failure on; the error list is read at the decision.
    VARIANT_BOOL noImmediateAction = VARIANT_FALSE;
    ASSERT_GE(EngineSession::Current()->Interfaces().options->GetSetAOFEnabled(&noImmediateAction,
                                                                               VARIANT_TRUE),
              0);
    const QString settings = registryRoot + QStringLiteral("KT-4\\GUISettings");
    sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, settings);
    sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, settings,
                                 QStringLiteral("UpdateErrorListDuringInspection"),
                                 QStringLiteral("False"), 1);

    frmEngineer* window = guitest::LogInAsFirstEngineer(dialogs);
    ASSERT_NE(window, nullptr) << "the engineering window did not open";
    EXPECT_EQ(guiMode, 2);
    const auto boxes = [this]
    {
        std::string prompts;
        for (const auto& shown : dialogs.ShownBoxes())
            prompts += (shown.name + u':' + shown.prompt + u'\n').toStdString();
        return prompts;
    };
    EXPECT_TRUE(dialogs.ShownBoxes().size() == 3u) << boxes();

    // The board tree: the demo board's locations under "tlocation".
    std::set<QString> locations;
    for (const auto& [location, kind] : truth)
        locations.insert(location);
    TreeNode* byDeposit = window->theTreeView->Nodes().Find(QStringLiteral("tlocation"));
    ASSERT_NE(byDeposit, nullptr);
    window->theTreeView->SetExpanded(*byDeposit, true);
    EXPECT_EQ(ChildTexts(*byDeposit), locations);

    // The upstream machine offers the board only now: one that came while
    // the engineer logged in (later on a loaded machine) would be inspected
    // and passed on as the operator's. Under the camera, Inspect is enabled
    // and the engine holds the board for the decision.
    ASSERT_EQ(
        QProcess::execute(qEnvironmentVariable("SIMMACHINE_PROGRAM"),
                          {QStringLiteral("arrivals"), qEnvironmentVariable("SIMMACHINE_FOLDER"),
                           QStringLiteral("1"), QStringLiteral("--every"), QStringLiteral("0")}),
        0);
    ASSERT_TRUE(
        WaitUntil([window] { return window->cmdInspect->isEnabled(); }, kEngineerDecisionGuardMs))
        << "no board arrived: " << LineLog().toStdString();
    window->cmdInspect->click();
    ASSERT_TRUE(WaitUntil(
        [] { return systemState == kyvErrorOnBoard && systemCause == kyvActionOnFailure; },
        kEngineerDecisionGuardMs))
        << "the board did not stop for the engineer: " << systemState << " " << systemCause;
    DoEvents();
    frmActionOnFailure* bar = LoadedInstance<frmActionOnFailure>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->picContainer->parentWidget(), window->picToolBar);
    EXPECT_EQ(bar->picContainer->pos(), QPoint(160, 0));
    EXPECT_TRUE(bar->cmdPrevious->isVisible());

    std::set<QString> planted;
    for (const auto& [location, kind] : truth)
        if (kind != QLatin1String("clean"))
            planted.insert(location);
    ASSERT_FALSE(planted.empty());
    const TreeNode& failed =
        window->theInspectionTreeView_->Nodes().Item(QStringLiteral("Failed Components"));
    std::set<QString> listed;
    CollectTreeLocations(failed, listed);
    EXPECT_EQ(listed, planted);
    EXPECT_TRUE(window->theInspectionTreeView_->isVisible());

    // As shown (from the X screen under Xvfb): the bar's verdict buttons
    // inside the command strip, and the engine's display not blank. At the
    // screen's corner, so what is grabbed lies on the X screen.
    window->move(0, 0);
    QTest::qWait(300);
    const QRect strip(window->picToolBar->mapTo(window, QPoint(0, 0)), window->picToolBar->size());
    const QImage stripImage = guitest::Grabbed(*window->picToolBar);
    for (QWidget* button :
         {static_cast<QWidget*>(bar->cmdPrevious), static_cast<QWidget*>(bar->cmdNext)})
    {
        // The strip shows the button's upper part.
        const QRect shown =
            QRect(button->mapTo(window, QPoint(0, 0)), button->size()).intersected(strip);
        ASSERT_FALSE(shown.isEmpty()) << button->objectName().toStdString();
        EXPECT_EQ(shown.topLeft(), button->mapTo(window, QPoint(0, 0)));
        EXPECT_TRUE(guitest::NotBlank(stripImage.copy(shown.translated(-strip.topLeft()))))
            << button->objectName().toStdString();
    }
    EXPECT_TRUE(guitest::NotBlank(guitest::Grabbed(*window->picMainDisplay_)));
    EXPECT_TRUE(guitest::SaveGrab(*window, QStringLiteral("engineer-decision")));

    // The board leaves as a failed board: in this state the command strip
    // shows the bar's verdicts in place of Eject, which is hidden.
    EXPECT_TRUE(window->cmdRelease->isHidden());
    bar->cmdNext->click();
    EXPECT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000)) << boxes();
    SystemState state = kyvEmergencyStop;
    EXPECT_GE(EngineSession::Current()->Interfaces().kt4->GetSystemState(&state), 0);
    EXPECT_EQ(state, kyvWaitingForBoard);
    DoEvents();
    // The bar's strip left the command strip (the error list read again at
    // waiting loads the bar hidden, for the keys).
    EXPECT_TRUE(
        window->picToolBar->findChildren<QWidget*>(QStringLiteral("picContainer")).isEmpty());
    // The line carries the failed board on.
    EXPECT_TRUE(WaitUntil(
        [] { return LineLog().contains(QStringLiteral("board 1 road left bad")); }, 60000))
        << LineLog().toStdString();
}
