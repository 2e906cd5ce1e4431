// The colour threshold map: the eight classes of which planes reach the
// threshold, against a plain loop over the box; the boxes it refuses.

#include "ComponentsFixture.h"

#include "engine/components/boxes/ColourThresholdMap.h"
#include "engine/frame/legacy/config/OlderConfig.h"

#include <array>

namespace
{

class ColourThresholdMap : public ComponentsTest
{
protected:
    void TearDown() override
    {
        reset_older_config();
        ComponentsTest::TearDown();
    }

    // Planes whose levels step through every class: red by column, green
    // by row, blue by both, each across the threshold 160.
    void PaintClasses()
    {
        Fill(red_, XS, [](int x, int) { return x % 2 == 0 ? 200 : 100; });
        Fill(green_, XS, [](int, int y) { return y % 2 == 0 ? 160 : 159; });
        Fill(blue_, XS, [](int x, int y) { return (x / 2 + y / 2) % 2 == 0 ? 255 : 0; });
    }

    // The plain loop: the colour each pixel must show.
    int Expected(int x, int y, bool third) const
    {
        const std::array<int, 8> colours = {0, 1, 2, 4, 3, 5, 6, 7}; // 255 shows as 7
        const auto at = [&](const std::vector<unsigned char>& p)
        { return p[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x]; };
        const int k = (third && at(blue_) >= 160 ? 4 : 0) + (at(green_) >= 160 ? 2 : 0) +
                      (at(red_) >= 160 ? 1 : 0);
        return colours[static_cast<std::size_t>(k)];
    }

    // Marks the screen so that an unpainted pixel shows.
    void Blank() { std::fill(screen_.begin(), screen_.end(), 99); }
};

TEST_F(ColourThresholdMap, EveryClassInItsColour)
{
    PaintClasses();
    for (const bool third : {true, false})
    {
        third_image_present = third ? 1 : 0;
        Blank();
        ASSERT_EQ(draw_colour_threshold_map(10, 20, 41, 43, 160), 1);
        std::array<int, 8> seen{};
        for (int y = 0; y < YS; ++y)
            for (int x = 0; x < XS; ++x)
            {
                const bool inside = x >= 10 && x <= 41 && y >= 20 && y <= 43;
                ASSERT_EQ(Screen(x, y), inside ? Expected(x, y, third) : 99)
                    << x << "," << y << (third ? " with" : " without") << " the third plane";
                if (inside)
                    ++seen[static_cast<std::size_t>(Screen(x, y))];
            }
        if (third)
        {
            for (const int colour : {0, 1, 2, 3, 4, 5, 6, 7})
                EXPECT_GT(seen[static_cast<std::size_t>(colour)], 0) << colour;
        }
    }
}

TEST_F(ColourThresholdMap, BoxesItRefuses)
{
    PaintClasses();
    struct Case
    {
        int x1, y1, x2, y2;
    };
    const Case refused[] = {
        {10, 10, 10, 40}, // no width
        {10, 10, 40, 9},  // negative height
        {-1, 10, 40, 40}, // leaves on the left
        {10, -1, 40, 40}, // on the top
        {10, 10, XS, 40}, // x2 beyond XS - 1
        {10, 10, 40, YS}, // y2 beyond YS - 1
    };
    for (const Case& c : refused)
    {
        Blank();
        EXPECT_EQ(draw_colour_threshold_map(c.x1, c.y1, c.x2, c.y2, 160), 0)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_EQ(std::count(screen_.begin(), screen_.end(), 99),
                  static_cast<long>(screen_.size()));
    }
    EXPECT_EQ(draw_colour_threshold_map(0, 0, XS - 1, YS - 1, 160), 1); // the whole image

    // With the small-box setting and the type editor closed, boxes under 50
    // pixels a side are left out.
    older_config().postPlacementJoint[1] = 1;
    EXPECT_EQ(draw_colour_threshold_map(0, 0, 49, 80, 160), 0);
    EXPECT_EQ(draw_colour_threshold_map(0, 0, 80, 49, 160), 0);
    EXPECT_EQ(draw_colour_threshold_map(0, 0, 50, 50, 160), 1);
}

} // namespace
