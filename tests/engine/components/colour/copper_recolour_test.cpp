// Copper recolouring: the "REMAP" line's colours and limit, and the
// replacement of near-copper pixels of a box against a plain loop.

#include "ComponentsFixture.h"

#include "engine/components/colour/CopperLevel.h"

#include "platform/sim/scene/PartPainter.h"

#include <array>
#include <cmath>
#include <string>

namespace
{

class CopperRecolour : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        // The copper level outlives a single test, so it is reset before and after each one.
        // Otherwise a REMAP line from one test would set the colours and limit of the next.
        reset_copper_level();
    }
    void TearDown() override
    {
        reset_copper_level();
        ComponentsTest::TearDown();
    }
    // Writes one pixel into the three separate colour planes, which share the index y * width_ +
    // x. The position is not checked, so the caller must stay inside the image, and each channel
    // must fit 0 .. 255.
    void SetPixel(int x, int y, std::array<int, 3> colour)
    {
        const auto at = static_cast<std::size_t>(y * width_ + x);
        red_[at] = static_cast<unsigned char>(colour[0]);
        green_[at] = static_cast<unsigned char>(colour[1]);
        blue_[at] = static_cast<unsigned char>(colour[2]);
    }
    std::array<int, 3> Pixel(int x, int y) const
    {
        const auto at = static_cast<std::size_t>(y * width_ + x);
        return {red_[at], green_[at], blue_[at]};
    }
};

TEST_F(CopperRecolour, RemapLinesSetTheColoursAndTheLimit)
{
    struct Case
    {
        const char* line;
        int result;
        CopperLevel level;
    };
    const CopperLevel defaults;
    // Channels are cut to 0 .. 255, so 300 becomes 255 and -5 becomes 0. The limit is cut to 0 ..
    // 450, so 500 becomes 450 and -3 becomes 0, and a number too long for an int also ends at 450
    // instead of wrapping. All seven numbers are needed for a result of 1.
    const Case cases[] = {
        {"REMAP 300 100 50 60 60 60 500", 1, {{255, 100, 50}, {60, 60, 60}, 450, 1}},
        {"REMAP 200 90 40 10 20 30 77", 1, {{200, 90, 40}, {10, 20, 30}, 77, 1}},
        {"REMAP -5 +7 1 999 0 0 -3", 1, {{0, 7, 1}, {255, 0, 0}, 0, 1}},
        {"REMAP 1 2 3 4 5 6 99999999999999999999", 1, {{1, 2, 3}, {4, 5, 6}, 450, 1}},
        // Six numbers (or none, or text): the default colours, T kept.
        {"REMAP 1 2 3 4 5 6", 0, {defaults.reference, defaults.replacement, 77, 1}},
        {"REMAP 1 2 3 4 x 6 7", 0, {defaults.reference, defaults.replacement, 77, 1}},
        {"REMAP", 0, {defaults.reference, defaults.replacement, 77, 1}},
        {"", 0, {defaults.reference, defaults.replacement, 77, 1}},
    };
    for (const Case& c : cases)
    {
        reset_copper_level();
        // Every case starts from a valid line with a limit of 77 and colours of its own. A failing
        // line must then show both effects: the colours return to the defaults while the 77
        // remains.
        set_copper_level("REMAP 200 90 40 10 20 30 77");
        EXPECT_EQ(set_copper_level(c.line), c.result) << c.line;
        const CopperLevel level = copper_level();
        EXPECT_EQ(level.reference, c.level.reference) << c.line;
        EXPECT_EQ(level.replacement, c.level.replacement) << c.line;
        EXPECT_EQ(level.limit, c.level.limit) << c.line;
        // The flag is 1 even after a failing line, because the default colours count as set too.
        EXPECT_EQ(level.set, 1) << c.line;
    }
    reset_copper_level();
    // A null line is accepted and answers 0, like a line without numbers. As it follows a reset,
    // the limit read next is the default and not 77.
    EXPECT_EQ(set_copper_level(nullptr), 0);
    EXPECT_EQ(copper_level().limit, defaults.limit);
}

TEST_F(CopperRecolour, APixelAtTheLimitKeepsItsColourAndALimitOfZeroReplacesNothing)
{
    // Distances from (210, 100, 50): 3-4-0 gives 5, 6-8-0 gives 10.
    set_copper_level("REMAP 210 100 50 1 2 3 10");
    SetPixel(10, 10, {216, 108, 50}); // exactly 10: kept
    SetPixel(11, 10, {213, 104, 50}); // 5: replaced
    SetPixel(12, 10, {210, 100, 50}); // 0: replaced
    SetPixel(13, 10, {215, 108, 50}); // 9.43: replaced
    // The right and lower edges are exclusive, so the box 10, 10, 14, 11 covers just the four
    // pixels set above. The one at distance 10 fails the strict comparison with the limit of 10,
    // which leaves 3.
    EXPECT_EQ(RecolourPixelsInArea(10, 10, 14, 11), 3);
    EXPECT_EQ(Pixel(10, 10), (std::array<int, 3>{216, 108, 50}));
    EXPECT_EQ(Pixel(11, 10), (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(Pixel(13, 10), (std::array<int, 3>{1, 2, 3}));

    set_copper_level("REMAP 210 100 50 1 2 3 0");
    SetPixel(20, 20, {210, 100, 50});
    // The pixel equals the reference, at distance 0, but 0 is not below a limit of 0. Such a limit
    // therefore switches the recolouring off for the whole image.
    EXPECT_EQ(RecolourPixelsInArea(0, 0, width_, height_), 0);
    EXPECT_EQ(Pixel(20, 20), (std::array<int, 3>{210, 100, 50}));
}

TEST_F(CopperRecolour, ABoxLeavingTheImageMatchesAPlainLoopOverTheImagePart)
{
    // Copper pads about the default reference beside a grey body, noisy so
    // that pixels fall on both sides of the limit.
    kyv::sim::PartPainter painter(width_, height_, 120);
    painter.AddColoured({40, 60, 30, 20, 0, 0}, kyv::sim::kPaintedCopperColour)
        .AddColoured({150, 60, 30, 20, 0, 0}, kyv::sim::kPaintedCopperColour)
        .AddBody(95, 60, 60, 16)
        .SetNoise(25, 7);
    painter.PaintColour(red_.data(), green_.data(), blue_.data(), width_);
    // Recolouring changes the planes in place, so the expected result has to be worked out from
    // copies taken beforehand.
    const std::vector<unsigned char> red = red_, green = green_, blue = blue_;
    const CopperLevel level = copper_level();

    // The plain loop: the box cut to x1, y1 >= 0, x2 <= XS - 1, y2 <= YS - 1.
    int expected = 0;
    std::vector<bool> replaced(red.size(), false);
    // The requested box runs from -20 to beyond the right and lower edges. After the cut to width_
    // - 1 and height_ - 1 as exclusive ends, the last column and the last row are not recoloured.
    for (int y = 30; y < height_ - 1; ++y)
        for (int x = 0; x < width_ - 1; ++x)
        {
            const auto at = static_cast<std::size_t>(y * width_ + x);
            const double d = std::sqrt(std::pow(red[at] - level.reference[0], 2) +
                                       std::pow(green[at] - level.reference[1], 2) +
                                       std::pow(blue[at] - level.reference[2], 2));
            // Cutting the distance to a whole number does not change the outcome for a whole
            // limit: with a limit of 10, 9.43 becomes 9 and passes, while 10.3 becomes 10 and does
            // not.
            if (static_cast<int>(d) < level.limit)
            {
                replaced[at] = true;
                ++expected;
            }
        }
    // Guards against an empty comparison: if the painted scene held hardly any copper, the loops
    // would agree without testing anything.
    ASSERT_GT(expected, 200);
    EXPECT_EQ(RecolourPixelsInArea(-20, 30, width_ + 50, height_ + 9), expected);
    // Runs over the whole image and not only the box, so a pixel changed above row 30 or in the
    // uncovered last row or column is caught as well.
    for (std::size_t at = 0; at < replaced.size(); ++at)
    {
        const std::array<int, 3> now{red_[at], green_[at], blue_[at]};
        const std::array<int, 3> before{red[at], green[at], blue[at]};
        ASSERT_EQ(now, replaced[at] ? level.replacement : before) << at;
    }
    EXPECT_EQ(copper_level().set, 1); // the first recolouring fills the colours
}

} // namespace
