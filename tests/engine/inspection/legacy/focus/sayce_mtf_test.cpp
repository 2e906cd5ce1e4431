// The Sayce-target focus test: bars of known contrast rendered as a
// sinusoid whose period shrinks from bar to bar, the results file, the
// scan line that never starts, the bar that is too long and the choice of
// the bar nearest to the requested resolution.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/focus/SayceMtf.h"
#include "support/console/ConsoleCapture.h"
#include "support/installation/TempDrives.h"
#include "support/installation/WorkingFolder.h"

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr int kHeight = 40;

// The contrast of bar a of the target.
double TargetContrast(int a)
{
    return 0.85 - 0.03 * a;
}

// The resolution (micrometres) the test gives bar a.
double BarResolution(int a)
{
    return 10000.0 * std::log10((10.0 * a + 105.0) / (10.0 * a + 100.0));
}

// One row of the target: bar a is one period of 60 - 2a pixels, bright at
// its start and end, dark in its middle, around 128 with the amplitude of
// its contrast.
std::vector<int> TargetRow(int bars)
{
    std::vector<int> row;
    for (int a = 0; a < bars; ++a)
    {
        const int period = 60 - 2 * a;
        const double amplitude = 128.0 * TargetContrast(a);
        for (int x = 0; x < period; ++x)
            row.push_back(static_cast<int>(
                std::lround(128.0 + amplitude * std::cos(2.0 * kPi * x / period))));
    }
    return row;
}

std::vector<unsigned char> Image(const std::vector<int>& row)
{
    std::vector<unsigned char> image(row.size() * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (std::size_t x = 0; x < row.size(); ++x)
            image[static_cast<std::size_t>(y) * row.size() + x] =
                static_cast<unsigned char>(row[x]);
    return image;
}

std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SayceMtf : public ::testing::Test
{
protected:
    void TearDown() override { scan_context().road.dispatch.geometry.camdata = {}; }

    float Run(const std::vector<int>& row, int barCount, float requested)
    {
        image = Image(row);
        const int width = static_cast<int>(row.size());
        return sayce_mtf(image.data(), width, kHeight, width, barCount, DispatchBox{0, 0, 100, 20},
                         requested, "1:focus");
    }

    kyv::testing::TempDrives drives;
    kyv::testing::WorkingFolder folder{drives.DriveC() / "zqx"};
    kyv::testing::ConsoleCapture console;
    std::vector<unsigned char> image;
};

TEST_F(SayceMtf, TheContrastAtTheRequestedResolutionIsTheTargets)
{
    const std::vector<int> row = TargetRow(20);
    for (int a : {1, 5, 12})
    {
        const float contrast = Run(row, 200, static_cast<float>(BarResolution(a)));
        EXPECT_NEAR(contrast, TargetContrast(a), 0.02 * TargetContrast(a)) << "bar " << a;
    }
    // The profile of the band went into row 0.
    EXPECT_EQ(image[0], static_cast<unsigned char>(row[0]));
    const std::string text = Read("MTF.txt");
    EXPECT_NE(text.find("device name = 1:focus \n\n[MTF data]\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" 5 Px "), std::string::npos) << text;
    EXPECT_NE(text.find("\nFocus MTF  0.5"), std::string::npos) << text; // bar 9: 0.58
}

TEST_F(SayceMtf, BarCountTenWritesOnlyTheHeaderLine)
{
    Run(TargetRow(20), kSayceQuietBarCount, 100.0f);
    const std::string text = Read("MTF.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("device name = 1:focus"), std::string::npos);
}

TEST_F(SayceMtf, AProfileThatNeverStartsIsNoValidScanLine)
{
    EXPECT_EQ(Run(std::vector<int>(120, 200), 200, 100.0f), kSayceNoScanLine);
    bool printed = false;
    for (const std::string& line : console.Lines())
        printed = printed || line.find("Not valid scan line") != std::string::npos;
    EXPECT_TRUE(printed);
    // A dark profile that only falls never starts either.
    std::vector<int> falling;
    for (int x = 0; x < 100; ++x)
        falling.push_back(120 - x);
    EXPECT_EQ(Run(falling, 200, 100.0f), kSayceNoScanLine);
}

TEST_F(SayceMtf, TheNearestBarDecidesBarZeroToo)
{
    const std::vector<int> row = TargetRow(20);
    // Far beyond bar 0's 212 micrometres: bar 0 is nearest.
    const float first = Run(row, 200, 5000.0f);
    EXPECT_NEAR(first, TargetContrast(0), 0.02 * TargetContrast(0));
}

TEST_F(SayceMtf, ABarTwiceAsLongAsTheOneBeforeEndsTheSearch)
{
    // Three bars of 20, then a trough 100 pixels long.
    std::vector<int> row = TargetRow(0);
    for (int a = 0; a < 3; ++a)
        for (int x = 0; x < 20; ++x)
            row.push_back(static_cast<int>(std::lround(128 + 100 * std::cos(2 * kPi * x / 20))));
    for (int x = 0; x < 100; ++x)
        row.push_back(static_cast<int>(std::lround(128 + 100 * std::cos(2 * kPi * x / 100))));
    for (int x = 0; x < 40; ++x)
        row.push_back(static_cast<int>(std::lround(128 + 100 * std::cos(2 * kPi * x / 20))));
    std::string lines;
    const std::vector<SayceBar> bars = find_sayce_bars(row, 200, &lines);
    // The third bar runs through the long trough (46 pixels after 20): it is
    // kept, not printed, and the short bars after it are not searched.
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
    EXPECT_EQ(lines.find(" 2 Px"), std::string::npos) << lines;
}

TEST_F(SayceMtf, TheRawDumpHoldsTheImageWhenTheTypeAsks)
{
    scan_context().road.dispatch.geometry.camdata[2] = 1;
    const std::vector<int> row = TargetRow(20);
    Run(row, 200, 100.0f);
    EXPECT_EQ(std::filesystem::file_size("image.raw"), row.size() * kHeight);
}

} // namespace
