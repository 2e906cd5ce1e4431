// Rotation of an image area from the cached unrotated copy.

#include "OlderImageFixture.h"

#include "engine/image/legacy/analysis/ImageRotation.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <cmath>
#include <vector>

namespace
{

// Gives every test a known grey pattern and a cache buffer of the same size. Rotations read the
// cached copy and write to plane1_, so results can be compared with the original pixels.
class RotationTest : public OlderImageTest
{
protected:
    void SetUp() override
    {
        OlderImageTest::SetUp();
        cache_.assign(plane1_.size(), 0);
        vram_cache = cache_.data();
        Fill(vram, [](int x, int y) { return (x * 7 + y * 13) % 200; });
        // Comes after the pattern is filled in, so that the first rotation caches the pattern and
        // not the earlier content of the plane.
        cache_image_for_rotation(vram, 0);
    }
    void TearDown() override
    {
        // The global must let go of cache_ before the fixture, which owns that storage, is
        // destroyed.
        vram_cache = nullptr;
        cache_image_for_rotation(nullptr, 0);
        OlderImageTest::TearDown();
    }
    std::vector<unsigned char> Area(int x1, int y1, int side) const
    {
        std::vector<unsigned char> out;
        for (int y = y1; y < y1 + side; ++y)
            for (int x = x1; x < x1 + side; ++x)
                out.push_back(At(const_cast<unsigned char*>(plane1_.data()), x, y));
        return out;
    }
    std::vector<unsigned char> cache_;
};

TEST_F(RotationTest, TheBufferStartUpStepReportsAMissingRotationCache)
{
    EXPECT_EQ(alloc_image(), 0);
    vram_cache = nullptr;
    EXPECT_EQ(alloc_image(), -1) << "reported to the start-up, the process goes on";
}

TEST_F(RotationTest, ZeroDegreesCopiesTheArea)
{
    const auto before = Area(10, 10, 20);
    EXPECT_EQ(rotate_image_area(vram, 10, 10, 30, 30, 0, 0, 0), 400);
    EXPECT_EQ(Area(10, 10, 20), before);
}

TEST_F(RotationTest, QuarterTurnMovesPixelsAboutTheCentre)
{
    // The rotation overwrites plane1_, so the expected values have to come from a copy taken
    // before it.
    const std::vector<unsigned char> original = plane1_;
    rotate_image_area(vram, 10, 10, 30, 30, 90, 0, 0);
    // Target (c, r) reads source (half - (r - half), (c - half) + half)
    // rotated by pi taken as 3.14159: within one grey level of the exact turn.
    for (int r = 0; r < 20; r += 3)
        for (int c = 0; c < 20; c += 3)
        {
            // With r = 6 and c = 3 this gives sx = 24 and sy = 13, where the pattern holds (168 +
            // 169) % 200 = 137.
            const int sx = 10 + 10 - (r - 10);
            const int sy = 10 + (c - 10) + 10;
            if (sx > kWidth - 2 || sy > kHeight - 2)
                continue;
            const int expected = original[static_cast<std::size_t>(sy) * kPitch + sx];
            EXPECT_NEAR(At(vram, 10 + c, 10 + r), expected, 14) << c << "," << r;
        }
}

TEST_F(RotationTest, RepeatedRotationsStartFromTheSameCopy)
{
    rotate_image_area(vram, 10, 10, 30, 30, 10, 0, 0);
    const auto once = Area(10, 10, 20);
    rotate_image_area(vram, 10, 10, 30, 30, 10, 0, 0);
    EXPECT_EQ(Area(10, 10, 20), once);
    // After the caches are marked stale the rotated image is cached again.
    cache_image_for_rotation(vram, 0);
    // The copy now holds the area already turned by 10 degrees, so the turns add up and the result
    // differs from a single one.
    rotate_image_area(vram, 10, 10, 30, 30, 10, 0, 0);
    EXPECT_NE(Area(10, 10, 20), once);
}

TEST_F(RotationTest, AreasAreSquaredAndKeptInsideTheImage)
{
    // 40 x 20 becomes 40 x 40 about its centre (rows 0..39 change).
    const auto rowAbove = At(vram, 20, 40);
    EXPECT_EQ(rotate_image_area(vram, 0, 10, 40, 30, 0, 0, 0), 40 * 40);
    EXPECT_EQ(At(vram, 20, 40), rowAbove);

    const std::vector<unsigned char> before = plane1_;
    // The area is already 20 x 20, so squaring does not move it, and its right bound lies past the
    // image width. The call must refuse it without writing a pixel.
    EXPECT_EQ(rotate_image_area(vram, kWidth - 19, 0, kWidth + 1, 20, 30, 0, 0), -1);
    EXPECT_EQ(plane1_, before);
}

} // namespace
