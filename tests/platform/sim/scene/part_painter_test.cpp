// The component painter: exact area coverage of axis-parallel rectangles at
// sub-pixel places, supersampled turned ones, painting order, blur and the
// seeded noise.

#include "platform/sim/scene/PartPainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace
{

using kyv::sim::PaintedRectangle;
using kyv::sim::PartPainter;

int At(const std::vector<unsigned char>& pixels, int width, int x, int y)
{
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
}

TEST(PartPainter, AxisParallelEdgesByExactCoverage)
{
    // x from 2.25 to 5.75, y from 1.5 to 3.5 over a board of 0.
    const auto pixels = PartPainter(8, 6, 0).Add({4, 2.5, 3.5, 2, 0, 200}).Paint();
    struct Case
    {
        int x, y, grey;
    };
    for (const Case c :
         {Case{1, 2, 0}, Case{2, 2, 150}, Case{3, 2, 200}, Case{5, 2, 150}, Case{6, 2, 0},
          Case{3, 1, 100}, Case{2, 1, 75}, Case{5, 3, 75}, Case{3, 4, 0}})
        EXPECT_EQ(At(pixels, 8, c.x, c.y), c.grey) << c.x << "," << c.y;
}

TEST(PartPainter, LaterRectanglesCoverEarlierOnesByTheirShare)
{
    const auto pixels =
        PartPainter(6, 4, 60).Add({3, 2, 4, 2, 0, 220}).Add({3, 2, 1, 4, 0, 30}).Paint();
    EXPECT_EQ(At(pixels, 6, 1, 2), 220);
    EXPECT_EQ(At(pixels, 6, 3, 2), 125); // x 2.5 .. 3.5: half body over lead
    EXPECT_EQ(At(pixels, 6, 3, 0), 45);  // half body over board
}

TEST(PartPainter, TurnedRectanglesKeepTheirArea)
{
    for (const double angle : {0.0, 3.0, 7.5, 30.0})
    {
        const auto pixels = PartPainter(40, 40, 0).Add({20.3, 19.6, 12, 6, angle, 100}).Paint();
        const double sum = std::accumulate(pixels.begin(), pixels.end(), 0.0);
        EXPECT_NEAR(sum / 100, 72, 0.5) << angle; // area 12 x 6
    }
}

TEST(PartPainter, BlurKeepsTheSumAndNoiseIsSeeded)
{
    PartPainter sharp(30, 30, 50);
    sharp.Add({15, 15, 6, 6, 0, 250});
    const auto a = sharp.Paint();
    const auto blurred = PartPainter(sharp).SetBlur(3).Paint();
    EXPECT_EQ(At(blurred, 30, 12, 15), (250 * 2 + 50) / 3 + 0); // 2 of 3 columns inside
    EXPECT_NEAR(std::accumulate(blurred.begin(), blurred.end(), 0.0),
                std::accumulate(a.begin(), a.end(), 0.0), 30 * 30 * 0.5);

    const auto noisy1 = PartPainter(sharp).SetNoise(4, 7).Paint();
    const auto noisy2 = PartPainter(sharp).SetNoise(4, 7).Paint();
    const auto other = PartPainter(sharp).SetNoise(4, 8).Paint();
    EXPECT_EQ(noisy1, noisy2);
    EXPECT_NE(noisy1, other);
    double squares = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        squares += (noisy1[i] - a[i]) * (noisy1[i] - a[i]);
    EXPECT_NEAR(std::sqrt(squares / static_cast<double>(a.size())), 4, 0.6);
}

TEST(PartPainter, FilletRampsRunFromTheLeadToThePadOnEachPlane)
{
    // A fillet 10 pixels long at x 10..20, its lead on the right (ori 0):
    // red falls and green rises towards the lead, blue stays.
    kyv::sim::PaintedFillet fillet{15, 5, 10, 4, 0, {20, 220, 100}, {220, 20, 100}};
    PartPainter painter(30, 10, 0);
    painter.AddFillet(fillet);
    std::vector<unsigned char> red(300), green(300), blue(300);
    painter.PaintColour(red.data(), green.data(), blue.data(), 30);
    // Pixel centres 10.5 .. 19.5: the pad's side at x 10 (ori 0, left).
    EXPECT_EQ(At(red, 30, 10, 5), 210);
    EXPECT_EQ(At(red, 30, 19, 5), 30);
    EXPECT_EQ(At(green, 30, 10, 5), 30);
    EXPECT_EQ(At(green, 30, 19, 5), 210);
    EXPECT_EQ(At(blue, 30, 14, 5), 100);
    EXPECT_EQ(At(red, 30, 9, 5), 0);
    // The grey picture ramps the mean of the planes; turned to ori 3 the
    // ramp runs down.
    fillet.ori = 3;
    const auto grey = PartPainter(30, 10, 0).AddFillet(fillet).Paint();
    EXPECT_EQ(At(grey, 30, 15, 3), 113);
    red.assign(300, 0);
    PartPainter(30, 10, 0).AddFillet(fillet).PaintColour(red.data(), green.data(), blue.data(), 30);
    EXPECT_EQ(At(red, 30, 15, 3), 45);  // y 3.5: an eighth of the way down
    EXPECT_EQ(At(red, 30, 15, 6), 195); // y 6.5: seven eighths
}

} // namespace
