// The colour display as the engine program connects it: a colour snap of
// the frame store is shown on it and the older image code's colour refresh
// redraws it from its planes; the display's pseudo-colour mode is what makes
// the machine a colour machine.

#include "engine/acquisition/framestore/SingleFileFS.h"
#include "engine/acquisition/links/FrameStoreLink.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/ColourDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/image/links/OlderImageLinks.h"

#include "support/engine/InstalledEngineLinks.h"
#include "support/installation/TempDrives.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

TEST(ColourDisplayLinks, AColourSnapIsShownAndTheColourRefreshRedrawsIt)
{
    kyv::testing::TempDrives drives; // the display's debug file
    kyv::testing::InstalledEngineLinks links;
    CBaseDisplay* const keptDisplay = theCurrentDisplay;
    std::vector<unsigned char> bgr(8 * 4 * 3, 0);
    CColourDisplay colour(8, 4, 8, 4, 0, bgr.data(), 3);
    theCurrentDisplay = &colour;
    std::vector<unsigned char> red(32, 10), green(32, 20), blue(32, 30);

    frame_store_link().ShowColourImage(red.data(), green.data(), blue.data(), 8, 4);
    EXPECT_EQ(std::vector<unsigned char>(bgr.begin(), bgr.begin() + 3),
              (std::vector<unsigned char>{30, 20, 10}));

    red[31] = 99;
    EXPECT_EQ(older_image_services().ColourRefresh(), 1);
    EXPECT_EQ(bgr[95], 99) << "the last pixel's red, drawn again from the planes";

    std::fill(bgr.begin(), bgr.end(), 0);
    frame_store_link().ShowColourImage(red.data(), green.data(), blue.data(), 16, 4);
    EXPECT_EQ(bgr[0], 0) << "planes of another size are not read";

    theCurrentDisplay = nullptr;
    EXPECT_EQ(older_image_services().ColourRefresh(), -1) << "no colour display";
    theCurrentDisplay = keptDisplay;
}

// Every frame store has an 8-bit display of its own: the colour machine is
// the one whose display object shows pseudo-colour (mode 3). Connecting the
// older code then switches its colour inspection on; any other display
// leaves it grey.
TEST(ColourDisplayLinks, OnlyAPseudoColourDisplayMakesAColourMachine)
{
    kyv::testing::TempDrives drives;
    kyv::testing::InstalledEngineLinks links;
    CGlobalInfo info;
    info.SetFrameStore(
        MakeDevicePtr<CBaseFS>(new CSingleFileFS("board.pgm", 8, 4, 0, 8), &DeleteDevice<CBaseFS>));
    CGlobalInfo* const keptInfo = theGlobalInfo.exchange(&info);
    const int keptColour = do_colour;
    std::vector<unsigned char> bgr(8 * 4 * 3, 0);
    for (const auto& [mode, colour] : {std::pair{3, true}, {0, false}, {1, false}, {2, false}})
    {
        info.SetDisplay(MakeDevicePtr<CBaseDisplay>(
            new CColourDisplay(8, 4, 8, 4, 0, bgr.data(), mode), &DeleteDevice<CBaseDisplay>));
        do_colour = 0;
        EXPECT_EQ(ip_init(), 0);
        EXPECT_EQ(do_colour, colour ? 1 : 0) << "colour mode " << mode;
        EXPECT_EQ(acquisition_link().ColourDisplay(), colour) << "colour mode " << mode;
        ip_release();
    }
    info.SetDisplay({});
    EXPECT_FALSE(acquisition_link().ColourDisplay()) << "no display";
    do_colour = keptColour;
    theGlobalInfo.store(keptInfo);
}
