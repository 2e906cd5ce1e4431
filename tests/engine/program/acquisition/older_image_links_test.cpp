// The older image code's questions as the engine program answers them.

#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/FieldEditor.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/lighting/legacy/LightModes.h"

#include "support/console/ScriptedConsoleInput.h"
#include "support/engine/InstalledEngineLinks.h"

#include <vector>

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

// The field editor's "?" key on a post-reflow SOIC row puts the untouched
// picture of the component's box over the drawings: the type the library
// holds current and the box the board scan inspects reach it.
TEST(OlderImageLinks, TheFieldEditorShowsTheScansInspectionBoxUntouched)
{
    kyv::testing::InstalledEngineLinks links;
    const int keptXs = XS, keptYs = YS, keptApplication = get_current_application();
    unsigned char* const keptGram = gram;
    unsigned char* const keptCache = vram_cache;
    const CurrentComponent keptComponent = scan_context().road.component;
    XS = 64;
    YS = 48;
    std::vector<unsigned char> cache(static_cast<std::size_t>(XS * YS), 200);
    std::vector<unsigned char> overlay(static_cast<std::size_t>(XS * YS), 0);
    vram_cache = cache.data();
    gram = overlay.data();
    set_current_application(9);
    char type[] = "s0001";
    set_cur_dev_type_name(type);
    CurrentComponent& c = scan_context().road.component;
    c.name = "U1_n8";
    c.x1 = 10;
    c.y1 = 12;
    c.x2 = 30;
    c.y2 = 22;

    OlderImageServices& services = older_image_services();
    EXPECT_EQ(services.CurrentComponentType(), "s0001");
    EXPECT_EQ(services.CurrentComponentName(), "U1_n8");
    {
        int value = 0;
        EditField field;
        field.value = &value;
        field.kind = kEditFieldInteger;
        field.maximum = 10;
        kyv::testing::ScriptedConsoleInput input;
        input.Keys({'?', 27});
        edit_fields(&field, 1, nullptr, nullptr);
    }
    const auto at = [&](int x, int y) { return overlay[static_cast<std::size_t>(y * XS + x)]; };
    EXPECT_EQ(at(11, 13), 200) << "inside the box";
    EXPECT_EQ(at(29, 21), 200);
    EXPECT_EQ(at(10, 12), 0) << "the box's top-left edge is left";
    EXPECT_EQ(at(30, 22), 0);
    EXPECT_EQ(at(40, 30), 0) << "outside the box";

    char none[] = "";
    set_cur_dev_type_name(none);
    scan_context().road.component = keptComponent;
    set_current_application(keptApplication);
    gram = keptGram;
    vram_cache = keptCache;
    XS = keptXs;
    YS = keptYs;
}
