// CProfileAnalyser: edges, band contrast, templates and lead combs on
// profiles with known answers; the correlation score against OpenCV's
// normalised correlation (100 r^2) over one-row images; the coarse-to-fine
// search against the full one.

#include <gtest/gtest.h>

#include "engine/image/legacy/profiles/ProfileAnalyser.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{

CProfile FromValues(const std::vector<double>& values)
{
    CProfile p;
    p.SetFromDoubles(values.data(), static_cast<int>(values.size()));
    return p;
}

std::vector<double> Samples(const CProfile& p)
{
    return std::vector<double>(p.Samples(), p.Samples() + p.Size());
}

TEST(ProfileAnalyser, EdgesByPolarity)
{
    std::vector<double> step(100, 10);
    std::fill(step.begin() + 50, step.end(), 200);
    const CProfile profile = FromValues(step);
    CProfileAnalyser analyser(&profile);
    EXPECT_DOUBLE_EQ(analyser.FindNextEdge(CProfileAnalyser::Rising, 0, 0), 49.5);
    ASSERT_EQ(analyser.EdgeStrengths().size(), 1u);
    EXPECT_DOUBLE_EQ(analyser.EdgeStrengths()[0], 190); // threshold trunc(190 / 4) = 47
    EXPECT_DOUBLE_EQ(analyser.FindNextEdge(CProfileAnalyser::Either, -5, 0), 49.5);
    EXPECT_EQ(analyser.FindNextEdge(CProfileAnalyser::Falling, 0, 0), -1);
    EXPECT_TRUE(analyser.EdgePositions().empty()); // emptied by the analysis that found none
    EXPECT_EQ(analyser.FindNextEdge(3, 0, 0), -1);
    EXPECT_EQ(analyser.FindNextEdge(CProfileAnalyser::Rising, 51, 0), -1);  // after the edge
    EXPECT_EQ(analyser.FindNextEdge(CProfileAnalyser::Rising, 0, 191), -1); // too weak

    const CProfile reversed = CProfile().Assign(profile).Reverse();
    analyser.SetProfile(&reversed);
    EXPECT_DOUBLE_EQ(analyser.FindNextEdge(CProfileAnalyser::Falling, 0, 0), 49.5);
    CProfileAnalyser none(nullptr);
    EXPECT_EQ(none.FindNextEdge(CProfileAnalyser::Rising, 0, 0), -1);
}

TEST(ProfileAnalyser, BandContrastAndItsRefusals)
{
    std::vector<double> flat(80, 200);
    std::fill(flat.begin() + 27, flat.begin() + 31, 50);
    const CProfile profile = FromValues(flat);
    CProfileAnalyser analyser(&profile);
    EXPECT_DOUBLE_EQ(analyser.BandContrast(4, 3, 0, profile.Size() - 1, true), 1000);
    ASSERT_EQ(analyser.MatchPositions().size(), 1u);
    EXPECT_DOUBLE_EQ(analyser.FirstPeak(), 28.5); // window start 24, centre of 10 samples
    // The reference: every placement's sums, directly.
    const CProfile& scores = analyser.ScoreProfile();
    ASSERT_EQ(scores.Size(), 80 - 10 + 1);
    for (int j = 0; j < scores.Size(); ++j)
    {
        double sides = 0, centre = 0;
        for (int i = 0; i < 3; ++i)
            sides += flat[j + i] + flat[j + 7 + i];
        for (int i = 0; i < 4; ++i)
            centre += flat[j + 3 + i];
        ASSERT_DOUBLE_EQ(scores.At(j), sides - centre) << j;
    }
    // Bright centre: best where a side band takes part of the dip.
    EXPECT_DOUBLE_EQ(analyser.BandContrast(4, 3, 0, 79, false), 50);
    EXPECT_DOUBLE_EQ(analyser.BandContrast(4, 0, 0, 79, true), -200); // no sides

    // Refusals leave the results of the last analysis alone.
    analyser.BandContrast(4, 3, 0, 79, true);
    EXPECT_EQ(analyser.BandContrast(40, 20, 0, 79, true), -1); // window of 80 samples
    EXPECT_EQ(analyser.BandContrast(-2, 3, 0, 79, true), -1);
    EXPECT_DOUBLE_EQ(analyser.FirstPeak(), 28.5);
    // A negative side band counts as none, and no window reaches past `end`.
    EXPECT_DOUBLE_EQ(analyser.BandContrast(4, -3, 0, 79, true), -200);
    EXPECT_EQ(analyser.ScoreProfile().Size(), 80 - 4 + 1);
    // No placement inside the range: the empty maximum, recorded.
    EXPECT_EQ(analyser.BandContrast(4, 3, 70, 75, true), -3.4028234663852886e38);
    EXPECT_EQ(analyser.MatchPositions().size(), 1u);
}

TEST(ProfileAnalyser, TemplatesOfEachKind)
{
    CProfile none;
    CProfileAnalyser analyser(&none);
    EXPECT_EQ(Samples(*analyser.MakeTemplate(5, 3, CProfileAnalyser::Ramp, false)),
              (std::vector<double>{0, 63.75, 127.5, 191.25, 255}));
    EXPECT_EQ(Samples(*analyser.MakeTemplate(10, 5, CProfileAnalyser::Tent, false)),
              (std::vector<double>{0, 0, 0, 85, 170, 255, 170, 85, 0, 0, 0}));
    EXPECT_EQ(Samples(*analyser.MakeTemplate(3, 0, CProfileAnalyser::Step, true)),
              (std::vector<double>{255, 255, 255, 0, 0, 0})); // L <= 3 becomes 6
    EXPECT_EQ(Samples(*analyser.MakeTemplate(7, 2, CProfileAnalyser::Step, false)),
              (std::vector<double>{0, 0, 0, 0, 255, 255, 255, 255})); // odd L + 1
    EXPECT_EQ(Samples(*analyser.MakeTemplate(4, 0, CProfileAnalyser::Band, false)),
              (std::vector<double>{0, 255, 255, 255, 0})); // w 3, odd L - w: L + 1
    EXPECT_EQ(Samples(*analyser.MakeTemplate(8, 4, 9, true)),
              (std::vector<double>{255, 255, 0, 0, 0, 0, 255, 255})); // other kinds: a band
    EXPECT_EQ(Samples(*analyser.MakeTemplate(8, 4, CProfileAnalyser::Tent, false)),
              (std::vector<double>{0, 0, 127.5, 255, 255, 127.5, 0, 0})); // even width
    const CProfile& smooth = *analyser.MakeTemplate(12, 4, CProfileAnalyser::SmoothBand, false);
    EXPECT_EQ(smooth.Size(), 12);
    EXPECT_GT(smooth.At(6), smooth.At(1));
    EXPECT_LT(smooth.At(6), 255);
    EXPECT_EQ(analyser.MakeTemplate(1 << 30, 1 << 30, CProfileAnalyser::Band, false)->Size(), 2048);
}

// Scores of CorrelateTemplate against 100 r^2 from OpenCV's TM_CCOEFF_NORMED
// on one-row images, over profiles and templates of several lengths.
TEST(ProfileAnalyser, ScoresAreOpenCvsSquaredNormalisedCorrelation)
{
    cv::setNumThreads(1);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> grey(0, 255);
    struct Case
    {
        int length, templateLength;
    };
    for (const Case c : {Case{40, 7}, Case{300, 31}, Case{2048, 120}, Case{12, 11}})
    {
        std::vector<double> values(static_cast<std::size_t>(c.length));
        for (double& v : values)
            v = std::round(grey(random));
        const CProfile profile = FromValues(values);
        const auto at = values.begin() + std::min(3, c.length - c.templateLength);
        const std::vector<double> slice(at, at + c.templateLength);
        std::vector<double> templ = slice;
        for (double& t : templ)
            t = 255 - t + 20 * std::sin(t); // related, not equal
        const CProfile templateProfile = FromValues(templ);
        CProfileAnalyser analyser(&profile);
        ASSERT_GE(analyser.CorrelateTemplate(templateProfile), 0);

        cv::Mat image(1, c.length, CV_32F), patch(1, c.templateLength, CV_32F), result;
        for (int i = 0; i < c.length; ++i)
            image.at<float>(0, i) = static_cast<float>(values[static_cast<std::size_t>(i)]);
        for (int i = 0; i < c.templateLength; ++i)
            patch.at<float>(0, i) = static_cast<float>(templ[static_cast<std::size_t>(i)]);
        cv::matchTemplate(image, patch, result, cv::TM_CCOEFF_NORMED);
        const CProfile& scores = analyser.ScoreProfile();
        ASSERT_EQ(scores.Size(), result.cols);
        double largest = 0;
        for (int j = 0; j < result.cols; ++j)
        {
            const double r = result.at<float>(0, j);
            largest = std::max(largest, std::fabs(scores.At(j) - 100 * r * r));
        }
        // OpenCV works in single precision.
        EXPECT_LT(largest, 0.02) << "length " << c.length << ", template " << c.templateLength;
    }
}

TEST(ProfileAnalyser, CorrelationPlacementsAndInvariance)
{
    std::vector<double> values(60);
    for (int i = 0; i < 60; ++i)
        values[static_cast<std::size_t>(i)] = (i * i * 37 + 11 * i) % 101; // no repeats
    const CProfile profile = FromValues(values);
    CProfileAnalyser analyser(&profile);
    const std::vector<double> slice(values.begin() + 20, values.begin() + 30);
    std::vector<double> scaled = slice;
    for (double& v : scaled)
        v = 2 * v + 40;
    for (const auto& t : {slice, scaled})
    {
        EXPECT_NEAR(analyser.CorrelateTemplate(FromValues(t)), 100, 1e-9);
        EXPECT_NEAR(analyser.FirstPeak(), 20 + 4.5, 0.5); // refined between neighbours
    }
    const CProfile templ = FromValues(slice);
    double sum = 0, squares = 0;
    for (const double v : slice)
    {
        sum += v;
        squares += v * v;
    }
    EXPECT_EQ(analyser.CorrelationAt(templ, -1, sum, squares), 0);
    EXPECT_EQ(analyser.CorrelationAt(templ, 51, sum, squares), 0); // beyond the end
    EXPECT_GT(analyser.CorrelationAt(templ, 50, sum, squares), 0);
    const CProfile flat = CProfile().Fill(10, 7);
    EXPECT_EQ(analyser.CorrelationAt(flat, 0, 70, 490), 0); // no variance: 0

    const CProfile shorter = FromValues(std::vector<double>(values.begin(), values.end() - 1));
    EXPECT_GE(analyser.CorrelateTemplate(shorter), 0);  // two placements
    EXPECT_EQ(analyser.CorrelateTemplate(profile), -1); // a single placement
    EXPECT_NEAR(analyser.CorrelateInRange(templ, 15, 35), 100, 1e-9);
    EXPECT_GE(analyser.CorrelateInRange(templ, 25, 35), 0);  // two placements
    EXPECT_EQ(analyser.CorrelateInRange(templ, 25, 34), -1); // one
}

TEST(ProfileAnalyser, CoarseToFineFindsTheFullSearchsPeak)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-8, 8);
    CProfileAnalyser templates(nullptr);
    const CProfile comb = *templates.MakeTemplate(40, 9, CProfileAnalyser::SmoothBand, false);
    for (const int at : {3, 57, 141, 200})
    {
        std::vector<double> values(260, 30);
        for (int i = 0; i < comb.Size(); ++i)
            values[static_cast<std::size_t>(at + i)] = comb.At(i) * 0.6 + 30;
        for (double& v : values)
            v += noise(random);
        const CProfile profile = FromValues(values);
        CProfileAnalyser full(&profile);
        CProfileAnalyser coarse(&profile);
        const double best = full.CorrelateTemplate(comb);
        const double found = coarse.CorrelateCoarseToFine(comb, 2);
        EXPECT_NEAR(found, best, 1e-9) << at;
        EXPECT_NEAR(coarse.FirstPeak(), full.FirstPeak(), 0.5) << at;
        EXPECT_NEAR(coarse.FirstPeak(), at + (comb.Size() - 1) / 2.0, 0.5) << at;
    }
    const CProfile tiny = CProfile().Fill(5, 1);
    CProfileAnalyser shorter(&tiny);
    EXPECT_EQ(shorter.CorrelateCoarseToFine(comb, 8), 0); // no placement at all
}

TEST(ProfileAnalyser, LeadCombs)
{
    // A comb of 5 leads, width 3, pitch 10, margin 4 is 51 samples long: it
    // needs a profile of 52 (two placements), not 51.
    const CProfile p51 = CProfile().Fill(51, 0);
    const CProfile p52 = CProfile().Fill(52, 0);
    CProfileAnalyser a51(&p51), a52(&p52);
    EXPECT_EQ(a51.MatchLeadCombInRange(3, 4, 10, 5, CProfileAnalyser::Band, false, 0, 50), -1);
    EXPECT_GE(a52.MatchLeadCombInRange(3, 4, 10, 5, CProfileAnalyser::Band, false, 0, 51), 0);
    EXPECT_DOUBLE_EQ(a52.FirstPeak(), 25); // comb centre (51 - 1) / 2 at the first placement
    EXPECT_EQ(a52.MatchLeadComb(3, 4, 10, 1, 0, CProfileAnalyser::Band, false), -1);
    EXPECT_EQ(a52.MatchLeadComb(3, 4, 10, 3, 0, CProfileAnalyser::Ramp, false), -1);

    // A row of 9 bright leads at pitch 12.5 from sample 30: the comb pair on
    // the first and last three leads centres on the row.
    std::vector<double> row(240, 40);
    for (int i = 0; i < 9; ++i)
        for (int k = 0; k < 5; ++k)
            row[static_cast<std::size_t>(30 + static_cast<int>(i * 12.5) + k)] = 210;
    const CProfile profile = FromValues(row);
    CProfileAnalyser analyser(&profile);
    const int span = static_cast<int>(6 * 12.5);
    // The sharp comb meets the painted leads exactly: 100 for each comb.
    EXPECT_DOUBLE_EQ(analyser.MatchLeadComb(5, 4, 12.5, 3, span, CProfileAnalyser::Band, false),
                     200);
    for (const int kind :
         {CProfileAnalyser::Band, CProfileAnalyser::SmoothBand, CProfileAnalyser::Tent})
    {
        EXPECT_GT(analyser.MatchLeadComb(5, 4, 12.5, 3, span, kind, false), 120) << kind;
        // Leads from sample 30 to 134: the row's middle is sample 82.
        EXPECT_NEAR(analyser.FirstPeak(), 82, 0.5) << kind;
        ASSERT_EQ(analyser.EdgePositions().size(), 2u);
        EXPECT_NEAR(analyser.EdgePositions()[1] - analyser.EdgePositions()[0], span, 1e-9);
    }
}

TEST(ProfileAnalyser, NewAnalyserAndAddedEdges)
{
    const CProfile p = CProfile().Fill(10, 1);
    CProfileAnalyser analyser(&p);
    EXPECT_EQ(analyser.FirstPeak(), 0);
    analyser.AddEdge(4.5);
    EXPECT_EQ(analyser.EdgePositions(), std::vector<double>{4.5});
    analyser.ClearResults();
    EXPECT_TRUE(analyser.EdgePositions().empty());
}

} // namespace
