// Pixel, scan-line and micron conversions, the component conversions and the
// camera skew correction.

#include "PasteFixture.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace pastetest;

namespace
{
// Tests the conversions between pixels, scan lines and microns, with and without a component's
// orientation, and the camera skew correction. Each test sets the shared scales through
// PasteScales or the free functions, then reads results back through the free functions or the
// same object. CurrentOrientation hands this variable to the component conversions, so a test
// turns the component by assigning to it. The last test reads the scales from a second thread
// while they are being set.
int componentOrientation = 0;
int CurrentOrientation()
{
    return componentOrientation;
}

class Scales : public ::testing::Test
{
protected:
    ScaleGuard guard;
};

TEST_F(Scales, Conversions)
{
    older_paste_scales().SetXScale({192400, 5200});
    // 192400 / 5200 is exactly 37.
    EXPECT_DOUBLE_EQ(pixels_to_microns_x(1), 37.0);
    EXPECT_DOUBLE_EQ(microns_to_pixels_x(37), 1.0);
    older_paste_scales().SetYScale({1141, 512});
    EXPECT_DOUBLE_EQ(pixels_to_microns_y(512), 1141.0);
    EXPECT_DOUBLE_EQ(microns_to_pixels_y(1141), 512.0);
    set_scan_resolution(25);
    EXPECT_DOUBLE_EQ(scan_lines_to_microns(3), 75.0);
    EXPECT_DOUBLE_EQ(microns_to_scan_lines(75), 3.0);
}

TEST_F(Scales, ComponentConversionsFollowTheOrientation)
{
    older_paste_scales().SetXScale({37, 1});
    older_paste_scales().SetYScale({20, 1});
    set_current_component_orientation_source(CurrentOrientation);
    componentOrientation = 0;
    EXPECT_EQ(component_pixels_to_microns_x(-3), -110); // -111 + 0.5, truncated
    EXPECT_EQ(component_pixels_to_microns_y(3), 60);
    // At 90 degrees the axes swap scales: x uses 20, so 3 pixels give 60, and y uses 37, giving
    // 111.
    componentOrientation = 90;
    EXPECT_EQ(component_pixels_to_microns_x(3), 60);
    EXPECT_EQ(component_pixels_to_microns_y(3), 111);
    componentOrientation = 181; // rounds to 180
    EXPECT_EQ(component_pixels_to_microns_x(3), 111);
    // Takes the source out again, so that later tests do not depend on this file's variable.
    set_current_component_orientation_source(nullptr);
}

TEST_F(Scales, UnitsFactor)
{
    const int saved = get_scale_units_microns();
    set_scale_units_microns(1);
    EXPECT_EQ(units_factor(), 25);
    set_scale_units_microns(0);
    EXPECT_EQ(units_factor(), 1);
    set_scale_units_microns(saved);
}

TEST_F(Scales, CameraSkewRotatesAboutTheImageCentre)
{
    set_scales_image_size(200, 100); // centre (10000, 5000) in hundredths
    int px = 0, py = 0;
    set_camera_skew_angle(0.1);
    correct_for_camera_skew(10000, 5000, &px, &py, 1);
    // The centre is the fixed point of the rotation and stays put whatever the angle.
    EXPECT_EQ(px, 10000);
    EXPECT_EQ(py, 5000);
    correct_for_camera_skew(12000, 5000, &px, &py, 0);
    // With a last argument of 0 the position passes through uncorrected, although an angle is set.
    EXPECT_EQ(px, 12000);
    correct_for_camera_skew(12000, 5000, &px, &py, 1);
    // The point lies 2000 to the right of the centre and turns by the negative angle. Truncated,
    // that gives 11990 and 4800.
    EXPECT_EQ(px, static_cast<int>(2000 * std::cos(-0.1) + 10000));
    EXPECT_EQ(py, static_cast<int>(2000 * std::sin(-0.1) + 5000));
    set_camera_skew_angle(0.0);
    correct_for_camera_skew(12000, 5000, &px, &py, 1);
    EXPECT_EQ(py, 5000);
}

TEST_F(Scales, ViewAndAspect)
{
    older_paste_scales().SetXScale({1574, 720});
    older_paste_scales().SetYScale({1141, 512});
    set_scales_image_size(720, 512);
    update_view_and_aspect();
    // The ratio of the x scale to the y scale, times 10000: 2.1861 / 2.2285 gives 9809 after
    // truncation.
    EXPECT_EQ(older_paste_scales().Aspect(), static_cast<int>(1574.0L * 10000 / 720 * 512 / 1141));
    EXPECT_EQ(get_view_width_microns(), 1574);
    EXPECT_EQ(get_view_height_microns(), 1141);
}

TEST_F(Scales, InspectorThreadsReadAWholePairWhileTheScalesAreSet)
{
    // 20 and 60 microns a pixel; a unit of one pair with the pixel count of
    // the other would give 40 or 30.
    PasteScales& scales = older_paste_scales();
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::thread reader(
        [&]
        {
            while (!stop.load())
            {
                const double microns = scales.PixelsToMicronsX(1);
                // 3000 / 50 and 2000 / 100 are whole numbers that a double holds exactly, so
                // comparing without a tolerance is sound here.
                if (microns != 20.0 && microns != 60.0)
                    ++mixed;
            }
        });
    for (int i = 0; i < 20000; ++i)
        scales.SetXScale(i % 2 == 0 ? ScalePair{3000, 50} : ScalePair{2000, 100});
    // The reader loops until this is set, so it must come before the join, and the count is
    // checked once the thread has ended.
    stop = true;
    reader.join();
    EXPECT_EQ(mixed.load(), 0);
}
} // namespace
