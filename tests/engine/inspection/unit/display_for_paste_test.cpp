// The paste's drawing reaches the engine's display: a measure's box lands in
// the displayed image in its colour, the calibration's screen clears it.

#include "engine/image/display/DirectDisplay.h"
#include "engine/inspection/unit/engineunit/DisplayForPaste.h"
#include "engine/paste/calibration/CalPasteScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

constexpr int kWidth = 768;
constexpr int kHeight = 576;

struct Screen
{
    // Filled with 9, so a pixel still holding 9 counts as untouched. The buffer is declared before
    // the display, which takes its data pointer, and the display before the paste, because members
    // are built in this order.
    std::vector<unsigned char> buffer = std::vector<unsigned char>(kWidth * kHeight, 9);
    CDirectDisplay display{kWidth, kHeight, kWidth, kHeight, 0, buffer.data(), 0};
    DisplayForPaste paste{display};

    // Counts the pixels of one value in a half-open rectangle: x1 and y1 are excluded, so (0, 0,
    // kWidth, kHeight) covers the whole image.
    int Count(int colour, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            n += static_cast<int>(std::count(buffer.begin() + y * kWidth + x0,
                                             buffer.begin() + y * kWidth + x1,
                                             static_cast<unsigned char>(colour)));
        return n;
    }
};

} // namespace

TEST(DisplayForPaste, ABoxIsDrawnInTheOverlayColour)
{
    Screen screen;
    screen.paste.SetColour(PasteDisplay::Blue);
    screen.paste.DrawBox(10, 10, 20, 20);
    // A pixel (x, y) sits at y * kWidth + x: (15, 10) is on the top edge and (10, 20) is the
    // bottom left corner, so row 20 belongs to the box.
    EXPECT_EQ(screen.buffer[10 * kWidth + 15], PasteDisplay::Blue);
    EXPECT_EQ(screen.buffer[20 * kWidth + 10], PasteDisplay::Blue);
    EXPECT_EQ(screen.buffer[15 * kWidth + 15], 9) << "inside the box";
}

TEST(DisplayForPaste, TheCalibrationScreenStartsOnAClearedDisplay)
{
    Screen screen;
    CalPasteScreenValues values;
    values.report.pins.push_back({"P1", "c", 150.0, 33.0});
    DrawCalPasteScreen(screen.paste, values);
    EXPECT_EQ(screen.Count(9, 0, 0, kWidth, kHeight), 0) << "not cleared";
}
