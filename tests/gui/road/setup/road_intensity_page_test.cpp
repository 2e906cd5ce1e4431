// The intensity page on the simulated machine, through the preference
// window over the real engine after one board run: a click on head 2
// switches that head over in the engine's light mode and the simulated
// lighting controller receives the mode's rings, and the grid on the X
// screen shows cell (6, 6) in the grey of the engine's value with its
// number in light cyan.

#include "RoadEngineer.h"
#include "RoadFixture.h"
#include "RoadLighting.h"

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

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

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

// The ring string the controller is sent for the engine's light-mode heads:
// head n is ring n, the ring mask and a zero segment mask in two lowercase
// hexadecimal digits each.
QString RingFrame(const LightingClient::Longs& heads)
{
    int mask = 0;
    for (std::size_t head = 0; head < heads.size() && head < 7; ++head)
        if (heads[head] != 0)
            mask |= 1 << head;
    return QStringLiteral("%1").arg(mask, 2, 16, QLatin1Char('0')) + QStringLiteral("00*");
}

// Waits for `frame` among the lighting peer's frames from `from` on; its
// index, or -1 when it never came.
qsizetype PeerFrameFrom(qsizetype from, const QString& frame)
{
    qsizetype found = -1;
    WaitUntil(
        [&]
        {
            found = guitest::LightingPeerFrames().indexOf(frame, from);
            return found >= 0;
        },
        30000);
    return found;
}

} // namespace

TEST_F(Road, AClickOnAHeadReachesTheLightingPeer)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(guitest::InspectOneBoard()) << "the board run did not end";
    IntensityRoad road;
    ASSERT_TRUE(road.Open()) << "the intensity page did not open or paint its grid";
    const qsizetype startFrames = guitest::LightingPeerFrames().size();
    ASSERT_GT(startFrames, 0) << "the lighting peer's log holds no frame of the start-up";

    // Head 2 over and back: each click sends the switched mode's rings.
    const LightingClient::Longs before = LightingClient().GetLightingStatus();
    road.page->chkLightHeads[2]->click();
    const LightingClient::Longs after = LightingClient().GetLightingStatus();
    ASSERT_GE(after.size(), 7U);
    ASSERT_NE(RingFrame(after), RingFrame(before));
    const qsizetype switched = PeerFrameFrom(startFrames, RingFrame(after));
    EXPECT_GE(switched, 0)
        << RingFrame(after).toStdString() << " not in "
        << guitest::LightingPeerFrames().mid(startFrames).join(u' ').toStdString();

    road.page->chkLightHeads[2]->click();
    ASSERT_EQ(RingFrame(LightingClient().GetLightingStatus()), RingFrame(before));
    EXPECT_GE(PeerFrameFrom(switched + 1, RingFrame(before)), 0)
        << RingFrame(before).toStdString() << " not after the first click's frame in "
        << guitest::LightingPeerFrames().mid(startFrames).join(u' ').toStdString();
    road.window->Unload();
}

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
    const guitest::GridCell cell = guitest::ShownGridCell(shown, 6, 6);
    EXPECT_LE(std::abs(cell.fillGrey - value), 2) << cell.fillGrey << " against " << value;
    EXPECT_GT(cell.cyanTextPixels, 0) << "no light cyan text in cell (6, 6)";
    road.window->Unload();
}
