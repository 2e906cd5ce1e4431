// The older image code's questions as the engine program answers them.

#include "engine/image/links/OlderImageLinks.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include "support/InstalledEngineLinks.h"

#include <gtest/gtest.h>

// A fast board skips the image displays: the image code must see the speed
// the board scan set, not the "not fast" default of an unanswered link.
TEST(OlderImageLinks, TheImageCodeSeesTheBoardScansDisplaySpeed)
{
    kyv::testing::InstalledEngineLinks links;
    for (const int speed : {2, 1, 0})
    {
        scan_context().scan.fast = speed;
        EXPECT_EQ(older_image_services().FastFlag(), speed);
    }
}
