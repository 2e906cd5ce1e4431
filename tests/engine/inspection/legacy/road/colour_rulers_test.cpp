// The colour rulers: the plain rulers unless the machine inspects in colour
// with a colour profile mode, then the planes' profiles combined by the
// mode; the line profiles measure on them.

#include "RoadFixture.h"

#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/inspection/legacy/algorithms/ColourRulers.h"
#include "engine/inspection/legacy/algorithms/LineProfiles.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include <optional>

namespace
{

// Three planes' profiles: red rising 100 + i, green 50, blue 10, except a
// red window of 10 from sample 30 at 250.
struct PlaneProfiles final : OlderClassifierLink
{
    int calls = 0;
    bool ProfilesOfImages(bool, int, int, int n, int* first, int* second, int* third, int,
                          int) override
    {
        ++calls;
        for (int i = 0; i < n; ++i)
        {
            first[i] = i >= 30 && i < 40 ? 250 : 100 + i % 100;
            second[i] = 50;
            third[i] = 10;
        }
        return true;
    }
};

// A colour conversion whose hue is the red value and saturation the green.
struct RedIsHue final : OlderImageServices
{
    bool RgbToHsl(const int* red, const int* green, const int*, int* hue, int* saturation,
                  int* lightness, int n) override
    {
        for (int i = 0; i < n; ++i)
        {
            hue[i] = red[i];
            saturation[i] = green[i] == 50 && i == 3 ? 200 : green[i];
            lightness[i] = 0;
        }
        return true;
    }
};

} // namespace

class ColourRulers : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        savedColour_ = do_colour;
        do_colour = 1;
    }
    void TearDown() override
    {
        do_colour = savedColour_;
        current_colour_main_mode_h = 0;
        RoadFixture::TearDown();
    }
    std::vector<int> Ruler(int n = 8)
    {
        std::vector<int> out(static_cast<std::size_t>(n), -1);
        get_h_ruler_colour(10, 20, n, out.data(), 1, 1, 3);
        return out;
    }
    int savedColour_ = 0;
};

TEST_F(ColourRulers, ModesCombineThePlanes)
{
    PlaneProfiles planes;
    const auto installed = install_older_classifier_link(planes);
    struct Case
    {
        int mode, first, second; // out[0], out[1]
    };
    for (const Case c : {Case{10, 50, 51}, Case{11, 90, 91}, Case{12, -50, -51}, Case{13, 40, 40},
                         Case{14, -90, -91}, Case{15, -40, -40}, Case{8, 53, 53}, Case{16, 53, 53}})
    {
        current_colour_main_mode_h = c.mode;
        const std::vector<int> out = Ruler();
        EXPECT_EQ(out[0], c.first) << "mode " << c.mode;
        EXPECT_EQ(out[1], c.second) << "mode " << c.mode;
    }
    // The longest profile is 2048 samples.
    current_colour_main_mode_h = 10;
    std::vector<int> longOne(3000, -1);
    EXPECT_EQ(get_v_ruler_colour_unclipped(10, 20, 3000, longOne.data(), 1, 1, 3),
              kColourRulerMaximum);
    EXPECT_EQ(longOne[kColourRulerMaximum - 1], 100 + (kColourRulerMaximum - 1) % 100 - 50);
    EXPECT_EQ(longOne[kColourRulerMaximum], -1);
}

TEST_F(ColourRulers, HueAndSaturationComeFromTheColourConversion)
{
    PlaneProfiles planes;
    const auto installedPlanes = install_older_classifier_link(planes);
    current_colour_main_mode_h = 6;
    // Without the conversion the ruler reads the current image alone.
    EXPECT_EQ(Ruler()[0], 40);
    RedIsHue conversion;
    const auto installedConversion = install_older_image_services(conversion);
    EXPECT_EQ(Ruler()[2], 102);
    current_colour_main_mode_h = 7;
    EXPECT_EQ(Ruler()[2], 50);
    current_colour_main_mode_h = 9; // a saturation of 200 or more reads 50
    const std::vector<int> out = Ruler();
    EXPECT_EQ(out[2], 102);
    EXPECT_EQ(out[3], 50);
}

TEST_F(ColourRulers, PlainRulersOutsideColourModesOrWithoutThePlanes)
{
    for (int x = 0; x < kW; ++x)
        Fill(x, 0, x + 1, kH, static_cast<unsigned char>(x));
    std::vector<int> plain(8);
    get_h_ruler(10, 20, 8, plain.data(), 1, 1, 3);
    current_colour_main_mode_h = 10; // no planes' profiles installed
    EXPECT_EQ(Ruler(), plain);
    PlaneProfiles planes;
    const auto installed = install_older_classifier_link(planes);
    current_colour_main_mode_h = 5;
    EXPECT_EQ(Ruler(), plain);
    current_colour_main_mode_h = 10;
    do_colour = 0;
    EXPECT_EQ(Ruler(), plain);
    EXPECT_EQ(planes.calls, 0);
}

TEST_F(ColourRulers, LineProfilesMeasureOnTheColourProfile)
{
    // The grey image is flat; only the red plane's window (30..39) stands out.
    PlaneProfiles planes;
    const auto installed = install_older_classifier_link(planes);
    current_colour_main_mode_h = 10;
    // Without subpixel: 50 (n - d - 2 l) with n 100, d 10 and l 30.
    EXPECT_EQ(measure_h_line_profile(10, 50, 110, 10, 0, 1, 0), 50 * (100 - 10 - 60));
    EXPECT_EQ(measure_v_line_profile(60, 0, 80, 10, 0, 1, 0), 50 * (80 - 10 - 60));
}
