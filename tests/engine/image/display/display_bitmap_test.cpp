/*
 * Checks how CDisplayBitmap turns an image and a smaller viewport into a view: limits on scroll,
 * pan and zoom, palettes, the fitted reduction, coordinate mapping and the painted window picture.
 * Each test builds an image, lays a bitmap over its pixels and calls Initialise before relying on
 * the view. Scroll, pan, zoom and fit mode are state inside the bitmap, so the order of calls
 * within a test matters.
 */
#include "engine/image/display/DisplayBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

// Owns the pixels that a bitmap only points at, so it is declared before the bitmap and outlives
// it.
struct Image
{
    unsigned width, height;
    std::vector<unsigned char> pixels;
    Image(unsigned w, unsigned h, unsigned char fill)
        : width(w), height(h), pixels(std::size_t{w} * h, fill)
    {
    }
};

TEST(DisplayBitmap, ScrollPanAndZoomKeepTheViewInsideTheImage)
{
    Image image(1024, 1024, 0);
    CDisplayBitmap bitmap(1024, 1024, 768, 576, image.pixels.data(), 0, 8);
    ASSERT_EQ(bitmap.Initialise(false, PALETTE_GREY), 1);

    unsigned x = 0, y = 0;
    // Scrolling too far is clamped and still succeeds: 1024 - 768 = 256 and 1024 - 576 = 448. A
    // pan outside the image is instead refused and leaves the old pan.
    EXPECT_EQ(bitmap.SetScroll(5000, 5000), 1);
    bitmap.GetScroll(x, y);
    EXPECT_EQ(x, 256u);
    EXPECT_EQ(y, 448u);
    EXPECT_EQ(bitmap.ScrollBottom(), 576u + 448u);

    EXPECT_EQ(bitmap.SetPan(100, 50), 1);
    EXPECT_EQ(bitmap.SetPan(1024, 0), 0);
    EXPECT_EQ(bitmap.PanX(), 100u);
    EXPECT_EQ(bitmap.PanY(), 50u);

    EXPECT_EQ(bitmap.FitToWindow(), 1);
    // Asking again while already fitted returns 0. A refused zoom keeps fit mode; an accepted one
    // ends it.
    EXPECT_EQ(bitmap.FitToWindow(), 0);
    EXPECT_EQ(bitmap.SetZoom(0), 0);
    EXPECT_TRUE(bitmap.IsFitMode());
    EXPECT_EQ(bitmap.SetZoom(2), 1);
    EXPECT_FALSE(bitmap.IsFitMode());
    EXPECT_EQ(bitmap.Zoom(), 2u);
}

TEST(DisplayBitmap, ViewportIsLimitedToTheImage)
{
    Image image(100, 50, 0);
    CDisplayBitmap bitmap(100, 50, 768, 576, image.pixels.data(), 0, 8);
    bitmap.Initialise(false, PALETTE_GREY);
    EXPECT_EQ(bitmap.ViewportWidth(), 100u);
    EXPECT_EQ(bitmap.ViewportHeight(), 50u);
}

TEST(DisplayBitmap, PalettesAreCreatedOnceAndOnlyForKnownTypes)
{
    Image image(16, 16, 0);
    CDisplayBitmap bitmap(16, 16, 16, 16, image.pixels.data(), 0, 8);
    bitmap.Initialise(true, PALETTE_PSEUDO);
    EXPECT_EQ(bitmap.CurrentPaletteType(), PALETTE_PSEUDO);
    EXPECT_EQ(bitmap.CreatePalette(4), 0);
    // A palette must be created before it can be selected, and deleting one that was not created
    // returns 0.
    EXPECT_EQ(bitmap.SelectPalette(PALETTE_RGB332), 0);
    EXPECT_EQ(bitmap.CreatePalette(PALETTE_RGB332), 1);
    EXPECT_EQ(bitmap.SelectPalette(PALETTE_RGB332), 1);
    EXPECT_EQ(bitmap.DeletePalette(PALETTE_GREY), 0);
    EXPECT_EQ(bitmap.DeletePalette(PALETTE_RGB332), 1);
    EXPECT_EQ(bitmap.PaletteHeader(PALETTE_RGB332), nullptr);
    // Overlay colours were asked for: entry 1 is red.
    const BitmapHeaderBytes* pseudo = bitmap.PaletteHeader(PALETTE_PSEUDO);
    ASSERT_NE(pseudo, nullptr);
    // The colour table follows a 40-byte header with four bytes per entry, blue first, so this is
    // the red byte of entry 1.
    EXPECT_EQ((*pseudo)[40 + 4 + 2], 255);

    CDisplayBitmap colour(16, 16, 16, 16, image.pixels.data(), 0, 24);
    colour.Initialise(false, PALETTE_GREY);
    // At 24 bits a pixel no palette becomes current, even though grey was asked for.
    EXPECT_EQ(colour.CurrentPaletteType(), PALETTE_NONE);
}

TEST(DisplayBitmap, FittingAMegapixelImageHalvesItAndKeepsOverlayLines)
{
    Image image(1024, 1024, 100);
    // A one-pixel red overlay line.
    std::fill_n(image.pixels.begin() + 501 * 1024, 1024, static_cast<unsigned char>(1));
    CDisplayBitmap bitmap(1024, 1024, 768, 576, image.pixels.data(), 0, 8);
    bitmap.Initialise(true, PALETTE_GREY);
    ASSERT_EQ(bitmap.FitToWindow(), 1);
    // The height is the tighter side, and 566 is the viewport's 576 rows less 10.
    EXPECT_DOUBLE_EQ(bitmap.FitScale(), 1024.0 / 566.0);

    std::vector<unsigned char> destination(image.pixels.size(), 0);
    ASSERT_EQ(bitmap.RenderFitted(image.pixels.data(), destination.data()), 1);
    int red = 0, grey = 0, other = 0;
    for (unsigned y = 0; y < 576; ++y)
        for (unsigned x = 0; x < 768; ++x)
        {
            // The destination keeps the image's row length of 1024, not the viewport's 768.
            const unsigned char v = destination[y * 1024 + x];
            red += v == 1;
            grey += v == 100;
            other += v != 0 && v != 1 && v != 100;
        }
    EXPECT_GT(red, 500); // the line survives across the fitted width
    EXPECT_GT(grey, 100000);
    EXPECT_EQ(other, 0); // never averaged with the overlay
    EXPECT_EQ(bitmap.RenderFitted(nullptr, destination.data()), 0);
}

TEST(DisplayBitmap, FittingMuchLargerImagesAveragesBlocksInsideTheImage)
{
    // Reduction by more than four, and a viewport too small for the border.
    for (const auto& [viewport, value] : {std::pair{100u, 77}, std::pair{8u, 31}})
    {
        // In a uniform image every correct average equals the fill value, and the zeroed
        // destination shows that the centre was really written.
        Image image(1000, 1000, static_cast<unsigned char>(value));
        CDisplayBitmap bitmap(1000, 1000, viewport, viewport, image.pixels.data(), 0, 8);
        bitmap.Initialise(false, PALETTE_GREY);
        ASSERT_EQ(bitmap.FitToWindow(), 1);
        std::vector<unsigned char> destination(image.pixels.size(), 0);
        ASSERT_EQ(bitmap.RenderFitted(image.pixels.data(), destination.data()), 1);
        const unsigned mid = viewport / 2;
        EXPECT_EQ(destination[mid * 1000 + mid], value) << "viewport " << viewport;
    }
}

TEST(DisplayBitmap, ViewToImageFollowsZoomPanAndScroll)
{
    Image image(1024, 1024, 0);
    CDisplayBitmap bitmap(1024, 1024, 768, 576, image.pixels.data(), 0, 8);
    bitmap.Initialise(false, PALETTE_GREY);
    bitmap.SetScroll(4, 8);
    bitmap.SetPan(10, 20);
    bitmap.SetZoom(2);
    int x = 100, y = 51;
    bitmap.ViewToImage(x, y);
    // The view position is divided by the zoom, then pan and scroll are added. Row 51 halves to
    // 25, so the way back gives 50.
    EXPECT_EQ(x, 50 + 10 + 4);
    EXPECT_EQ(y, 25 + 20 + 8);
    // And back: the viewport point (to the zoom's step).
    bitmap.ImageToView(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    // The pan and scroll set above no longer shift the result once the image is fitted.
    bitmap.FitToWindow();
    x = 384;
    y = 288;
    bitmap.ViewToImage(x, y);
    EXPECT_NEAR(x, 512, 2); // the viewport centre is the image centre
    EXPECT_NEAR(y, 512, 2);
    bitmap.ImageToView(x, y);
    EXPECT_NEAR(x, 384, 2);
    EXPECT_NEAR(y, 288, 2);
}

TEST(DisplayBitmap, PaintDrawsTheViewportIntoTheWindowPicture)
{
    Image image(8, 4, 0);
    image.pixels[1 * 8 + 5] = 1; // red with overlay colours
    image.pixels[1 * 8 + 6] = 200;
    CDisplayBitmap bitmap(8, 4, 4, 2, image.pixels.data(), 0, 8);
    EXPECT_EQ(bitmap.Paint(), 0); // no window before Initialise
    bitmap.Initialise(true, PALETTE_GREY);
    // The view now starts at image pixel (4, 1), so columns 5 and 6 of that row become picture
    // entries 1 and 2.
    bitmap.SetScroll(4, 1);
    ASSERT_EQ(bitmap.Paint(), 1);
    const auto& picture = bitmap.WindowPicture();
    ASSERT_EQ(picture.size(), 8u);
    // Picture values are opaque alpha, red, green, blue; grey 200 is 0xC8 in all three colours.
    EXPECT_EQ(picture[1], 0xFFFF0000u);
    EXPECT_EQ(picture[2], 0xFFC8C8C8u);
}

} // namespace
