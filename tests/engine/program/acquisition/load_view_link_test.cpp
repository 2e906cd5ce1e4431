// Before the move to the load position the screen is cleared and the centre
// cross-hair shown: the stage link as the engine program installs it.

#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"

#include "support/engine/InstalledEngineLinks.h"

#include <vector>

#include <gtest/gtest.h>

TEST(LoadViewLink, TheScreenIsClearedAndTheCentreCrossHairShown)
{
    kyv::testing::InstalledEngineLinks links;
    constexpr int kW = 32;
    constexpr int kH = 24;
    CBaseDisplay* const keptDisplay = theCurrentDisplay;
    const int keptXs = XS, keptYs = YS;
    std::vector<unsigned char> screen(kW * kH, 77);
    CDirectDisplay display(kW, kH, kW, kH, 0, screen.data(), 0);
    theCurrentDisplay = &display;
    XS = kW;
    YS = kH;

    EXPECT_EQ(stage_link().PrepareLoadView(), 0);
    EXPECT_EQ(screen[3 * kW + 3], 0) << "cleared away from the cross-hair";
    EXPECT_NE(screen[(kH / 2) * kW + 3], 0) << "the horizontal line";
    EXPECT_NE(screen[3 * kW + kW / 2], 0) << "the vertical line";

    theCurrentDisplay = keptDisplay;
    XS = keptXs;
    YS = keptYs;
}
