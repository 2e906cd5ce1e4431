// coor_no against OpenCV's normalised correlation coefficient: 1000 x r^2 on
// the same data, also with "don't care" template values and sampling steps.

#include "OlderImageFixture.h"

#include "engine/image/legacy/analysis/TemplateCorrelation.h"

#include <opencv2/imgproc.hpp>

#include <random>
#include <vector>

namespace
{

// Gives the first image plane random grey values after the base fixture has set up the planes. The
// seed is fixed, so every run compares the same pixels.
class CorrelationTest : public OlderImageTest
{
protected:
    void SetUp() override
    {
        OlderImageTest::SetUp();
        std::mt19937 random(7);
        std::uniform_int_distribution<int> grey(0, 255);
        Fill(vram, [&](int, int) { return grey(random); });
    }

    // r of OpenCV over the template cells sampled (value != -1) and the
    // image pixels they meet.
    double OpenCvR(const std::vector<int>& templ, int w, int h, int x, int y, int cs, int rs)
    {
        // The sampled cells are laid out as one row of values, with the pixels under them in the
        // same order. Image and template then have equal size, so OpenCV returns a single
        // coefficient, and skipped cells need no mask.
        std::vector<float> t;
        std::vector<float> v;
        for (int r = 0; r < h; r += rs)
            for (int c = 0; c < w; c += cs)
                if (templ[static_cast<std::size_t>(r * w + c)] != -1)
                {
                    t.push_back(static_cast<float>(templ[static_cast<std::size_t>(r * w + c)]));
                    v.push_back(At(vram, x + c, y + r));
                }
        cv::Mat result;
        cv::matchTemplate(cv::Mat(1, static_cast<int>(v.size()), CV_32F, v.data()),
                          cv::Mat(1, static_cast<int>(t.size()), CV_32F, t.data()), result,
                          cv::TM_CCOEFF_NORMED);
        return result.at<float>(0, 0);
    }
};

TEST_F(CorrelationTest, EqualsThousandTimesSquaredCoefficient)
{
    const int w = 12;
    const int h = 9;
    // Wraps the plane without copying it. The pitch of 72 is passed as the row step, so OpenCV
    // skips the 8 padding bytes after each 64 visible pixels.
    cv::Mat image(kHeight, kWidth, CV_8U, vram, kPitch);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> noise(-40, 40);
    // The template is the patch at (20, 10) with noise of up to 40 either way, so the score there
    // is high without being perfect. The other windows give scores for unrelated pixels.
    std::vector<int> templ(static_cast<std::size_t>(w * h));
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            templ[static_cast<std::size_t>(r * w + c)] =
                std::clamp(At(vram, 20 + c, 10 + r) + noise(random), 0, 255);
    // OpenCV wants image and template of the same type. The values were clamped to 0..255, so the
    // conversion to bytes loses nothing.
    cv::Mat templMat(h, w, CV_32S, templ.data());
    cv::Mat templ8;
    templMat.convertTo(templ8, CV_8U);
    cv::Mat scores;
    cv::matchTemplate(image, templ8, scores, cv::TM_CCOEFF_NORMED);

    // The statistics have to be taken before scoring: coor_no is not given them and relies on this
    // call having been made for the same template, size and steps.
    template_stats(templ.data(), w, h, 1, 1);
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{20, 10}, {0, 0}, {33, 27}, {kWidth - w, kHeight - h}})
    {
        // OpenCV addresses a matrix by row and then column, so y comes first.
        const double r = scores.at<float>(y, x);
        const double ours = coor_no(vram, x, y, kPitch, templ.data(), w, h, 1, 1);
        // The tolerance is relative, one part in a thousand, but never below 0.001, because
        // OpenCV's scores are only floats.
        EXPECT_NEAR(ours, 1000.0 * r * r, 1e-3 * std::max(1.0, ours)) << x << "," << y;
    }
}

TEST_F(CorrelationTest, DontCareValuesAndStepsSampleTheSameCells)
{
    const int w = 10;
    const int h = 8;
    std::vector<int> templ(static_cast<std::size_t>(w * h));
    // Every seventh cell, beginning with the fourth, is "don't care". The others are spread over
    // the byte range: cell 7 gets 259 % 256 = 3.
    for (int i = 0; i < w * h; ++i)
        templ[static_cast<std::size_t>(i)] = i % 7 == 3 ? -1 : (i * 37) % 256;
    for (const auto& [cs, rs] : std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {3, 2}})
    {
        // Taken again for each pair of steps, since the sums depend on which cells are sampled.
        // Steps 2 and 3 visit columns 0, 2, 4, 6, 8 and rows 0, 3, 6, which is 15 cells less the
        // "don't care" ones.
        template_stats(templ.data(), w, h, cs, rs);
        const double r = OpenCvR(templ, w, h, 5, 7, cs, rs);
        EXPECT_NEAR(coor_no(vram, 5, 7, kPitch, templ.data(), w, h, cs, rs), 1000.0 * r * r, 1e-2)
            << cs << " " << rs;
    }
}

TEST_F(CorrelationTest, PerfectMatchesAndWindowsOffTheImage)
{
    const int w = 6;
    const int h = 5;
    std::vector<int> same(static_cast<std::size_t>(w * h));
    std::vector<int> negative(same.size());
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
        {
            same[static_cast<std::size_t>(r * w + c)] = At(vram, 3 + c, 4 + r);
            negative[static_cast<std::size_t>(r * w + c)] = 255 - At(vram, 3 + c, 4 + r);
        }
    template_stats(same.data(), w, h, 1, 1);
    EXPECT_NEAR(coor_no(vram, 3, 4, kPitch, same.data(), w, h, 1, 1), 1000.0, 1e-6);
    // The inverted patch has a coefficient of -1, and squaring it gives 1000 again: the score does
    // not tell a match from its negative.
    template_stats(negative.data(), w, h, 1, 1);
    EXPECT_NEAR(coor_no(vram, 3, 4, kPitch, negative.data(), w, h, 1, 1), 1000.0, 1e-6);
    // The window would end at column 59 + 6 = 65, one past the width of 64. That column still lies
    // within the padded row, so the 0 must come from the check against the image width and not
    // from the pitch.
    EXPECT_EQ(coor_no(vram, kWidth - w + 1, 0, kPitch, same.data(), w, h, 1, 1), 0.0);
    EXPECT_EQ(coor_no(vram, -1, 0, kPitch, same.data(), w, h, 1, 1), 0.0);
}

} // namespace
