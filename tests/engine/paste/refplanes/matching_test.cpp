// The fiducial grey statistics and the vendor match: slots per fiducial,
// the region clipped to the image, rounding, the cosine against an
// independent oracle, ties, identical statistics and the match log.

#include "RefPlaneFixture.h"

#include "engine/paste/refplanes/FiducialGreyStatistics.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace
{

// An image of `width` by `height` in grey `background`, with the rectangle
// [x0, x1) x [y0, y1) in grey `inside`.
std::vector<unsigned char> Image(int width, int height, int background, int x0, int y0, int x1,
                                 int y1, int inside)
{
    // Rows are stored one after another without padding, so pixel (x, y) is at y * width + x. The
    // cast comes before the multiplication so that the product is formed in size_t and not in int.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height,
                                      static_cast<unsigned char>(background));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] = static_cast<unsigned char>(inside);
    return pixels;
}

// Measures fiducial `fid` centred in a 600 by 600 image: the left half
// `left`, the right half `right`.
void Measure(int fid, int left, int right)
{
    // The measured region is 500 by 500 around the centre, so it covers x from 50 to 550 and the
    // edge at 300 splits it into equal halves.
    const auto pixels = Image(600, 600, left, 300, 0, 600, 600, right);
    const int x = 30000;
    const int y = 30000;
    accumulate_fiducial_grey_statistics(pixels.data(), 600, 600, 600, &x, &y, fid);
}

// Formats statistics as the oracle's argument: the five values of a slot are joined by commas and
// slots by slashes, so one board or vendor is one word without spaces.
std::string Slots(const std::vector<std::array<double, 5>>& slots)
{
    std::ostringstream out;
    // 17 significant digits let a double survive the trip through text unchanged, which the tight
    // score comparison depends on.
    out.precision(17);
    for (std::size_t s = 0; s < slots.size(); ++s)
    {
        out << (s ? "/" : "");
        for (int k = 0; k < 5; ++k)
            out << (k ? "," : "") << slots[s][static_cast<std::size_t>(k)];
    }
    return out.str();
}

// Runs the Python script with the board's slots first and then one argument per vendor, and
// returns its output lines without their newlines. If the pipe cannot be opened the result is
// empty, which the caller's size check catches.
std::vector<std::string> Oracle(const std::string& arguments)
{
    std::vector<std::string> scores;
    FILE* pipe = popen(("python3 '" REFPLANE_ORACLE "' " + arguments).c_str(), "r");
    if (pipe == nullptr)
        return scores;
    char line[128];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
        scores.emplace_back(line, std::strcspn(line, "\n"));
    pclose(pipe);
    return scores;
}

class VendorMatch : public RefPlaneFixture, public ::testing::Test
{
protected:
    // The statistics are global to the process, so a fiducial measured by an earlier test would
    // otherwise count in this one.
    void SetUp() override { reset_fiducial_grey_statistics(); }

    std::string Log() const
    {
        return kyv::testing::TempDrives::ReadFile(Native("c:\\zqx\\log\\Referenceplane.log"));
    }
};

TEST_F(VendorMatch, FiducialsFillTheirSlotsAndRaiseTheCount)
{
    struct Case
    {
        std::vector<int> fiducials;
        int count;
    };
    // The count is the highest filled slot plus one, not the number of fiducials. Fiducial 1 fills
    // slot 0, 3 fills slot 1 and 2 fills slot 2, so {1, 2} gives 3 although slot 1 was never
    // measured. Numbers outside 1 to 3 are ignored.
    for (const Case& c : {Case{{1}, 1}, Case{{1, 3}, 2}, Case{{1, 2}, 3}, Case{{0, 4, -1}, 0}})
    {
        reset_fiducial_grey_statistics();
        for (const int fid : c.fiducials)
            Measure(fid, 40 + fid * 10, 200);
        EXPECT_EQ(get_fiducial_grey_count(), c.count);
    }
    reset_fiducial_grey_statistics();
    Measure(1, 60, 60);
    Measure(2, 80, 80);
    Measure(3, 100, 100);
    // Different greys show the slot order: slot 1 holds fiducial 3 (100) and slot 2 holds fiducial
    // 2 (80). A slot outside 0 to 2 answers -1.
    EXPECT_EQ(get_fiducial_mean_grey(0), 60);
    EXPECT_EQ(get_fiducial_mean_grey(1), 100);
    EXPECT_EQ(get_fiducial_median_grey(2), 80);
    EXPECT_EQ(get_fiducial_mean_grey(3), -1);
    EXPECT_DOUBLE_EQ(get_fiducial_grey_std_dev(-1), -1.0);
}

TEST_F(VendorMatch, TheRegionIsClippedToTheImage)
{
    // (123456, 7890) gives the region from (984, -172), 500 by 500: inside
    // the image only x >= 984 and y < 328 count.
    const auto pixels = Image(1100, 400, 200, 984, 0, 1100, 328, 90);
    // Positions are in hundredths of a pixel: 123456 is pixel 1234, less half the region (250)
    // gives 984, and 7890 is pixel 78, which gives -172.
    const int x = 123456;
    const int y = 7890;
    accumulate_fiducial_grey_statistics(pixels.data(), 1100, 400, 1100, &x, &y, 1);
    EXPECT_EQ(get_fiducial_mean_grey(0), 90);
    EXPECT_EQ(get_fiducial_median_grey(0), 90);
    EXPECT_NEAR(get_fiducial_grey_std_dev(0), 0.0, 0.01);
}

TEST_F(VendorMatch, TheBestVendorAgreesWithTheCosineOracle)
{
    // Fiducials 1 and 3 fill slots 0 and 1 without a gap, so two slots per vendor are enough
    // below.
    Measure(1, 60, 180);
    Measure(3, 90, 140);
    ASSERT_EQ(get_fiducial_grey_count(), 2);
    std::vector<std::array<double, 5>> board;
    for (int s = 0; s < 2; ++s)
        board.push_back({double(get_fiducial_mean_grey(s)), double(get_fiducial_median_grey(s)),
                         get_fiducial_grey_kurtosis(s), get_fiducial_grey_skewness(s),
                         get_fiducial_grey_std_dev(s)});
    // The middle vendor is the board's own statistics moved by a few greys, while the other two
    // are far from it, so the winner is clear.
    const std::vector<VendorStatistics> vendors{
        {{{200, 210, 3.9, -1.7, 20.5}, {30, 35, 1.2, 0.4, 80.9}}},
        {{{board[0][0] + 3, board[0][1] - 2, board[0][2], board[0][3], board[0][4] + 4},
          {board[1][0], board[1][1] + 5, board[1][2], board[1][3], board[1][4]}}},
        {{{10, 250, 7.0, 2.0, 1.0}, {250, 10, -3.0, 0.0, 90.0}}},
    };
    std::string arguments = Slots(board);
    for (std::size_t v = 0; v < vendors.size(); ++v)
    {
        // The names v0, v1 and v2 sort in the order they are written, so the manager's vendor
        // numbers match the oracle's output lines.
        WriteRef("v" + std::to_string(v), {}, vendors[v]);
        std::vector<std::array<double, 5>> slots;
        for (int s = 0; s < 2; ++s)
            slots.push_back({vendors[v].values[s][0], vendors[v].values[s][1],
                             vendors[v].values[s][2], vendors[v].values[s][3],
                             vendors[v].values[s][4]});
        arguments += " " + Slots(slots);
    }
    ASSERT_TRUE(manager_.LoadForBoard(kBoard));
    const std::vector<std::string> expected = Oracle(arguments);
    ASSERT_EQ(expected.size(), 3u);
    std::size_t best = 0;
    // The strict comparison keeps the first of equal scores, the same rule the manager follows.
    for (std::size_t v = 1; v < 3; ++v)
        if (std::stod(expected[v]) > std::stod(expected[best]))
            best = v;
    // Checks the test data itself: if the oracle preferred another vendor, the expected number 1
    // below would be wrong.
    EXPECT_EQ(best, 1u);
    EXPECT_EQ(manager_.FindBestMatchVendor(), 1);
    EXPECT_NEAR(manager_.GetBestScore(), std::stod(expected[1]), 1e-9);
    // A match uses up the board's statistics, so another match needs the fiducials measured again.
    EXPECT_EQ(get_fiducial_grey_count(), 0);
    EXPECT_NE(Log().find("Best Match Vendor: v1 Score: "), std::string::npos);
    EXPECT_NE(Log().find("BoardName: c:\\zqx\\cad\\board\n"), std::string::npos);
}

TEST_F(VendorMatch, TiesIdenticalStatisticsTruncatedSkewnessAndNoVendors)
{
    // No board is loaded yet, so there are no vendors: the result is still 0, and the log has the
    // end-of-list name with score 0.
    EXPECT_EQ(manager_.FindBestMatchVendor(), 0);
    EXPECT_NE(Log().find("Best Match Vendor: NO MORE VENDORS Score: 0\n"), std::string::npos);

    Measure(1, 90, 160);
    VendorStatistics same{{{double(get_fiducial_mean_grey(0)), double(get_fiducial_median_grey(0)),
                            get_fiducial_grey_kurtosis(0), get_fiducial_grey_skewness(0),
                            get_fiducial_grey_std_dev(0)}}};
    WriteRef("a", {}, same);
    WriteRef("b", {}, same);
    VendorStatistics skewed = same;
    // The manager gives this back as 0, since the fraction is cut off and not rounded to -1.
    skewed.values[0][3] = -0.75;
    WriteRef("c", {}, skewed);
    ASSERT_TRUE(manager_.LoadForBoard(kBoard));
    EXPECT_EQ(manager_.GetVendorSkewness(2, 0), 0.0);
    // The first of equal scores wins; the vendor's reals are whole numbers
    // to the match, so the board's own statistics score 100 but for them.
    EXPECT_EQ(manager_.FindBestMatchVendor(), 0);
    EXPECT_NEAR(manager_.GetBestScore(), 100.0, 0.01);
}

} // namespace
