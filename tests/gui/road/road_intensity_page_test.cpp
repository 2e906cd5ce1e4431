// The intensity page on the simulated machine, through the preference
// window over the real engine after one board run: a click on head 2 makes
// the lighting peer receive a frame, and the grid on the X screen shows cell
// (6, 6) in the grey of the engine's value with its number in light cyan.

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

bool LightCyan(const QColor& c)
{
    return c.red() < 90 && c.green() > 170 && c.blue() > 170;
}

} // namespace

TEST_F(Road, TheIntensityPageSwitchesAHeadAndShowsTheEnginesGreys)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(guitest::InspectOneBoard()) << "the board run did not end";
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> preferencesFeature = InstallPreferencesFeature();
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    engineer.window->cmdPreferences->click();
    frmPreferences* window = LoadedInstance<frmPreferences>();
    ASSERT_NE(window, nullptr);

    frmPrefIntensity* page = ShowIntensityPage(*window);
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->IntensityTabInitialising());
    ASSERT_TRUE(WaitUntil([page] { return !page->PicIntensity->Image().isNull(); }, 30000))
        << "the grid was never painted";
    EXPECT_TRUE(window->PanelTitle->Caption().contains(QStringLiteral("Mean: ")))
        << window->PanelTitle->Caption().toStdString();

    // Head 2: the engine switches it over and sends the light mode.
    const std::size_t before = ReceivedFrames().size();
    page->chkLightHeads[2]->click();
    EXPECT_TRUE(WaitUntil([before] { return ReceivedFrames().size() > before; }, 10000))
        << "the lighting peer received no frame after the click";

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
    window->Unload();
}
