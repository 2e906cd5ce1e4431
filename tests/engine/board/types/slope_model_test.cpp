// The lighting slope samples of a board: quantisation, the choice of method
// by region shape and board orientation, the centre of the quadrants and the
// size of the sample table.

#include "engine/board/legacy/model/SlopeModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

constexpr int kThreshold = 10;

// A grey image of one value, one byte per pixel without padding.
struct Grey
{
    Grey(int w, int h, int value) : width(w), height(h), pixels(std::size_t(w) * h, value) {}
    std::uint8_t& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    int Estimate(int mode = 0)
    {
        return estimate_slope(pixels.data(), width, height, 0, 0, width, height, kThreshold, "r1",
                              "pa_0603", mode);
    }
    int width, height;
    std::vector<std::uint8_t> pixels;
};

// A region 2 wide and 30 high (y thirds of 20 pixels each): one pixel of the
// lower third at 100 + 2d makes ten times its mean d above the upper third's.
Grey TallWithSlope(int d)
{
    Grey image(2, 30, 100);
    image.At(0, 29) = static_cast<std::uint8_t>(100 + 2 * d);
    return image;
}

class SlopeModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(read_slope_config("slope 1 0 0 0"), 4);
        init_slope("board.vew");
    }
    void TearDown() override
    {
        read_slope_config("slope 0 0 0 0");
        init_slope("");
    }
    static SlopeSample Last() { return slope_samples().back(); }
};

TEST_F(SlopeModel, DifferencesAreQuantised)
{
    const struct
    {
        int difference, sample;
    } cases[] = {{10, 0},  {11, 10},   {40, 10},   {41, 20},  {0, 0},
                 {-10, 0}, {-11, -10}, {-40, -10}, {-41, -20}};
    long long sum = 0;
    for (const auto& c : cases)
    {
        ASSERT_EQ(TallWithSlope(c.difference).Estimate(), 0) << c.difference;
        EXPECT_EQ(Last().value, c.sample) << c.difference;
        EXPECT_EQ(Last().method, kSlopeYThirds);
        EXPECT_EQ(Last().weight, 40);
        sum += c.sample;
    }
    EXPECT_EQ(slope_sample_sum(), sum);
    EXPECT_EQ(Last().firstName, "r1");
    EXPECT_EQ(Last().secondName, "0603"); // from its fourth character
}

TEST_F(SlopeModel, TheMethodFollowsTheRegionAndTheBoard)
{
    Grey wide(100, 40, 100);
    Grey square(50, 50, 100);
    EXPECT_EQ(wide.Estimate(), -1);
    ASSERT_EQ(square.Estimate(), 0);
    EXPECT_EQ(Last().method, kSlopeQuadrants);

    init_slope("board_90.pls");
    ASSERT_EQ(wide.Estimate(), 0);
    EXPECT_EQ(Last().method, kSlopeXThirds);
    ASSERT_EQ(square.Estimate(), 0);
    EXPECT_EQ(Last().method, kSlopeXThirds);
    EXPECT_EQ(slope_samples().size(), 2u); // a new board starts afresh

    // The orientation switch 2 turns the meaning of the name round.
    read_slope_config("slope 1 0 0 2");
    init_slope("board_90.plx");
    EXPECT_EQ(wide.Estimate(), -1);
    init_slope("board.plx");
    EXPECT_EQ(wide.Estimate(), 0);
}

// Lower half of a 50 x 50 region at 200, upper half at 100: the lower
// quarter's mean is 2000, the upper's 1000. Bright pixels within 5 of the
// centre take no part.
TEST_F(SlopeModel, QuadrantsLeaveOutTheCentre)
{
    Grey image(50, 50, 100);
    for (int y = 25; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            image.At(x, y) = 200;
    ASSERT_EQ(image.Estimate(), 0);
    EXPECT_EQ(Last().value, 20);

    Grey centre(50, 50, 100);
    for (int y = 20; y < 25; ++y)
        for (int x = 20; x <= 30; ++x)
            if ((x - 25) * (x - 25) + (y - 25) * (y - 25) <= 25)
                centre.At(x, y) = 255;
    ASSERT_EQ(centre.Estimate(), 0);
    EXPECT_EQ(Last().value, 0);
}

TEST_F(SlopeModel, RefusedRegions)
{
    Grey image(50, 50, 100);
    EXPECT_EQ(estimate_slope(image.pixels.data(), 50, 50, -1, 0, 50, 50, kThreshold, "a", "b", 0),
              -1);
    EXPECT_EQ(estimate_slope(image.pixels.data(), 50, 50, 0, 0, 51, 50, kThreshold, "a", "b", 0),
              -1);
    EXPECT_EQ(estimate_slope(image.pixels.data(), 50, 50, 0, 0, 1, 50, kThreshold, "a", "b", 0),
              -1);
    EXPECT_EQ(estimate_slope(nullptr, 50, 50, 0, 0, 50, 50, kThreshold, "a", "b", 0), -1);
    read_slope_config("slope 0");
    EXPECT_EQ(image.Estimate(), -1);
    EXPECT_TRUE(slope_samples().empty());
}

// Mode 2 shrinks the region to the bright deposit first: a bright 10 x 30
// bar in a dark 50 x 50 region becomes a tall region (y thirds).
TEST_F(SlopeModel, RefinementFindsTheBrightPart)
{
    Grey image(50, 50, 0);
    for (int y = 10; y < 40; ++y)
        for (int x = 20; x < 30; ++x)
            image.At(x, y) = 100;
    ASSERT_EQ(image.Estimate(0), 0);
    EXPECT_EQ(Last().method, kSlopeQuadrants);
    ASSERT_EQ(image.Estimate(2), 0);
    EXPECT_EQ(Last().method, kSlopeYThirds);
}

TEST_F(SlopeModel, TheTableHoldsTwentyThousandSamples)
{
    Grey low = TallWithSlope(-41);
    Grey high = TallWithSlope(41);
    for (int i = 0; i < kMaxSlopeSamples; ++i)
        ASSERT_EQ(low.Estimate(), 0);
    EXPECT_EQ(high.Estimate(), 0); // taken, but dropped
    EXPECT_EQ(slope_samples().size(), static_cast<std::size_t>(kMaxSlopeSamples));
    EXPECT_EQ(slope_sample_sum(), -20LL * kMaxSlopeSamples);
}

} // namespace

namespace
{

// The quadrant sample of a region as the method defines it, pixel by pixel.
SlopeSample ReferenceQuadrants(const Grey& image, int x0, int y0, int x1, int y1, int threshold)
{
    const double m1 = double(y1 - y0) / (x1 - x0), c1 = y0 - m1 * x0;
    const double m2 = double(y0 - y1) / (x1 - x0), c2 = y1 - m2 * x0;
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    long long sum[5] = {}, count[5] = {};
    for (int y = y0; y < y1; ++y)
        for (int x = x0 + 1; x < x1; ++x)
        {
            const int g = image.pixels[std::size_t(y) * image.width + x];
            if (g < threshold)
                continue;
            int part = 4;
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > 25)
                part = (m1 * x + c1 - y >= 0 ? 1 : 0) + 2 * (m2 * x + c2 - y >= 0 ? 1 : 0);
            sum[part] += g;
            ++count[part];
        }
    const auto mean = [&](int p) { return count[p] > 0 ? sum[p] * 10 / count[p] : 0; };
    const long long d = mean(0) - mean(3);
    SlopeSample sample;
    sample.value = d > 40 ? 20 : d > 10 ? 10 : d >= -10 ? 0 : d >= -40 ? -10 : -20;
    sample.weight = static_cast<std::int32_t>(std::min(count[0], count[3]));
    return sample;
}

// Random images and squarish regions (the quadrant method) against the
// pixel-by-pixel definition, thresholds at and beyond the grey range.
TEST_F(SlopeModel, QuadrantsAgreeWithThePixelByPixelDefinition)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> grey(0, 255), size(8, 90), place(0, 30), threshold(-5, 260);
    for (int trial = 0; trial < 300; ++trial)
    {
        Grey image(130, 130, 0);
        const int ramp = grey(random) % 5;
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 130; ++x)
                image.At(x, y) = static_cast<std::uint8_t>(
                    std::clamp(grey(random) / 4 + ramp * y / 2 + (x + y) % 7, 0, 255));
        const int w = size(random);
        const int h = std::clamp(w + size(random) % 9 - 4, 3, 99); // near square: quadrants
        const int x0 = place(random), y0 = place(random), t = threshold(random);
        ASSERT_EQ(estimate_slope(image.pixels.data(), 130, 130, x0, y0, x0 + w, y0 + h, t, "a",
                                 "pa_b", 0),
                  0);
        const SlopeSample ours = Last();
        if (ours.method != kSlopeQuadrants)
            continue;
        const SlopeSample expected = ReferenceQuadrants(image, x0, y0, x0 + w, y0 + h, t);
        EXPECT_EQ(ours.value, expected.value) << trial;
        EXPECT_EQ(ours.weight, expected.weight) << trial;
    }
}

} // namespace
