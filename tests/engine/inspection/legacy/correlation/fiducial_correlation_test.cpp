// The fiducial template correlation on synthetic planes: marks of known
// sub-pixel centre painted supersampled with noise, scores against OpenCV's
// normalised correlation, the score cache across searches, the sub-pixel
// fit's holes, the template limits and the search parameter file.

#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/correlation/CorrSubPixel.h"
#include "engine/inspection/legacy/correlation/CorrelationEntries.h"
#include "engine/inspection/legacy/correlation/FiducialCorrelation.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace
{

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kSupersample = 8;

// A plane of the older image geometry, restored after the test.
class PlaneGeometry
{
public:
    PlaneGeometry() : xs_(XS), ys_(YS), pitch_(image_pitch), step_(pixel_step)
    {
        XS = kWidth;
        YS = kHeight;
        image_pitch = kWidth;
        pixel_step = 1;
    }
    ~PlaneGeometry()
    {
        XS = xs_;
        YS = ys_;
        image_pitch = pitch_;
        pixel_step = step_;
    }

private:
    int xs_, ys_, pitch_, step_;
};

// Inside(u, v): whether a board point (pixels from the mark's centre) is on
// the mark.
using Inside = std::function<bool(double u, double v)>;

std::vector<unsigned char> PaintMark(double cx, double cy, const Inside& inside, unsigned seed,
                                     double noise = 4)
{
    std::vector<unsigned char> plane(static_cast<std::size_t>(kWidth) * kHeight);
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0, noise);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            int hits = 0;
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx)
                {
                    const double u = x + (sx + 0.5) / kSupersample - cx;
                    const double v = y + (sy + 0.5) / kSupersample - cy;
                    hits += inside(u, v) ? 1 : 0;
                }
            const double share = static_cast<double>(hits) / (kSupersample * kSupersample);
            const double grey = 60 + 180 * share + gauss(random);
            plane[static_cast<std::size_t>(y) * kWidth + x] =
                static_cast<unsigned char>(std::clamp(std::lround(grey), 0L, 255L));
        }
    return plane;
}

// 1000 r^2 of OpenCV's normalised correlation with the template's corner
// at (x, y).
double OpenCvScore(const std::vector<unsigned char>& plane, const int* templ, int tdx, int tdy,
                   int x, int y)
{
    cv::Mat image(kHeight, kWidth, CV_8U, const_cast<unsigned char*>(plane.data()));
    cv::Mat floatImage;
    image.convertTo(floatImage, CV_32F);
    cv::Mat t(tdy, tdx, CV_32F);
    for (int r = 0; r < tdy; ++r)
        for (int c = 0; c < tdx; ++c)
            t.at<float>(r, c) = static_cast<float>(templ[r * tdx + c]);
    cv::Mat window = floatImage(cv::Rect(x, y, tdx, tdy));
    cv::Mat result;
    cv::matchTemplate(window, t, result, cv::TM_CCOEFF_NORMED);
    const double r = result.at<float>(0, 0);
    return 1000 * r * r;
}

struct MarkCase
{
    const char* name;
    int shape;
    Inside inside;
};

class FiducialCorrelationTest : public ::testing::Test
{
protected:
    PlaneGeometry geometry;
    FiducialCorrelation correlation;

    void UseShape(int shape)
    {
        FidTemplateParms parms;
        parms.do_rct = shape;
        parms.ring_x = parms.fid_x;
        parms.ring_y = parms.fid_y;
        correlation.SetEllipseParms(parms);
        ASSERT_EQ(correlation.WorkingWidth(), 50);
    }
};

TEST_F(FiducialCorrelationTest, MarksOfKnownCentreAreFoundWithinATenthOfAPixelAtOpenCvsScore)
{
    const double r = 14;
    const MarkCase cases[] = {
        {"disc", 0, [r](double u, double v) { return u * u + v * v < r * r; }},
        {"rectangle", 1, [r](double u, double v) { return std::fabs(u) < r && std::fabs(v) < r; }},
        {"diamond", 2, [r](double u, double v) { return std::fabs(u) + std::fabs(v) < r; }},
        {"cross", 4,
         [r](double u, double v)
         { return std::fabs(u) < r && std::fabs(v) < r && (u < 0) == (v < 0); }},
    };
    unsigned seed = 1;
    for (const MarkCase& c : cases)
    {
        UseShape(c.shape);
        for (const auto& [tx, ty] :
             {std::pair{151.37, 118.62}, std::pair{120.5, 101.25}, std::pair{170.81, 130.09}})
        {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(tx) + ", " +
                         std::to_string(ty));
            const auto plane = PaintMark(tx, ty, c.inside, ++seed);
            int cx = 0;
            int cy = 0;
            const int score =
                correlation.GetCurTempFid({plane.data(), kWidth}, 80, 60, 240, 180, &cx, &cy);
            // The templates' shapes span columns and rows [c - half,
            // c + half): the found centre is the painted one on both axes.
            EXPECT_NEAR(cx / 100.0, tx, 0.1);
            EXPECT_NEAR(cy / 100.0, ty, 0.1);
            EXPECT_GT(score, 700);
            const auto [x, y] = correlation.FoundCorner();
            EXPECT_NEAR(correlation.BestScore(),
                        OpenCvScore(plane, correlation.Template(), 50, 50, x, y), 0.5);
        }
    }
}

TEST_F(FiducialCorrelationTest, TwoSearchesInARowGiveEachAlonesResult)
{
    const Inside disc = [](double u, double v) { return u * u + v * v < 14 * 14; };
    const auto first = PaintMark(150.3, 120.7, disc, 11);
    const auto second = PaintMark(153.6, 117.2, disc, 12);
    auto alone = [&](const std::vector<unsigned char>& plane)
    {
        FiducialCorrelation fresh;
        fresh.SetEllipseParms(FidTemplateParms{});
        int cx = 0, cy = 0;
        const int score = fresh.GetCurTempFid({plane.data(), kWidth}, 80, 60, 240, 180, &cx, &cy);
        return std::tuple{score, cx, cy};
    };
    correlation.SetEllipseParms(FidTemplateParms{});
    for (const auto* plane : {&first, &second, &first})
    {
        int cx = 0, cy = 0;
        const int score =
            correlation.GetCurTempFid({plane->data(), kWidth}, 80, 60, 240, 180, &cx, &cy);
        EXPECT_EQ(std::tuple(score, cx, cy), alone(*plane));
    }
}

TEST(CorrSubPixel, ZerosInTheNeighbourhoodAreLeftOutOfTheFit)
{
    // A Gaussian peak at (+0.3, -0.2) steps, with holes where the climb
    // stopped early or a cell lay off the image.
    CorrNeighbourhood hood;
    for (int k = 0; k < kCorrNeighbours; ++k)
    {
        const double dx = kCorrSpiralDx[static_cast<std::size_t>(k)] - 0.3;
        const double dy = kCorrSpiralDy[static_cast<std::size_t>(k)] + 0.2;
        hood.scores[static_cast<std::size_t>(k)] = 990 * std::exp(-(dx * dx + dy * dy) / 8);
    }
    for (int k : {12, 30, 31, 40, 48})
        hood.scores[static_cast<std::size_t>(k)] = 0;
    const CorrSubPixel sub = corr_sub_pixel(hood, 2);
    EXPECT_TRUE(sub.fitted);
    EXPECT_NEAR(sub.dx, 30, 1);
    EXPECT_NEAR(sub.dy, -20, 1);

    // Too few scores for the fit: the three-point interpolation.
    CorrNeighbourhood sparse;
    sparse.scores[0] = 900;
    sparse.scores[1] = 800; // (1, 0)
    sparse.scores[5] = 700; // (-1, 0)
    sparse.scores[3] = 850; // (0, -1)
    const CorrSubPixel fallback = corr_sub_pixel(sparse, 1);
    EXPECT_FALSE(fallback.fitted);
    EXPECT_EQ(fallback.dx, corr_three_point(700, 900, 800));
    EXPECT_EQ(fallback.dy, 0);
}

TEST(CorrSubPixel, ThreePointInterpolationKeepsItsZeroCases)
{
    EXPECT_EQ(corr_three_point(800, 900, 800), 0);
    EXPECT_EQ(corr_three_point(700, 900, 800), 16); // 100 * 200 / 300 - 50, truncated
    EXPECT_EQ(corr_three_point(700, 1000, 800), 0);
    EXPECT_EQ(corr_three_point(0, 900, 800), 0);
    EXPECT_EQ(corr_three_point(900, 900, 900), 0);
}

TEST(FidTemplate, SizesUpTo600By600AreDrawnAndLargerOnesRefused)
{
    std::vector<int> cells(kMaxFidTemplateCells, 7);
    EXPECT_EQ(generate_fid_template(601, 600, 14, 14, 12, 12, 60, 180, 240, cells.data(), 0, 0),
              -1);
    EXPECT_EQ(cells.front(), 7);
    EXPECT_EQ(generate_fid_template(600, 600, 14, 14, 12, 12, 60, 180, 240, cells.data(), 0, 0), 0);
    EXPECT_EQ(cells[300 * 600 + 300], 240);
    EXPECT_EQ(cells.front(), 60);
}

TEST_F(FiducialCorrelationTest, ARefusedTemplateKeepsThePreviousTemplateAndItsSize)
{
    correlation.SetEllipseParms(FidTemplateParms{});
    FidTemplateParms large;
    large.tdx = 601;
    large.tdy = 600;
    correlation.SetEllipseParms(large);
    EXPECT_EQ(correlation.WorkingWidth(), 50);
    EXPECT_EQ(correlation.WorkingHeight(), 50);
}

TEST(FidTemplate, QuadrantCrossAndDontCareCore)
{
    constexpr int side = 40;
    std::vector<int> cells(side * side);
    ASSERT_EQ(generate_fid_template(side, side, 10, 10, 10, 10, 0, 100, 200, cells.data(), 0, 4),
              0);
    auto at = [&](int x, int y) { return cells[static_cast<std::size_t>(y * side + x)]; };
    // Upper-left and lower-right bright, the other two quadrants dark, no ring.
    EXPECT_GT(at(15, 15), 150);
    EXPECT_GT(at(25, 25), 150);
    EXPECT_LT(at(25, 15), 50);
    EXPECT_LT(at(15, 25), 50);

    ASSERT_EQ(generate_fid_template(side, side, 12, 12, 12, 12, 0, 100, 200, cells.data(), 3, 0),
              0);
    EXPECT_EQ(at(20, 20), -1);
    EXPECT_EQ(at(18, 18), -1);
    EXPECT_GT(at(20, 12), 150);
}

TEST_F(FiducialCorrelationTest, ScaledAndPaddedTemplatesSetTheWorkingSize)
{
    ASSERT_EQ(correlation.GenerateScaled(10, 5, 60, 180, 240, 0, 0), 0);
    EXPECT_EQ(std::pair(correlation.WorkingWidth(), correlation.WorkingHeight()),
              std::pair(28, 14));
    ASSERT_EQ(correlation.GeneratePadded(10, 12, 60, 180, 240, 1, 0), 0);
    EXPECT_EQ(std::pair(correlation.WorkingWidth(), correlation.WorkingHeight()),
              std::pair(28, 32));
    EXPECT_EQ(correlation.Template()[16 * 28 + 14], 240);
    EXPECT_EQ(correlation.GeneratePadded(400, 400, 60, 180, 240, 1, 0), -1);
    EXPECT_EQ(correlation.WorkingWidth(), 28);
}

TEST_F(FiducialCorrelationTest, AComponentsEllipseLeavesTheFiducialTemplate)
{
    FidTemplateParms parms;
    parms.do_rct = 1;
    set_ellipse_parms(parms);
    const FiducialCorrelation before = scan_correlation();
    const auto plane = PaintMark(
        150, 120, [](double u, double v) { return u * u / 400 + v * v / 100 < 1; }, 5);
    int cx = 0, cy = 0;
    ASSERT_EQ(find_ellipse_centre(100, 80, 200, 160, 0, &cx, &cy, 20, 10, plane.data()), 0);
    EXPECT_NEAR(cx, 150, 2);
    EXPECT_NEAR(cy, 120, 2);
    const FiducialCorrelation& after = scan_correlation();
    EXPECT_EQ(after.WorkingWidth(), before.WorkingWidth());
    EXPECT_EQ(after.WorkingHeight(), before.WorkingHeight());
    EXPECT_TRUE(std::equal(before.Template(),
                           before.Template() + before.WorkingWidth() * before.WorkingHeight(),
                           after.Template()));
}

TEST_F(FiducialCorrelationTest, ABoxSmallerThanTheTemplateScoresNothing)
{
    const auto plane = PaintMark(
        150, 120, [](double u, double v) { return u * u + v * v < 196; }, 3);
    correlation.SetEllipseParms(FidTemplateParms{});
    int cx = 0, cy = 0;
    EXPECT_EQ(correlation.GetCurTempFid({plane.data(), kWidth}, 130, 100, 170, 140, &cx, &cy), 0);
}

TEST_F(FiducialCorrelationTest, LargeFiducialMethodsUseTheBoxLocator)
{
    const auto plane = PaintMark(
        150, 120, [](double u, double v) { return std::abs(u) < 14 && std::abs(v) < 14; }, 4);
    FidTemplateParms parms;
    parms.do_rct = 12; // background 60 below the mark's 240: a bright mark
    correlation.SetEllipseParms(parms);
    int cx = 0, cy = 0;
    EXPECT_GT(correlation.GetCurTempFid({plane.data(), kWidth}, 80, 60, 240, 180, &cx, &cy), 500);
    EXPECT_NEAR(cx, 15000, 150);
    EXPECT_NEAR(cy, 12000, 150);
}

class CorrParmsFile : public ::testing::Test
{
protected:
    // The tests run in parallel processes whose fixtures can share an
    // address (the sanitizer's allocator is deterministic): the process id
    // keeps their folders apart.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("corr2d_" + std::to_string(::getpid()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::path file = folder / "corr2d.prm";
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
};

TEST_F(CorrParmsFile, TheWordsAreSkippedAndTheOrderIsFixed)
{
    for (const char* text :
         {"P trigger 100 jump_x 2 jump_y 2 leap_x 4 leap_y 4\n", "P a 100 b 2 c 2 d 4 e 4\n"})
    {
        Write(text);
        CorrSearchParms parms{1, 1, 1, 1, 1};
        ASSERT_EQ(load_corr_search_parms(parms, file), 0) << text;
        EXPECT_EQ(parms.trigger, 100);
        EXPECT_EQ(parms.jump_x, 2);
        EXPECT_EQ(parms.jump_y, 2);
        EXPECT_EQ(parms.leap_x, 4);
        EXPECT_EQ(parms.leap_y, 4);
    }
}

TEST_F(CorrParmsFile, BadFilesLeaveTheValuesAndGoodOnesRoundTrip)
{
    const CorrSearchParms start{100, 3, 3, 3, 3};
    for (const std::string& text :
         {std::string("P trigger 100 jump_x 2\n"), std::string("Q trigger 1 a 2 b 3 c 4 d 5\n"),
          std::string("P trigger -1 a 2 b 3 c 4 d 5\n"), std::string("P t 1 a 2 b x c 4 d 5\n"),
          std::string("P t 99999999999 a 2 b 3 c 4 d 5\n"),
          "P t 1 " + std::string(600, 'w') + " 2 b 3 c 4 d 5\n"})
    {
        Write(text);
        CorrSearchParms parms = start;
        EXPECT_EQ(load_corr_search_parms(parms, file), -1) << text;
        EXPECT_EQ(parms.jump_x, 3);
    }
    std::filesystem::remove(file);
    CorrSearchParms parms = start;
    EXPECT_EQ(load_corr_search_parms(parms, file), -1);

    const CorrSearchParms saved{250, 1, 2, 5, 6};
    ASSERT_EQ(save_corr_search_parms(saved, file), 0);
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "P trigger 250 jump_x   1 jump_y   2 leap_x   5 leap_y   6");
    ASSERT_EQ(load_corr_search_parms(parms, file), 0);
    EXPECT_EQ(parms.leap_y, 6);
    EXPECT_EQ(save_corr_search_parms(saved, folder / "missing" / "corr2d.prm"), -1);
}

} // namespace
