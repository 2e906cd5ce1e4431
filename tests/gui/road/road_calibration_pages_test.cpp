// The 2-D global thresholds page on the simulated machine, through the
// preference window over the real engine after one board run: an upper area
// of 25 typed and applied reads back as 250 from the engine over busctl.

#include "RoadBus.h"
#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/engineer/links/EngineerFeature.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/preferences/globalthresh/frmPrefGlobalThresh.h"
#include "gui/preferences/links/PreferencesFeature.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"

#include <QLineEdit>
#include <QTest>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

// The page of the node, shown as the user's click on the node shows it.
template <class Page>
Page* PageOfNode(frmPreferences& window, const char* key, const char* designName)
{
    window.ConfigTree->SetSelectedItem(window.ConfigTree->Nodes().Find(QLatin1String(key)));
    window.ConfigTree_NodeClick();
    // A page is the window's child named by its design name.
    return dynamic_cast<Page*>(window.findChild<QWidget*>(QLatin1String(designName)));
}

} // namespace

TEST_F(Road, TheGlobalThresholdsPageReachesTheEngine)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> preferencesFeature = InstallPreferencesFeature();
    ASSERT_TRUE(guitest::InspectOneBoard()) << "the first board's inspection did not end";
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    engineer.window->cmdPreferences->click();
    frmPreferences* window = LoadedInstance<frmPreferences>();
    ASSERT_NE(window, nullptr);

    // Thresholds: 25 % typed, its row ticked, applied (the question answered Yes).
    auto* thresholds =
        PageOfNode<frmPrefGlobalThresh>(*window, "2DThresholds", "frmPrefGlobalThresh");
    ASSERT_NE(thresholds, nullptr);
    QLineEdit* upper =
        thresholds->numbox2dThreshold[frmPrefGlobalThresh::kUpperArea]->findChild<QLineEdit*>();
    ASSERT_NE(upper, nullptr);
    upper->selectAll();
    QTest::keyClicks(upper, QStringLiteral("25"));
    ASSERT_EQ(thresholds->numbox2dThreshold[frmPrefGlobalThresh::kUpperArea]->Value(), 25);
    thresholds->chk2DUpperAreaThresh->click();
    thresholds->cmdReset2DThres->click();
    // Lower area, upper area, horizontal and vertical offset.
    const std::vector<int> limits =
        guitest::BusIntegers("IDatabase", "Get2DPassFailGlobalThresholds");
    ASSERT_EQ(limits.size(), 4U);
    EXPECT_EQ(limits[1], 250);
}
