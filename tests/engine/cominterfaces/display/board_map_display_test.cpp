// The board map's drawing surface over a display in memory: boxes, filled
// boxes and ellipses in the colour set, the display's size, a clear; and
// no display (before the frame made one) draws nothing and reports none.

#include "engine/cominterfaces/display/BoardMapDisplay.h"
#include "engine/image/display/DirectDisplay.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

constexpr int kWidth = 40;
constexpr int kHeight = 30;

std::vector<unsigned char> pixels(kWidth* kHeight, 9);
CDirectDisplay* shown = nullptr;

CBaseDisplay* Shown()
{
    return shown;
}

int At(int x, int y)
{
    return pixels[static_cast<std::size_t>(y * kWidth + x)];
}

TEST(BoardMapDisplay, DrawsBoxesFillsAndEllipsesOnTheShownDisplay)
{
    CDirectDisplay display(kWidth, kHeight, kWidth, kHeight, 0, pixels.data(), 0);
    shown = &display;
    BoardMapDisplay map(&Shown);
    ASSERT_TRUE(map.Available());
    EXPECT_EQ(map.Width(), kWidth);
    EXPECT_EQ(map.Height(), kHeight);
    map.Clear();
    EXPECT_EQ(At(5, 5), 0);

    map.SetColour(2);
    map.DrawRectangle(12, 4, 2, 10, false); // corners in any order
    EXPECT_EQ(At(2, 4), 2);
    EXPECT_EQ(At(12, 10), 2);
    EXPECT_EQ(At(7, 7), 0);
    map.SetColour(1);
    map.DrawRectangle(20, 4, 24, 8, true);
    EXPECT_EQ(At(20, 4), 1);
    EXPECT_EQ(At(24, 8), 1);
    EXPECT_EQ(At(22, 6), 1);
    EXPECT_EQ(At(25, 8), 0);
    // The bounding box 26..34 x 16..24: a circle of radius 4 about 30, 20.
    map.SetColour(3);
    map.DrawEllipse(26, 16, 34, 24);
    EXPECT_EQ(At(34, 20), 3);
    EXPECT_EQ(At(30, 16), 3);
    EXPECT_EQ(At(30, 20), 0);
    // Off the display nothing is written and nothing fails.
    map.DrawRectangle(-100, -100, 1000, 1000, true);
    map.DrawLine(-5, -5, 100, 100);
    shown = nullptr;
}

TEST(BoardMapDisplay, WithoutADisplayNothingIsAvailableOrDrawn)
{
    shown = nullptr;
    BoardMapDisplay map(&Shown);
    EXPECT_FALSE(map.Available());
    EXPECT_EQ(map.Width(), 0);
    map.Clear();
    map.DrawRectangle(0, 0, 5, 5, true);
    map.DrawEllipse(0, 0, 5, 5);
    map.DrawText(0, 0, "board");
    map.Refresh();
}

} // namespace
