// The colour views with the engine program's links: the box view and the
// whole-image overview paint the component algorithms' colour threshold map
// of a painted three-plane image into the display.

#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/legacy/views/ColourViews.h"
#include "engine/lighting/legacy/LightModes.h"
#include "platform/sim/scene/PartPainter.h"

#include "support/engine/InstalledEngineLinks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

constexpr int kWidth = 240;
constexpr int kHeight = 160;

// A chip part over three planes: terminations bright in all three, the body
// bright only in green, a pad bright in red and blue.
struct PaintedPlanes
{
    std::vector<unsigned char> red, green, blue;

    PaintedPlanes()
    {
        kyv::sim::PartPainter r(kWidth, kHeight), g(kWidth, kHeight), b(kWidth, kHeight);
        for (kyv::sim::PartPainter* p : {&r, &g, &b})
        {
            p->AddTermination(60.3, 80.6, 20, 30);
            p->AddTermination(120.3, 80.6, 20, 30);
        }
        g.Add({90.3, 80.6, 40, 30, 0, 200}); // the body, green only
        r.AddPad(200, 40, 30, 20);
        b.Add({200, 40, 30, 20, 0, 210});
        red = r.Paint();
        green = g.Paint();
        blue = b.Paint();
    }
};

class ColourViewsThroughTheEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        screen_.assign(static_cast<std::size_t>(kWidth) * kHeight, 99);
        display_ = std::make_unique<CDirectDisplay>(kWidth, kHeight, kWidth, kHeight, 0,
                                                    screen_.data(), 0);
        set_frame_display(display_.get());
        display_attach(0, 0, 0, 0);
        vram = planes_.red.data();
        vram2 = planes_.green.data();
        vram3 = planes_.blue.data();
        gram = screen_.data();
        third_image_present = 1;
        application_ = get_current_application();
    }
    void TearDown() override
    {
        set_current_application(application_);
        set_frame_display(nullptr);
        display_attach(0, 0, 0, 0);
        vram = vram2 = vram3 = gram = nullptr;
        XS = YS = image_pitch = gram_pitch = 0;
        third_image_present = 0;
    }
    int Screen(int x, int y) const { return screen_[static_cast<std::size_t>(y) * kWidth + x]; }

    kyv::testing::InstalledEngineLinks links_;
    PaintedPlanes planes_;
    std::vector<unsigned char> screen_;
    std::unique_ptr<CDirectDisplay> display_;
    int application_ = 0;
};

TEST_F(ColourViewsThroughTheEngine, TheBoxViewPaintsTheMapOfItsBox)
{
    set_last_image_box(40, 60, 140, 100);
    show_colour_view();
    EXPECT_EQ(Screen(60, 80), 7);  // termination: all three planes, colour 255
    EXPECT_EQ(Screen(90, 80), 2);  // body: green only
    EXPECT_EQ(Screen(45, 62), 0);  // board: none
    EXPECT_EQ(Screen(200, 40), 0); // the pad lies outside the box (the view clears first)
}

TEST_F(ColourViewsThroughTheEngine, TheOverviewPaintsTheWholeImage)
{
    set_current_application(9);
    show_colour_overview();
    EXPECT_EQ(Screen(60, 80), 7);
    EXPECT_EQ(Screen(90, 80), 2);
    EXPECT_EQ(Screen(200, 40), 5); // pad: red and blue
    EXPECT_EQ(Screen(kWidth - 1, kHeight - 1), 0);
    EXPECT_EQ(Screen(0, 0), 0);
}

} // namespace
