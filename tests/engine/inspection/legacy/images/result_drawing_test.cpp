// Result drawing on a display of the test's own: the last box shown in turn
// in its four ways, the corrected box axis-aligned or turned, the body
// outline by type letter, and the colour planes switched for measuring and
// back.

#include "ImagesFixture.h"

#include "engine/inspection/legacy/algorithms/ColourRulers.h"
#include "engine/inspection/legacy/colour/ColourTablesForLighting.h"
#include "engine/inspection/legacy/images/ColourPlanes.h"
#include "engine/inspection/legacy/images/ResultDrawing.h"

#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/lighting/legacy/LightModes.h"

#include <memory>

// Puts a display over a plain byte buffer in place of the frame display, so that the tests can
// call the drawing code and then read single pixels or count a colour. The display, the
// application number and the colour planes are shared state: SetUp takes them over and TearDown
// gives them back.
class ResultDrawing : public ImagesFixture
{
protected:
    void SetUp() override
    {
        ImagesFixture::SetUp();
        // The buffer gets its full size before the display takes its address. Resizing it later
        // would leave the display drawing into freed memory.
        screen_.assign(static_cast<std::size_t>(kW * kH), 0);
        display_ = std::make_unique<CDirectDisplay>(kW, kH, kW, kH, 0, screen_.data(), 0);
        set_frame_display(display_.get());
        display_attach(0, 0, 0, 0);
        savedApplication_ = get_current_application();
        reset_colour_planes();
    }

    void TearDown() override
    {
        reset_colour_planes();
        set_current_application(savedApplication_);
        // The display is withdrawn while display_ still exists, because the drawing code holds
        // just a plain pointer to it.
        set_frame_display(nullptr);
        display_attach(0, 0, 0, 0);
        ImagesFixture::TearDown();
    }

    unsigned char At(int x, int y) const { return screen_[static_cast<std::size_t>(y * kW + x)]; }
    long Count(unsigned char colour) const
    {
        return std::count(screen_.begin(), screen_.end(), colour);
    }
    void Clear() { std::fill(screen_.begin(), screen_.end(), 0); }

    // Declared before display_, so that the buffer outlives the display that draws into it.
    std::vector<unsigned char> screen_;
    std::unique_ptr<CDirectDisplay> display_;
    int savedApplication_ = 0;
};

TEST_F(ResultDrawing, TheLastBoxDisplaysCycle)
{
    set_current_application(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(update_last_box(-1), 1) << "outside applications 9 and 12 always display 1";
    set_current_application(9);
    // A value of 1 sets the display directly, while -1 moves on to the next: 1, 2, 3, 0 and then 1
    // again.
    EXPECT_EQ(update_last_box(1), 1);
    EXPECT_EQ(update_last_box(-1), 2);
    EXPECT_EQ(update_last_box(-1), 3);
    EXPECT_EQ(update_last_box(-1), 0);
    EXPECT_EQ(update_last_box(-1), 1);
}

TEST_F(ResultDrawing, TheCorrectedBoxIsTurnedUnlessAQuarterTurn)
{
    // A box 40 wide and 20 high about (64, 48): drawn 20 wide and 40 high.
    display_fiducial_offset_box_rotated(44, 38, 84, 58, 5, 90.0);
    // The half sizes 20 and 10 change places about (64, 48), which gives x from 54 to 74 and y
    // from 28 to 68.
    EXPECT_EQ(At(54, 28), 5);
    EXPECT_EQ(At(74, 68), 5);
    EXPECT_EQ(At(54, 48), 5);
    // The middle stays empty: an outline is drawn, not a filled box.
    EXPECT_EQ(At(64, 48), 0);
    const long axisAligned = Count(5);
    Clear();
    display_fiducial_offset_box_rotated(44, 38, 84, 58, 5, 180.0);
    // At 180 degrees the box is 40 wide and 20 high again. Its outline has as many pixels as the
    // one turned by 90.
    EXPECT_EQ(Count(5), axisAligned) << "180 degrees is axis-aligned too";
    Clear();
    display_fiducial_offset_box_rotated(44, 38, 84, 58, 5, 45.0);
    EXPECT_EQ(At(54, 28), 0) << "no corner of the upright box";
    // The corner (-10, 20) turned by 45 degrees: (-21.2, 7.1) -> (43, 41).
    EXPECT_EQ(At(43, 41), 5);
    EXPECT_EQ(At(64, 48), 0);
    EXPECT_GT(Count(5), 0);
}

TEST_F(ResultDrawing, RotatePointTurnsAnticlockwise)
{
    double x = 1.0;
    double y = 0.0;
    // The point is changed in place and the angle is in radians, unlike the degrees the box
    // drawing takes. The cosine of a quarter turn is not exactly 0 in floating point, hence the
    // tolerance.
    rotate_point(&x, &y, 3.1415926535898 / 2);
    EXPECT_NEAR(x, 0.0, 1e-9);
    EXPECT_NEAR(y, 1.0, 1e-9);
}

TEST_F(ResultDrawing, AHomeBaseDepositDrawsNothingOnce)
{
    DispatchState& d = scan_context().road.dispatch;
    d.centreX = 64;
    d.centreY = 48;
    d.geometry.bodyLengthX = 20;
    d.geometry.bodyLengthY = 10;
    scan_context().road.component.name = "R1";
    // The mark is used up by the first drawing after it, so the same call made twice draws nothing
    // and then the outline.
    set_home_base_deposit(1);
    comp_draw_module("p0805", 0, 50, 40, 78, 56, 0, 0, 0);
    EXPECT_EQ(Count(3), 0);
    comp_draw_module("p0805", 0, 50, 40, 78, 56, 0, 0, 0);
    // The body of 20 by 10 about (64, 48) reaches from (54, 43) to (74, 53). The box passed in the
    // call, from (50, 40), is not what is drawn.
    EXPECT_EQ(At(54, 43), 3) << "the outline's corner";
    EXPECT_EQ(At(74, 53), 3);
    Clear();
    // The measured offsets shift the outline: head 2 up, tail and bottom 3 left.
    comp_draw_module("x0805", 0, 50, 40, 78, 56, 2, 3, 3);
    // The corner (54, 43) moves 3 left and 2 up.
    EXPECT_EQ(At(51, 41), 3);
    Clear();
    scan_context().road.component.name = "R1_2";
    comp_draw_module("x0805", 0, 50, 40, 78, 56, 0, 0, 0);
    EXPECT_EQ(Count(3), 0) << "parts of split components draw nothing";
}

TEST_F(ResultDrawing, ColourPlanesSwitchForMeasuringAndBack)
{
    std::vector<unsigned char> planes[4];
    for (auto& p : planes)
        p.assign(static_cast<std::size_t>(kW * kH), 0);
    // The grey image is kept to compare with, since vram itself is what the switching changes.
    unsigned char* grey = vram;
    set_colour_image_pointers(planes[0].data(), planes[1].data(), planes[2].data(), nullptr);
    EXPECT_EQ(select_colour_measure_plane(), 0) << "no colour: nothing selected";
    EXPECT_EQ(vram, grey);
    do_colour = 1;
    set_colour_measure_mode(3);
    // The fourth pointer is null, so mode 3 has no plane to show.
    EXPECT_EQ(select_colour_measure_plane(), 3) << "reported even without a third plane";
    EXPECT_EQ(vram, grey) << "the current image stays";
    set_colour_measure_mode(2);
    EXPECT_EQ(select_colour_measure_plane(), 2);
    EXPECT_EQ(vram, planes[2].data());
    EXPECT_EQ(current_colour_main_mode_h, 2);
    // Ends the measuring: plane 0 and main mode 0 are current again, while the plane shown last is
    // remembered.
    redisplay_and_reset_colour_image_if_required(10, 10, 20, 20);
    EXPECT_EQ(vram, planes[0].data()) << "plane 0 current again";
    EXPECT_EQ(last_shown_colour_image(), planes[2].data());
    EXPECT_EQ(current_colour_main_mode_h, 0);

    // vram is set back by hand, so that the grey image is the one restore_grey_plane has to return
    // to.
    vram = grey;
    select_colour_plane(1);
    EXPECT_EQ(vram, planes[1].data());
    select_colour_plane(3); // not present: nothing changes
    EXPECT_EQ(vram, planes[1].data());
    restore_grey_plane();
    EXPECT_EQ(vram, grey);

    set_colour_image_pointers(planes[0].data(), planes[1].data(), nullptr, nullptr);
    // Mode 2 is still set but its plane is gone now. This answers -2, unlike the missing plane of
    // mode 3.
    EXPECT_EQ(select_colour_measure_plane(), -2);
    do_colour = 0;
    current_colour_main_mode_h = 0;
}

// The lighting's light plane switch (a bridging check's body flag) reaches
// the road's colour planes: plane 1 for light type 2, else plane 0.
TEST_F(ResultDrawing, TheLightPlaneSwitchMakesTheColourPlaneCurrent)
{
    ColourTablesLinks links;
    std::vector<unsigned char> planes[2];
    for (auto& p : planes)
        p.assign(static_cast<std::size_t>(kW * kH), 0);
    unsigned char* grey = vram;
    set_colour_image_pointers(planes[0].data(), planes[1].data(), nullptr, nullptr);
    const int keptType = lighting_type;
    // Each pair is a light type and the plane it must bring up.
    for (const auto& [type, plane] : {std::pair{2, 1}, std::pair{1, 0}})
    {
        lighting_type = type;
        EXPECT_EQ(select_light_plane(1), 1);
        EXPECT_EQ(vram, planes[plane].data()) << "light type " << type;
        // Switching off brings back the grey image, so the second pair starts from the same state
        // as the first.
        select_light_plane(0);
        EXPECT_EQ(vram, grey) << "light type " << type;
    }
    lighting_type = keptType;
    // The planes are local to this test, so the pointers to them are cleared before their memory
    // is released.
    set_colour_image_pointers(nullptr, nullptr, nullptr, nullptr);
}

TEST_F(ResultDrawing, ColourPlanesOfATooLargeBoxAreRefused)
{
    // A box may take up to a quarter of the display each way. One pixel more in width answers -1,
    // and in height -2. The other side stays at 10, so that one limit is tested at a time.
    set_last_image_box(0, 0, kW / 4 + 1, 10);
    EXPECT_EQ(show_colour_planes_of_box(10, 0), -1);
    set_last_image_box(0, 0, 10, kH / 4 + 1);
    EXPECT_EQ(show_colour_planes_of_box(0, 10), -2);
    set_last_image_box(0, 0, 10, 10);
    EXPECT_EQ(show_colour_planes_of_box(0, 0), 0);
}
