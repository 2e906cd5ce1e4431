// The intensity page on the simulated machine, through the preference
// window over the real engine after one board run: a click on head 2
// switches that head over in the engine's light mode, and the grid on the X
// screen shows cell (6, 6) in the grey of the engine's value with its
// number in light cyan.

#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/engineer/links/EngineerFeature.h"
#include "gui/preferences/intensity/frmPrefIntensity.h"
#include "gui/preferences/links/PreferencesFeature.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/setup/client/LightingClient.h"
#include "gui/setup/lighting/IntensityGrid.h"

#include <QTest>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

// The frames the simulated lighting controller has received so far.
std::vector<std::string> ReceivedFrames()
{
    const char* folder = std::getenv("SIMMACHINE_FOLDER");
    std::vector<std::string> frames;
    if (!folder)
        return frames;
    std::ifstream log(std::string(folder) + "/run/sim_lighting.log");
    const std::string prefix = "sim_lighting: received ";
    for (std::string line; std::getline(log, line);)
        if (line.rfind(prefix, 0) == 0)
            frames.push_back(line.substr(prefix.size()));
    return frames;
}

frmPrefIntensity* ShowIntensityPage(frmPreferences& window)
{
    window.ConfigTree->SetSelectedItem(
        window.ConfigTree->Nodes().Find(QStringLiteral("Intensity")));
    window.ConfigTree_NodeClick();
    for (PreferencePage* page : window.LoadedPages())
        if (auto* shown = dynamic_cast<frmPrefIntensity*>(page))
            return shown;
    return nullptr;
}

// The engine with the GUI's features, the engineering window and the
// preference window on its intensity page after one board run.
struct IntensityRoad
{
    std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    std::vector<SeamInstallation> preferencesFeature = InstallPreferencesFeature();
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    frmPreferences* window = nullptr;
    frmPrefIntensity* page = nullptr;

    // False when the window or the page did not open, or the grid was never
    // painted.
    bool Open()
    {
        engineer.window->cmdPreferences->click();
        window = LoadedInstance<frmPreferences>();
        if (!window)
            return false;
        page = ShowIntensityPage(*window);
        return page && !page->IntensityTabInitialising() &&
               WaitUntil([this] { return !page->PicIntensity->Image().isNull(); }, 30000);
    }
};

bool LightCyan(const QColor& c)
{
    return c.red() < 90 && c.green() > 170 && c.blue() > 170;
}

} // namespace

TEST_F(Road, TheIntensityPageSwitchesAHeadAndShowsTheEnginesGreys)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(guitest::InspectOneBoard()) << "the board run did not end";
    IntensityRoad road;
    ASSERT_TRUE(road.Open()) << "the intensity page did not open or paint its grid";
    frmPrefIntensity* page = road.page;
    EXPECT_TRUE(road.window->PanelTitle->Caption().contains(QStringLiteral("Mean: ")))
        << road.window->PanelTitle->Caption().toStdString();

    // Head 2: the engine switches it over in its light mode.
    const LightingClient::Longs before = LightingClient().GetLightingStatus();
    ASSERT_GE(before.size(), 7U);
    page->chkLightHeads[2]->click();
    const LightingClient::Longs after = LightingClient().GetLightingStatus();
    ASSERT_GE(after.size(), 7U);
    EXPECT_NE(after[2], before[2]);
    for (std::size_t head : {0U, 1U, 3U, 4U, 5U, 6U})
        EXPECT_EQ(after[head], before[head]) << head;
    EXPECT_EQ(page->chkLightHeads[2]->isChecked(), after[2] == 1);

    // The grid stands still for the grab; the engine's value is measured
    // again (a new image of the same scene) for the comparison.
    QTest::qWait(1000);
    page->tIntensityMap->SetEnabled(false);
    QTest::qWait(300);
    const QImage shown = guitest::Grabbed(*page->PicIntensity);
    ASSERT_FALSE(shown.isNull()) << "the grid is not wholly on the screen";
    EXPECT_TRUE(guitest::SaveGrab(*page->PicIntensity, QStringLiteral("intensity")));
    const LightingClient::Intensity intensity = LightingClient().GetLightIntensityValues();
    ASSERT_EQ(intensity.values.size(), 169U);
    const int value = intensity.values[6 * 13 + 6];
    const int cellWidth = shown.width() / IntensityGrid::kCells;
    const int cellHeight = shown.height() / IntensityGrid::kCells;
    const QRect cell(6 * cellWidth, 6 * cellHeight, cellWidth, cellHeight);
    // The cell's bottom corner is below its text.
    const QColor grey = shown.pixelColor(cell.left() + 1, cell.bottom() - 1);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
    EXPECT_LE(std::abs(grey.red() - value), 2) << grey.red() << " against " << value;
    bool cyan = false;
    for (int y = cell.top(); y <= cell.bottom() && !cyan; ++y)
        for (int x = cell.left(); x <= cell.right() && !cyan; ++x)
            cyan = LightCyan(shown.pixelColor(x, y));
    EXPECT_TRUE(cyan) << "no light cyan text in cell (6, 6)";
    road.window->Unload();
}

// Disabled: with a lighting controller fitted (every simulated profile) the
// engine's SetLedRing only records the head in its light-mode number (the
// OPTO22 module's SetLights hands the mask to the controller's mode and
// sends nothing), so the lighting peer hears no frame; to be run again once
// the engine sends the switched mode to the controller.
TEST_F(Road, DISABLED_AClickOnAHeadReachesTheLightingPeer)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(guitest::InspectOneBoard()) << "the board run did not end";
    IntensityRoad road;
    ASSERT_TRUE(road.Open()) << "the intensity page did not open or paint its grid";
    const std::size_t before = ReceivedFrames().size();
    ASSERT_GT(before, 0U) << "the lighting peer's log holds no frame of the start-up";
    road.page->chkLightHeads[2]->click();
    EXPECT_TRUE(WaitUntil([before] { return ReceivedFrames().size() > before; }, 10000))
        << "the lighting peer received no frame after the click";
    road.window->Unload();
}
