// The engineering window's menus on the simulated machine: the side panel's
// "Boards" entry lists the installation's board programs, and the board
// menu's "Inspect" inspects the one chosen there; the engine's failures are
// the defects the synthesiser planted. A row that is no plain file name
// starts nothing.

#include "RoadFixture.h"

#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"

#include <QAction>
#include <QTest>

#include <set>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

constexpr int kMenuInspectionGuardMs = 600000;

void PickFromMenu(frmEngineer& window, const char* menu, const char* tool)
{
    QAction* entry = guitest::MenuEntryAction(*window.SSActiveToolBars1, QStringLiteral("Board"),
                                              QString::fromLatin1(menu), QString::fromLatin1(tool));
    ASSERT_NE(entry, nullptr) << menu << " " << tool;
    entry->trigger();
}

} // namespace

TEST_F(Road, TheBoardMenuInspectsTheProgramChosenInTheFileList)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    auto* window = new frmEngineer();
    SeamInstallation display = SeamOf<EngineerDisplayLink>().Install(*window);
    SeamInstallation engineer = SeamOf<EngineerWindowLink>().Install(*window);
    window->Load();

    PickFromMenu(*window, "ID_View", "ID_Boards");
    EXPECT_EQ(engineerPanelContent, 0);
    const ListItem* listed =
        window->theListView->ListItems().FindItem(QString::fromLatin1(guitest::kRoadBoard));
    ASSERT_NE(listed, nullptr) << "the board program is not listed";

    // A name that is no plain file name never becomes a program to inspect.
    ListItem& hostile = window->theListView->ListItems().Add(
        QStringLiteral("hostile"),
        QStringLiteral("../") + QString::fromLatin1(guitest::kRoadBoard));
    window->theListView->SetSelectedItem(&hostile);
    asyncRequestPending = true;
    PickFromMenu(*window, "ID_Board", "ID_Inspect");
    QTest::qWait(3000);
    EXPECT_TRUE(asyncRequestPending);
    EXPECT_EQ(systemState, kyvWaitingForBoard);

    window->theListView->SetSelectedItem(
        window->theListView->ListItems().FindItem(QString::fromLatin1(guitest::kRoadBoard)));
    PickFromMenu(*window, "ID_Board", "ID_Inspect");
    ASSERT_TRUE(WaitUntil([] { return !asyncRequestPending; }, kMenuInspectionGuardMs))
        << "the inspection's EvAsynchRequest did not arrive";
    DoEvents();

    std::set<QString> planted;
    for (const auto& [location, kind] : truth)
        if (kind != QLatin1String("clean"))
            planted.insert(location);
    std::set<QString> failed;
    for (const auto& [location, record] : guitest::EngineRecords())
        if (!guitest::FailureColours(record.errorText).empty())
            failed.insert(location);
    EXPECT_FALSE(planted.empty());
    EXPECT_EQ(failed, planted);
    window->Unload(UnloadMode::Code);
}
