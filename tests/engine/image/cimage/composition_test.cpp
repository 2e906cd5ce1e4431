// Stacking two images into one picture and repainting colours near a
// reference in the colour planes.

#include <gtest/gtest.h>

#include <vector>

#include "engine/image/ImageComposition.h"
#include "engine/image/display/ImagePlanes.h"

namespace
{

CImage Filled(int width, int height, int flags, int level)
{
    CImage image;
    image.Create(width, height, flags);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.PutPixel(x, y, {level, level + 1, level + 2});
    return image;
}

// The columns and rows of the picture not white.
struct Extent
{
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

Extent Marked(const CImage& image, int level)
{
    Extent e;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.GetPixel(x, y)[0] == level)
            {
                e.x0 = std::min(e.x0, x);
                e.y0 = std::min(e.y0, y);
                e.x1 = std::max(e.x1, x);
                e.y1 = std::max(e.y1, y);
            }
    return e;
}

} // namespace

TEST(ComposeImages, StacksTwoImagesCentredWithWhiteBorders)
{
    const CImage upper = Filled(10, 5, IMAGE_GRAY_8U, 40);
    const CImage lower = Filled(20, 4, IMAGE_OWNS_DATA | IMAGE_RGB | IMAGE_DEPTH_8U, 90);
    CImage target = Filled(3, 3, IMAGE_GRAY_8U, 7); // released first
    ComposeImages(target, upper, lower);
    ASSERT_EQ(target.Width(), 22);
    ASSERT_EQ(target.Height(), 12);
    EXPECT_EQ(target.Flags(), 273);
    const Extent top = Marked(target, 40);
    EXPECT_EQ(top.x0, 6);
    EXPECT_EQ(top.y0, 1);
    EXPECT_EQ(top.x1, 15);
    EXPECT_EQ(top.y1, 5);
    const Extent bottom = Marked(target, 90);
    EXPECT_EQ(bottom.x0, 1);
    EXPECT_EQ(bottom.y0, 7);
    EXPECT_EQ(bottom.x1, 20);
    EXPECT_EQ(bottom.y1, 10);
    // A grey source fills all three channels; a colour one keeps its own.
    EXPECT_EQ(target.GetPixel(6, 1), (CImage::Pixel{40, 40, 40}));
    EXPECT_EQ(target.GetPixel(1, 7), (CImage::Pixel{90, 91, 92}));
    // The border, the row between and the sides stay white.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {5, 3}, {16, 3}, {3, 6}, {0, 8}, {21, 11}})
        EXPECT_EQ(target.GetPixel(x, y), (CImage::Pixel{255, 255, 255})) << x << "," << y;
}

TEST(ComposeImages, EmptyUpperImageGivesTheLowerOneFramed)
{
    const CImage lower = Filled(4, 3, IMAGE_GRAY_8U, 10);
    CImage target;
    ComposeImages(target, CImage(), lower);
    ASSERT_EQ(target.Width(), 6);
    ASSERT_EQ(target.Height(), 6);
    const Extent e = Marked(target, 10);
    EXPECT_EQ(e.x0, 1);
    EXPECT_EQ(e.y0, 2);
    EXPECT_EQ(e.y1, 4);
}

TEST(CopyImageCentre, CutsToTheTargetAndHoldsTheRow)
{
    CImage target = Filled(8, 6, kComposedImageFlags, 255);
    const CImage source = Filled(20, 20, IMAGE_GRAY_8U, 30);
    // The row is held to the last one, below which no row may be copied.
    CopyImageCentre(target, source, 99);
    EXPECT_EQ(Marked(target, 30).x1, -1);
    CImage second = Filled(8, 6, kComposedImageFlags, 255);
    CopyImageCentre(second, source, 2);
    const Extent f = Marked(second, 30);
    EXPECT_EQ(f.x0, 0);
    EXPECT_EQ(f.x1, 6); // width - 1 copied, from (8 - 7) / 2
    EXPECT_EQ(f.y0, 2);
    EXPECT_EQ(f.y1, 4); // height - 1 - row rows
}

TEST(ColourDistance, TruncatesTheEuclideanDistance)
{
    EXPECT_EQ(colour_distance({0, 0, 0}, {3, 4, 0}), 5);
    EXPECT_EQ(colour_distance({10, 10, 10}, {11, 11, 11}), 1); // 1.73
    EXPECT_EQ(colour_distance({0, 0, 0}, {255, 255, 255}), 441);
}

TEST(RecolourBoxPixels, RepaintsOnlyPixelsBelowTheLimitInsideTheBox)
{
    constexpr int w = 6, h = 4;
    std::vector<unsigned char> r(w * h, 100), g(w * h, 100), b(w * h, 100);
    vram = r.data();
    vram2 = g.data();
    vram3 = b.data();
    XS = w;
    YS = h;
    image_pitch = w;
    r[1 * w + 1] = 103; // distance 3: not below 3
    r[1 * w + 2] = 102; // distance 2: replaced
    r[3 * w + 5] = 100; // outside the box (x2, y2 excluded)
    const int n = recolour_box_pixels(1, 1, 5, 3, {100, 100, 100}, {1, 2, 3}, 3);
    EXPECT_EQ(n, 7); // 4 x 2 box less the pixel at the limit
    EXPECT_EQ(r[1 * w + 1], 103);
    EXPECT_EQ(r[1 * w + 2], 1);
    EXPECT_EQ(g[1 * w + 2], 2);
    EXPECT_EQ(b[1 * w + 2], 3);
    EXPECT_EQ(r[0], 100);
    EXPECT_EQ(r[3 * w + 5], 100);
    // A box reaching past the image is cut to it.
    EXPECT_EQ(recolour_box_pixels(-5, -5, 50, 50, {100, 100, 100}, {9, 9, 9}, 1), w * h - 8);
    vram = vram2 = vram3 = nullptr;
    XS = YS = image_pitch = 0;
}
