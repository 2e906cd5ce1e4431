// Headers, allocation, pixel access, fill, copy, add and subtract over every
// depth, one and three channels, pixel and plane order.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/ipl/ImageHeader.h"
#include "platform/ipl/PixelOps.h"

using namespace kyv::ipl;

namespace
{

// The fill value goes to AllocateImage as one byte for the whole buffer. The default of 0 lets a
// test prove that neighbouring pixels stayed untouched, and a distinct value such as 200 marks
// destination pixels that a copy must leave alone.
std::unique_ptr<ImageHeader> Make(int width, int height, Depth depth, int channels = 1,
                                  DataOrder order = DataOrder::Pixel, int fill = 0)
{
    HeaderSpec spec;
    spec.width = width;
    spec.height = height;
    spec.depth = depth;
    spec.channels = channels;
    spec.dataOrder = order;
    auto h = CreateImageHeader(spec);
    EXPECT_TRUE(h);
    EXPECT_EQ(AllocateImage(*h, static_cast<std::uint8_t>(fill)), Status::Ok);
    return h;
}

} // namespace

TEST(IplHeader, RowStepAndSizeFollowDepthOrderAndAlignment)
{
    struct Case
    {
        int width;
        Depth depth;
        int channels;
        DataOrder order;
        int align;
        // Row bytes rounded up to a multiple of align. Ten U8 pixels of three channels take 30
        // bytes, so 32 at align 8; 65 one-bit pixels take 9 bytes, so 12 at align 4.
        int step;
        // In pixel order this is step * 3. In plane order a row holds one channel only, so ten U8
        // pixels give a step of 16, and three planes of three rows give 16 * 3 * 3 = 144.
        int size; // for height 3
    };
    const Case cases[] = {
        {10, Depth::U8, 1, DataOrder::Pixel, 8, 16, 48},
        {10, Depth::U8, 1, DataOrder::Pixel, 4, 12, 36},
        {10, Depth::U8, 3, DataOrder::Pixel, 8, 32, 96},
        {10, Depth::U8, 3, DataOrder::Plane, 8, 16, 144},
        {10, Depth::U16, 1, DataOrder::Pixel, 8, 24, 72},
        {10, Depth::S32, 1, DataOrder::Pixel, 4, 40, 120},
        {10, Depth::U1, 1, DataOrder::Pixel, 8, 8, 24},
        {65, Depth::U1, 1, DataOrder::Pixel, 4, 12, 36},
    };
    for (const auto& c : cases)
    {
        HeaderSpec spec;
        spec.width = c.width;
        spec.height = 3;
        spec.depth = c.depth;
        spec.channels = c.channels;
        spec.dataOrder = c.order;
        spec.align = c.align;
        const auto h = CreateImageHeader(spec);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->widthStep, c.step) << c.width << " depth " << static_cast<unsigned>(c.depth);
        EXPECT_EQ(h->imageSize, c.size) << c.width << " depth " << static_cast<unsigned>(c.depth);
    }
}

// One spec is reused all the way down, so each step first repairs the field that caused the
// previous refusal. Otherwise a later refusal could come from the earlier fault and prove nothing.
TEST(IplHeader, RefusesBadSizesAndOverflow)
{
    Status status = Status::Ok;
    HeaderSpec spec;
    spec.width = 0;
    spec.height = 5;
    EXPECT_FALSE(CreateImageHeader(spec, &status));
    EXPECT_EQ(status, Status::BadArgument);
    // The width is valid again, which leaves the alignment of 3 as the only reason to refuse.
    spec.width = 5;
    spec.align = 3;
    EXPECT_FALSE(CreateImageHeader(spec));
    spec.align = 8;
    spec.width = 100000;
    spec.height = 100000; // 10^10 bytes do not fit the header's sizes
    EXPECT_FALSE(CreateImageHeader(spec));
    // Here the row alone overflows: INT_MAX pixels of 4 bytes need about 8.6 * 10^9 bytes, even
    // with a height of 1. The step has to be checked before it is multiplied by the height.
    spec.width = INT_MAX;
    spec.height = 1;
    spec.depth = Depth::S32;
    EXPECT_FALSE(CreateImageHeader(spec));
    spec.width = 10;
    spec.height = 10;
    spec.depth = Depth::U8;
    // Columns 5 to 10 are asked for and the last one is 9, while rows 5 and 6 fit, so only the
    // horizontal extent is wrong.
    spec.roi = Roi{0, 5, 5, 6, 2}; // reaches past the right edge
    EXPECT_FALSE(CreateImageHeader(spec));
}

TEST(IplPixels, GetAndPutEveryDepthAndOrder)
{
    struct Case
    {
        Depth depth;
        int channels;
        DataOrder order;
        PixelValue value;
        // What must be read back after clamping to the depth: 300 becomes 255 in U8, -4 becomes 0,
        // 70000 becomes 65535 in U16, and a nonzero 5 becomes 1 in U1. S32 keeps even INT_MIN.
        // Channels the image lacks read as 0.
        PixelValue stored;
    };
    const Case cases[] = {
        {Depth::U8, 1, DataOrder::Pixel, {300, 0, 0}, {255, 0, 0}},
        {Depth::U8, 3, DataOrder::Pixel, {1, 2, 3}, {1, 2, 3}},
        {Depth::U8, 3, DataOrder::Plane, {9, -4, 250}, {9, 0, 250}},
        {Depth::U16, 1, DataOrder::Pixel, {70000, 0, 0}, {65535, 0, 0}},
        {Depth::S32, 3, DataOrder::Plane, {-7, 123456, INT_MIN}, {-7, 123456, INT_MIN}},
        {Depth::U1, 1, DataOrder::Pixel, {5, 0, 0}, {1, 0, 0}},
        {Depth::U1, 3, DataOrder::Plane, {1, 0, 1}, {1, 0, 1}},
    };
    for (const auto& c : cases)
    {
        auto h = Make(13, 4, c.depth, c.channels, c.order);
        // The last column of the last row is the pixel where a wrong step or plane offset is most
        // likely to leave the buffer.
        ASSERT_EQ(PutPixel(*h, 12, 3, c.value), Status::Ok);
        PixelValue got{};
        ASSERT_EQ(GetPixel(*h, 12, 3, got), Status::Ok);
        EXPECT_EQ(got, c.stored) << "depth " << static_cast<unsigned>(c.depth) << " channels "
                                 << c.channels;
        // In a U1 row, pixels 11 and 12 share the second byte, so a store that replaced the whole
        // byte instead of one bit would show up here.
        ASSERT_EQ(GetPixel(*h, 11, 3, got), Status::Ok);
        EXPECT_EQ(got, (PixelValue{0, 0, 0})) << "neighbour touched";
        EXPECT_EQ(PutPixel(*h, 13, 0, c.value), Status::BadArgument);
        EXPECT_EQ(GetPixel(*h, -1, 0, got), Status::BadArgument);
    }
}

TEST(IplPixels, PlaneOrderKeepsChannelsInSeparatePlanes)
{
    auto h = Make(4, 2, Depth::U8, 3, DataOrder::Plane);
    ASSERT_EQ(PutPixel(*h, 1, 1, PixelValue{10, 20, 30}), Status::Ok);
    // Bytes in one plane. Channel n starts n * plane bytes into the buffer, and pixel (1, 1) then
    // lies at widthStep + 1 within each plane.
    const int plane = h->widthStep * h->height;
    EXPECT_EQ(h->imageData[h->widthStep + 1], 10);
    EXPECT_EQ(h->imageData[plane + h->widthStep + 1], 20);
    EXPECT_EQ(h->imageData[2 * plane + h->widthStep + 1], 30);
}

TEST(IplPixels, SetFillsOnlyTheRegion)
{
    for (Depth depth : {Depth::U8, Depth::U16, Depth::S32, Depth::U1})
    {
        auto h = Make(9, 7, depth);
        // The region covers columns 2 to 5 and rows 3 and 4. In U1 those columns lie inside a
        // single byte, so the fill must keep the other bits of that byte.
        h->roi = Roi{0, 2, 3, 4, 2};
        // The value 1 is the largest a U1 pixel can hold, so the same expectation serves all four
        // depths without clamping.
        ASSERT_EQ(Set(*h, 1), Status::Ok);
        for (int y = 0; y < 7; ++y)
        {
            for (int x = 0; x < 9; ++x)
            {
                PixelValue v{};
                // GetPixel takes coordinates of the whole image, not of the region, so the loop
                // can look at pixels on both sides of the region's border.
                GetPixel(*h, x, y, v);
                const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
                EXPECT_EQ(v[0], inside ? 1 : 0)
                    << x << "," << y << " depth " << static_cast<unsigned>(depth);
            }
        }
    }
}

TEST(IplPixels, CopyTakesTheCommonRegion)
{
    auto src = Make(8, 8, Depth::U8);
    for (int i = 0; i < src->imageSize; ++i)
    {
        src->imageData[i] = static_cast<std::uint8_t>(i);
    }
    src->roi = Roi{0, 1, 2, 5, 5};
    auto dst = Make(6, 6, Depth::U8, 1, DataOrder::Pixel, 200);
    // The source region is 5 x 5 at (1, 2) and this one 3 x 3 at (3, 3), so 3 x 3 pixels are
    // copied with the top left corners aligned: (3, 3) comes from (1, 2), and (5, 5) from (3, 4).
    dst->roi = Roi{0, 3, 3, 3, 3};
    ASSERT_EQ(Copy(*src, *dst), Status::Ok);
    PixelValue v{};
    GetPixel(*dst, 3, 3, v);
    EXPECT_EQ(v[0], src->imageData[2 * src->widthStep + 1]);
    GetPixel(*dst, 5, 5, v);
    EXPECT_EQ(v[0], src->imageData[4 * src->widthStep + 3]);
    // Column 2 lies just left of the destination region and must keep its fill.
    GetPixel(*dst, 2, 3, v);
    EXPECT_EQ(v[0], 200);
    auto other = Make(6, 6, Depth::U16);
    EXPECT_EQ(Copy(*src, *other), Status::Unsupported);
}

TEST(IplPixels, AddAndSubtractSaturate)
{
    struct Case
    {
        Depth depth;
        int a;
        int b;
        int sum;
        int difference;
    };
    const Case cases[] = {
        {Depth::U8, 200, 100, 255, 100},
        {Depth::U8, 100, 200, 255, 0},
        {Depth::U8, 0, 0, 0, 0},
        {Depth::U16, 60000, 6000, 65535, 54000},
        {Depth::S32, INT_MAX - 1, 5, INT_MAX, INT_MAX - 6},
        {Depth::S32, -5, INT_MAX, INT_MAX - 5, INT_MIN},
    };
    for (const auto& c : cases)
    {
        for (int channels : {1, 3})
        {
            auto a = Make(5, 3, c.depth, channels);
            auto b = Make(5, 3, c.depth, channels);
            auto d = Make(5, 3, c.depth, channels);
            Set(*a, c.a);
            Set(*b, c.b);
            ASSERT_EQ(Add(*a, *b, *d), Status::Ok);
            PixelValue v{};
            GetPixel(*d, 4, 2, v);
            EXPECT_EQ(v[0], c.sum) << c.a << " + " << c.b;
            ASSERT_EQ(Subtract(*a, *b, *d), Status::Ok);
            GetPixel(*d, 4, 2, v);
            // The last channel is read here and the first one for the sum, so with three channels
            // both ends of a pixel are covered.
            EXPECT_EQ(v[channels - 1], c.difference) << c.a << " - " << c.b;
        }
    }
}

TEST(IplPixels, MaximumOfTwoImagesBySubtractThenAdd)
{
    // dst = (a - b) saturated, then b + dst: the per-pixel maximum.
    auto a = Make(4, 4, Depth::U8);
    auto b = Make(4, 4, Depth::U8);
    auto d = Make(4, 4, Depth::U8);
    for (int i = 0; i < a->imageSize; ++i)
    {
        // The rising and falling ramps cross, so either image can hold the maximum: at index 12 it
        // is 156 against 171, at index 13 it is 169 against 164.
        a->imageData[i] = static_cast<std::uint8_t>(i * 13);
        b->imageData[i] = static_cast<std::uint8_t>(255 - i * 7);
    }
    ASSERT_EQ(Subtract(*a, *b, *d), Status::Ok);
    // The destination is also the second operand, so Add must read each element before it
    // overwrites it. Where a is 169 and b is 164, d goes from 5 to 169; where b is larger, d is 0
    // and the sum is b.
    ASSERT_EQ(Add(*b, *d, *d), Status::Ok);
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            const int i = y * a->widthStep + x;
            EXPECT_EQ(d->imageData[i], std::max(a->imageData[i], b->imageData[i]));
        }
    }
}

TEST(IplHeader, CloneCopiesPixelsAndRegion)
{
    auto h = Make(6, 4, Depth::U8, 3, DataOrder::Plane, 5);
    h->roi = Roi{2, 1, 1, 3, 2};
    PutPixel(*h, 2, 2, PixelValue{1, 2, 3});
    auto c = CloneImage(*h);
    ASSERT_TRUE(c);
    EXPECT_NE(c->imageData, h->imageData);
    // Comparing imageSize bytes covers all three planes and any row padding, not only the region.
    EXPECT_EQ(std::memcmp(c->imageData, h->imageData, static_cast<std::size_t>(h->imageSize)), 0);
    ASSERT_TRUE(c->roi);
    EXPECT_EQ(c->roi->coi, 2);
    EXPECT_EQ(c->roi->width, 3);
    EXPECT_STREQ(c->colorModel, h->colorModel);
}
