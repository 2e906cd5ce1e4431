// The bright-spot centroid and the ring run of the ball-bearing test on
// small planes of the older image geometry.

#include "engine/image/display/ImagePlanes.h"
#include "engine/lighting/legacy/BrightSpot.h"
#include "engine/lighting/legacy/RingLightStatistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class BrightSpotPlane : public ::testing::Test
{
protected:
    static constexpr int kSide = 40;
    std::vector<unsigned char> plane = std::vector<unsigned char>(kSide * kSide, 50);
    unsigned char* savedVram = vram;
    int savedXs = XS, savedYs = YS, savedPitch = image_pitch, savedStep = pixel_step;

    void SetUp() override
    {
        vram = plane.data();
        XS = YS = image_pitch = kSide;
        pixel_step = 1;
    }
    void TearDown() override
    {
        vram = savedVram;
        XS = savedXs;
        YS = savedYs;
        image_pitch = savedPitch;
        pixel_step = savedStep;
    }
    void Set(int x, int y, unsigned char v) { plane[static_cast<std::size_t>(y * kSide + x)] = v; }
};

TEST_F(BrightSpotPlane, NothingBrightGivesTheBoxCornerAndNoScore)
{
    int cx = 0, cy = 0;
    EXPECT_EQ(bright_spot_centroid(5, 7, 30, 30, 100, &cx, &cy, 0, 0), 0);
    EXPECT_EQ(cx, 500);
    EXPECT_EQ(cy, 700);
}

TEST_F(BrightSpotPlane, WeightsFollowTheMarginAboveTheThreshold)
{
    Set(10, 10, 255); // > 224 + 30: weight 10
    Set(20, 10, 236); // (236 - 224) / 3 = 4
    int cx = 0, cy = 0;
    // A threshold of 240 works as 224.
    EXPECT_EQ(bright_spot_centroid(0, 0, 39, 39, 240, &cx, &cy, 0, 0), 1); // 14 / 10
    EXPECT_EQ(cx, 100 * (10 * 10 + 4 * 20) / 14);
    EXPECT_EQ(cy, 1000);
    int ux = 0, uy = 0;
    EXPECT_EQ(bright_spot_centroid(0, 0, 39, 39, 224, &ux, &uy, 1, 0), 2);
    EXPECT_EQ(ux, 1500);
    // The box is inclusive and clipped to the image.
    EXPECT_EQ(bright_spot_centroid(20, 10, 60, 60, 224, &ux, &uy, 1, 0), 1);
    EXPECT_EQ(ux, 2000);
}

TEST(RingRun, TheThreeRayCases)
{
    struct Case
    {
        std::vector<int> profile;
        int inner, outer;
    };
    for (const Case& c : {
             Case{{10, 20, 30, 40}, 0, 0},           // nothing bright: missed
             Case{{250, 250, 250, 250}, 0, 3},       // all bright: 0 .. n - 1
             Case{{250, 10, 10, 10}, 0, 1},          // first alone: width 1
             Case{{10, 250, 10, 250, 10, 10}, 1, 3}, // the last bright after the first
             Case{{10, 10, 250, 10}, 2, 3},          // none later: to the end
         })
    {
        const RingRun run =
            ring_run_of_profile(c.profile.data(), static_cast<int>(c.profile.size()));
        EXPECT_EQ(run.inner, c.inner);
        EXPECT_EQ(run.outer, c.outer);
    }
}

} // namespace
