// The conveyor width on the simulated machine fitted with it: from the
// preference window's conveyor node, past the in-use page, a Move to a
// width inside the profile's limits reaches the simulated PLC, which only
// reports the width back once it saw the width words and the move pulse
// with the conveyor enabled; the page then shows that width and lets it be
// saved.

#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/engineer/links/EngineerFeature.h"
#include "gui/preferences/links/PreferencesFeature.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/setup/conveyor/frmAutoWidthAdjust.h"
#include "gui/setup/staging/frmPrefMessage.h"

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

template <class Page> Page* LoadedPage(frmPreferences& window)
{
    for (PreferencePage* page : window.LoadedPages())
        if (auto* shown = dynamic_cast<Page*>(page))
            return shown;
    return nullptr;
}

} // namespace

TEST_F(Road, TheConveyorWidthMovesThroughThePlc)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> preferencesFeature = InstallPreferencesFeature();
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    engineer.window->cmdPreferences->click();
    frmPreferences* window = LoadedInstance<frmPreferences>();
    ASSERT_NE(window, nullptr);

    // The conveyor node is there only with the width adjustment fitted.
    auto* node = window->ConfigTree->Nodes().Find(QStringLiteral("AutoWidthAdjust"));
    ASSERT_NE(node, nullptr);
    window->ConfigTree->SetSelectedItem(node);
    window->ConfigTree_NodeClick();
    frmPrefMessage* inUse = LoadedPage<frmPrefMessage>(*window);
    ASSERT_NE(inUse, nullptr);
    ASSERT_TRUE(inUse->cmdContinue->isEnabled());
    inUse->cmdContinue->click();
    frmAutoWidthAdjust* page = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            page = LoadedPage<frmAutoWidthAdjust>(*window);
            return page && page->CmdMoveAWA->isEnabled();
        },
        20000));
    EXPECT_EQ(page->LblMinWidthEntry->text(), QStringLiteral("50 mm"));
    EXPECT_EQ(page->LblMaxWidthEntry->text(), QStringLiteral("500 mm"));
    EXPECT_NE(page->LblCurrentUpdatedWidth->text(), QStringLiteral("123.4"));

    page->NumboxConveyorWidth->SetValue(123.4);
    page->CmdMoveAWA->click();
    EXPECT_TRUE(WaitUntil([page] { return page->CanSaveWidth(); }, 30000))
        << page->LblCurrentUpdatedWidth->text().toStdString();
    EXPECT_TRUE(WaitUntil(
        [page] { return page->LblCurrentUpdatedWidth->text() == QStringLiteral("123.4"); }, 10000))
        << page->LblCurrentUpdatedWidth->text().toStdString();
    for (const auto& shown : dialogs.ShownBoxes())
        ADD_FAILURE() << "box shown: " << shown.prompt.toStdString();

    window->Unload();
}
