/*
 * Checks the spot classifier and the body box measurement against images whose geometry is known
 * because the tests draw them. Disc returns a separate image that is passed straight to a
 * classifier, which keeps the centre and polarity of its last Classify call for the getters. The
 * body box code takes its image from global pointers and sizes instead, so BodyBoxTest points
 * those globals at its own buffer for each test and puts the former values back afterwards.
 */
#include "engine/board/legacy/training/SpotClassifier.h"

#include "engine/image/display/ImagePlanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr int kW = 200;
constexpr int kH = 160;

// Rows are stored one after another without padding, so pixel (x, y) lies at y * kW + x. A pixel
// exactly at the radius still belongs to the disc.
std::vector<unsigned char> Disc(int cx, int cy, double radius, unsigned char inside,
                                unsigned char outside)
{
    std::vector<unsigned char> image(static_cast<size_t>(kW * kH), outside);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (std::hypot(x - cx, y - cy) <= radius)
                image[static_cast<size_t>(y * kW + x)] = inside;
    return image;
}

TEST(SpotClassifierTest, BrightAndDarkDiscsGiveTheirRadiusAndPolarity)
{
    for (const auto& [inside, outside, polarity] :
         {std::tuple<int, int, int>{230, 20, 1}, {15, 240, 0}})
    {
        const auto image = Disc(100, 80, 20.0, static_cast<unsigned char>(inside),
                                static_cast<unsigned char>(outside));
        CSpotClassifier classifier(kW, kH);
        // The start (103, 78) lies about 3.6 pixels from the true centre (100, 80), so the centre
        // checks below fail if the classifier merely hands its start point back.
        const int radius = classifier.Classify(image.data(), 103, 78);
        EXPECT_NEAR(radius, 20, 1) << inside;
        EXPECT_EQ(classifier.Polarity(), polarity);
        EXPECT_NEAR(classifier.CentreX(), 100, 1);
        EXPECT_NEAR(classifier.CentreY(), 80, 1);
    }
}

TEST(SpotClassifierTest, UniformAreaGivesRadiusTenAtTheMovedStart)
{
    const std::vector<unsigned char> image(static_cast<size_t>(kW * kH), 90);
    CSpotClassifier classifier(kW, kH);
    EXPECT_EQ(classifier.Classify(image.data(), 1, 1), 10);
    EXPECT_EQ(classifier.CentreX(), 4);
    EXPECT_EQ(classifier.CentreY(), 4);
    EXPECT_EQ(classifier.FitCircle(4, 4), 0);
    // The start (250, 159) is outside the image in x and on its last row in y. Both are pulled
    // back to 4 pixels from the far edge, giving (196, 156).
    classifier.Classify(image.data(), kW + 50, kH - 1);
    EXPECT_EQ(classifier.CentreX(), kW - 4);
    EXPECT_EQ(classifier.CentreY(), kH - 4);
}

TEST(SpotClassifierTest, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(round_half_away(2.5), 3);
    EXPECT_EQ(round_half_away(-2.5), -3);
    EXPECT_EQ(round_half_away(2.49), 2);
}

class BodyBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved_ = {vram, vram2, XS, YS, image_pitch};
        // The pitch equals the width because image_ has no padding between rows.
        XS = image_pitch = kW;
        YS = kH;
    }
    void TearDown() override
    {
        vram = saved_.vram;
        vram2 = saved_.vram2;
        XS = saved_.xs;
        YS = saved_.ys;
        image_pitch = saved_.pitch;
    }
    // A bright rectangle of length x breadth turned by `degrees` about the
    // image centre, on a dark background, as the current image.
    void Body(double length, double breadth, double degrees)
    {
        image_.assign(static_cast<size_t>(kW * kH), 30);
        const double a = degrees * M_PI / 180.0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
            {
                const double dx = x - kW / 2.0, dy = y - kH / 2.0;
                // Turns the pixel's offset back into the body's own axes, u along the length and v
                // across it. At 90 degrees u is dy and v is -dx, so the length runs down the
                // image.
                const double u = dx * std::cos(a) + dy * std::sin(a);
                const double v = -dx * std::sin(a) + dy * std::cos(a);
                if (std::fabs(u) <= length / 2 && std::fabs(v) <= breadth / 2)
                    image_[static_cast<size_t>(y * kW + x)] = 220;
            }
        // Set again at each call, since the buffer belongs to image_ and assign may move it.
        vram = vram2 = image_.data();
    }
    struct Saved
    {
        unsigned char* vram;
        unsigned char* vram2;
        int xs, ys, pitch;
    } saved_{};
    std::vector<unsigned char> image_;
};

TEST_F(BodyBoxTest, SidesOfLyingAndUprightBodiesTurnedAFewDegrees)
{
    const struct
    {
        double length, breadth, degrees;
        int x0, y0, x1, y1;
        int upright;
    } cases[] = {
        {80, 30, 0, 40, 50, 160, 110, 0},  {80, 30, 4, 40, 45, 160, 115, 0},
        {80, 30, -3, 40, 45, 160, 115, 0}, {70, 24, 90, 70, 20, 130, 140, 1},
        {70, 24, 93, 70, 20, 130, 140, 1},
    };
    for (const auto& c : cases)
    {
        Body(c.length, c.breadth, c.degrees);
        int side1 = 0, side2 = 0;
        // The corners go in with the larger one first, so the measurement must accept them in that
        // order. The first side is the length even for an upright body.
        EXPECT_EQ(measure_body_box(c.x1, c.y1, c.x0, c.y0, 0, &side1, &side2), c.upright);
        EXPECT_NEAR(side1, c.length, 1.0) << c.degrees;
        EXPECT_NEAR(side2, c.breadth, 1.0) << c.degrees;
    }
}

} // namespace
