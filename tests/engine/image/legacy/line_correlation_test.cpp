// The line correlation tool: its profiles, kernel handling, settings lines
// and measurements on a synthetic edge.

#include "OlderImageFixture.h"

#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/image/legacy/profiles/LVect.h"
#include "engine/image/links/OlderImageLinks.h"

#include <array>

namespace
{

// Runs the corr_ functions over an image in vram, with a Device object supplying four kernel
// offsets and a presence limit of 0. The fixture fills the image, installs the device, calls
// corr_init and loads one c and one C settings line, so a test begins from known settings. A test
// may then change device_.offsets or refill vram before calling corr_line. Settings and measuring
// mode outlast a call, so call order within a test matters.
struct Device : OlderImageServices
{
    std::array<int, 4> offsets{2, -4, 6, 8};
    std::optional<std::array<int, 4>> CurrentDeviceFilterOffsets() override { return offsets; }
    std::optional<int> CurrentDevicePresenceLimit() override { return 0; }
};

class LineCorrelationTest : public OlderImageTest
{
protected:
    void SetUp() override
    {
        OlderImageTest::SetUp();
        Fill(vram, [](int x, int y) { return x * 3 + y; });
        deviceInstalled_ = install_older_image_services(device_);
        corr_init();
        read_corr_params_c("c 0 0 0 115 20 1 5 3 100 4");
        read_corr_params_C("C 2 1 50 17 1 18 21 13 13 0 25 1 100");
    }
    void TearDown() override
    {
        deviceInstalled_.Uninstall();
        OlderImageTest::TearDown();
    }
    Device device_;
    // Declared after device_, so it is destroyed first and the device outlives its installation.
    LinkInstallation<OlderImageServices> deviceInstalled_;
};

TEST_F(LineCorrelationTest, ReversedHorizontalLineRunsFromStartToEnd)
{
    l_vect profile;
    ASSERT_EQ(alloc_l_vect(&profile, kWidth), 0);
    CorrLineInfo info;
    corr_get_line_profile(50, 10, 20, 10, &profile, &info);
    ASSERT_EQ(profile.count, 30);
    // The start point is left out and the end point kept: going from x 50 to x 20 reads x 49 down
    // to 20, which is 30 samples.
    EXPECT_EQ(profile.data[0], 49 * 3 + 10);
    EXPECT_EQ(profile.data[29], 20 * 3 + 10);
    EXPECT_EQ(info.reversed, 1);
    EXPECT_EQ(info.diagonal, 0);
    free_l_vect(&profile);
}

TEST_F(LineCorrelationTest, KernelTapsAndReversal)
{
    l_vect in;
    l_vect out;
    l_vect kernel;
    ASSERT_EQ(alloc_l_vect(&in, 20), 0);
    ASSERT_EQ(alloc_l_vect(&out, 20), 0);
    ASSERT_EQ(alloc_l_vect(&kernel, 4), 0);
    for (int i = 0; i < 20; ++i)
        in.data[i] = i * i;
    in.count = 20;
    kernel.count = 4;
    const int offsets[] = {2, -4, 6, 8};
    std::copy(offsets, offsets + 4, kernel.data);
    for (int i = 0; i < 20; ++i)
        out.data[i] = -1;
    // A tap's sign is its weight and its size the offset, so -4 subtracts in[i + 4]. The largest
    // offset, 8, leaves 20 - 8 = 12 outputs; the -1 fill shows that the rest are zeroed.
    corr_apply_kernel(&in, &out, &kernel);
    EXPECT_EQ(out.count, 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(out.data[i],
                  (in.data[i + 2] - in.data[i + 4] + in.data[i + 6] + in.data[i + 8]) / 4);
    for (int i = 12; i < 20; ++i)
        EXPECT_EQ(out.data[i], 0);

    device_.offsets = {3, 6, 12, 20};
    corr_line(5, 5, 40, 5, 1, 1, 1);
    int k[4];
    get_corr_kernel(k);
    EXPECT_EQ((std::array<int, 4>{k[0], k[1], k[2], k[3]}), (std::array<int, 4>{-3, -2, -4, 6}));
    free_l_vect(&in);
    free_l_vect(&out);
    free_l_vect(&kernel);
}

TEST_F(LineCorrelationTest, MeasurementsAndModes)
{
    EXPECT_EQ(corr_line(1, 2, 710, 510, 1, 1, 0), -1);

    // A step edge: the response peaks at the edge.
    Fill(vram, [](int x, int) { return x < 30 ? 20 : 200; });
    // The first bright sample is 30 - 10 = 20. By the tap rule the response is (200 + 200 - 20 -
    // 20) / 4 = 90 at index 17.
    device_.offsets = {-1, -2, 3, 4};
    const int strength = corr_line(10, 20, 50, 20, 1, 1, 0);
    EXPECT_GT(strength, 0);
    EXPECT_NEAR(corr_peak_position / 100.0, 30 - 10 - 3, 3.0);

    // The histogram kind sets mode 0: the next measurement returns x1.
    EXPECT_EQ(corr_line(10, 10, 20, 20, 2, 1, 0), 20);
    EXPECT_EQ(corr_line(10, 20, 50, 20, 1, 1, 0), 50);
    EXPECT_EQ(corr_last_position, 20);
    corr_reset_mode();
    EXPECT_EQ(corr_line(10, 20, 50, 20, 1, 1, 0), strength);
}

TEST_F(LineCorrelationTest, SettingsLines)
{
    corr_set_smoothing(4);
    int c[CORR_C_FIELDS];
    int C[CORR_CAPITAL_C_FIELDS];
    get_corr_params(c, C);
    EXPECT_EQ(C[1], 3);
    corr_set_smoothing(2);
    get_corr_params(c, C);
    EXPECT_EQ(C[1], 1);
    EXPECT_EQ(read_corr_params_c("c 1 2 3"), 3);
    get_corr_params(c, C);
    EXPECT_EQ(c[2], 3);
    EXPECT_EQ(c[3], 115); // fields not read stay

    char text[256] = {};
    std::FILE* file = fmemopen(text, sizeof text, "w");
    write_corr_params_C(file);
    // Closing flushes the stream, so text is complete only from here on.
    std::fclose(file);
    EXPECT_STREQ(text, "C   2   1  50  17   1  18  21  13  13   0  25   1 100\n");
}

} // namespace
