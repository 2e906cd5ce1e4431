// The pixels a board rectangle may reach in a snap: every pixel whose
// footprint overlaps the rectangle must be marked, at every skew of the
// camera, or a deposit would be painted as bare board.

#include "platform/sim/scene/SnapGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

namespace
{

using kyv::sim::SnapGeometry;

// One camera setting: its turn in degrees, and the width and height on the board of one pixel's
// footprint.
struct ReachCase
{
    double skewDegrees;
    double sizeX;
    double sizeY;
};

// Whether pixel (x, y)'s footprint and the rectangle overlap by a positive area.
bool Overlaps(const SnapGeometry& geometry, int x, int y, double sizeX, double sizeY, double x1,
              double y1, double x2, double y2)
{
    const SnapGeometry::Point corner = geometry.BoardCorner(x, y);
    const double w = std::min(corner.x + sizeX, x2) - std::max(corner.x, x1);
    const double h = std::min(corner.y + sizeY, y2) - std::max(corner.y, y1);
    return w > 0 && h > 0;
}

// Tests one direction only: each overlapped pixel must be marked, while a marked pixel without
// overlap is allowed. MarkReach may thus mark too many, never too few.
TEST(SnapGeometry, EveryPixelARectangleOverlapsIsMarkedAtEverySkew)
{
    constexpr int kWidth = 48, kHeight = 36;
    const ReachCase cases[] = {{0, 20, 20},   {0, 20, 9.24}, {0.3, 20, 20}, {5, 20, 9.24},
                               {-30, 12, 25}, {90, 20, 20},  {180, 10, 10}, {-137, 7, 31}};
    // A fixed seed, so a failing trial comes back on every run.
    std::mt19937 random(20261217);
    for (const ReachCase& c : cases)
    {
        const SnapGeometry geometry(kWidth, kHeight, 1000, -500, c.sizeX, c.sizeY,
                                    c.skewDegrees * std::numbers::pi / 180);
        // Places spread evenly about the camera's centre: x runs from -400 to 2400 around 1000,
        // and y, after the 1500 taken off below, from -1900 to 900 around -500. Many rectangles
        // cross the picture's edge or miss it.
        std::uniform_real_distribution<double> place(-400, 2400), span(1, 300);
        for (int trial = 0; trial < 200; ++trial)
        {
            const double x1 = place(random), y1 = place(random) - 1500;
            // Every fourth trial is a sliver: a span of 1 to 300 divided by 30 is at most 10
            // microns, half a 20 micron pixel. The next line does the same to the height in other
            // trials. Such slivers can slip between pixel centres.
            const double x2 = x1 + span(random) / (trial % 4 == 0 ? 30 : 1);
            const double y2 = y1 + span(random) / (trial % 4 == 1 ? 30 : 1);
            std::vector<unsigned char> mask(static_cast<std::size_t>(kWidth) * kHeight, 0);
            geometry.MarkReach(mask, x1, y1, x2, y2);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if (Overlaps(geometry, x, y, c.sizeX, c.sizeY, x1, y1, x2, y2))
                        ASSERT_EQ(mask[static_cast<std::size_t>(y) * kWidth + x], 1)
                            << "skew " << c.skewDegrees << " pixel " << x << "," << y
                            << " rectangle " << x1 << "," << y1 << " " << x2 << "," << y2;
        }
    }
}

TEST(SnapGeometry, ARectangleFarFromThePictureMarksNothingAndOneOverItMarksAll)
{
    constexpr int kWidth = 20, kHeight = 10;
    // In radians here, about 0, 11 and 86 degrees.
    for (const double skew : {0.0, 0.2, 1.5})
    {
        const SnapGeometry geometry(kWidth, kHeight, 0, 0, 10, 10, skew);
        std::vector<unsigned char> mask(static_cast<std::size_t>(kWidth) * kHeight, 0);
        geometry.MarkReach(mask, 5000, 5000, 5100, 5100);
        // Level with the picture in y, so only its x can rule it out.
        geometry.MarkReach(mask, -5100, -200, -5000, 200);
        EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 0) << skew;
        // The picture is 200 by 100 microns, so no corner is further than about 112 from the
        // centre and this rectangle covers it at any skew.
        geometry.MarkReach(mask, -1000, -1000, 1000, 1000);
        EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), kWidth * kHeight) << skew;
    }
}

} // namespace
