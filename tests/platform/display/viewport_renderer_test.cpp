/*
 * Checks how RenderViewport turns image pixels, a view state and an optional colour table into
 * 32-bit viewport pixels. Each pixel of the grey test image has its own value, so an output value
 * tells exactly which source pixel was read.
 */
#include "platform/display/ViewportRenderer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace kd = kyv::display;

namespace
{

// A 16 x 8 grey image whose pixel (x, y) is y * 16 + x, and a grey table.
struct GreyImage
{
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(16 * 8);
    std::vector<std::uint8_t> table = std::vector<std::uint8_t>(1024);
    GreyImage()
    {
        std::iota(pixels.begin(), pixels.end(), 0);
        for (int i = 0; i < 256; ++i)
            table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<std::uint8_t>(i);
    }
    kd::ImageView View() const { return {pixels.data(), 1, 16, table.data()}; }
};

std::uint32_t Grey(int v)
{
    // The multiplication copies the grey byte into all three colour channels under an opaque
    // alpha: 37 gives 0xFF252525.
    return 0xFF000000u | (static_cast<std::uint32_t>(v) * 0x010101u);
}

TEST(ViewportRenderer, ZoomOneShowsTheImageFromTheScrollPosition)
{
    GreyImage image;
    kd::ViewState view{16, 8, 4, 3, 5, 2, 1, 9, 9}; // pan plays no part at zoom 1
    std::vector<std::uint32_t> out;
    kd::RenderViewport(view, image.View(), out);
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[0], Grey(2 * 16 + 5));
    EXPECT_EQ(out[3], Grey(2 * 16 + 8));
    // The last pixel of the 4 x 3 viewport is (3, 2), which the scroll position (5, 2) moves to
    // source (8, 4).
    EXPECT_EQ(out[11], Grey(4 * 16 + 8));
}

TEST(ViewportRenderer, ZoomStretchesTheRectangleAtScrollPlusPan)
{
    GreyImage image;
    kd::ViewState view{16, 8, 8, 4, 1, 0, 2, 2, 1};
    std::vector<std::uint32_t> out;
    kd::RenderViewport(view, image.View(), out);
    // Source origin (3, 1), 4 x 2 pixels, each shown as 2 x 2.
    EXPECT_EQ(out[0], Grey(1 * 16 + 3));
    EXPECT_EQ(out[1], Grey(1 * 16 + 3));
    EXPECT_EQ(out[2], Grey(1 * 16 + 4));
    EXPECT_EQ(out[8 * 2], Grey(2 * 16 + 3));
    // Viewport pixel (7, 3) halves to (3, 1), and the origin (3, 1) makes that source (6, 2).
    EXPECT_EQ(out[8 * 3 + 7], Grey(2 * 16 + 6));
}

TEST(ViewportRenderer, PointsOutsideTheImageAreBlackAndColourPixelsAreBlueGreenRed)
{
    std::vector<std::uint8_t> bgr = {10, 20, 30, 40, 50, 60};
    kd::ViewState view{2, 1, 2, 1, 1, 0, 1, 0, 0};
    std::vector<std::uint32_t> out;
    kd::RenderViewport(view, {bgr.data(), 3, 6, nullptr}, out);
    EXPECT_EQ(out[0], 0xFF3C3228u); // red 60, green 50, blue 40
    // Scrolled by 1, the second viewport pixel falls on source column 2 of an image 2 pixels wide.
    EXPECT_EQ(out[1], 0xFF000000u);
}

} // namespace
