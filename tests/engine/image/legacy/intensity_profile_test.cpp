// CProfile: line sampling against plain reference loops over a table of
// lines that reach the image's edges (one-row and one-column images, rows
// padded to a wider pitch, bands cut at either edge, slanted bands narrowed
// at both ends), and the profile arithmetic on small profiles with known
// answers.

#include <gtest/gtest.h>

#include "engine/image/CImage.h"
#include "engine/image/legacy/profiles/Profile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{

// An image of width x height over rows `pitch` bytes apart, pixel f(x, y);
// the padding holds 250 so that a reader that mixes up the pitch shows.
class TestImage
{
public:
    TestImage(int width, int height, int pitch, const std::function<int(int, int)>& f)
        : width_(width), height_(height), pitch_(pitch),
          pixels_(static_cast<std::size_t>(pitch) * height, 250)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels_[static_cast<std::size_t>(y) * pitch + x] =
                    static_cast<unsigned char>(f(x, y));
        EXPECT_EQ(image_.AttachRows(width, height, pixels_.data(), pitch, IMAGE_GRAY_8U),
                  IMAGE_STATE_VALID);
    }
    const CImage* Image() const { return &image_; }
    int At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * pitch_ + x]; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_, height_, pitch_;
    std::vector<unsigned char> pixels_;
    CImage image_;
};

int Clamp(int v, int lo, int hi)
{
    return std::min(std::max(v, lo), hi);
}

// The axis-parallel sampler as plain loops: the band of `width` rows (or
// columns) from (width - 1) / 2 before the line, moved and cut to stay in the
// image, one mean per pixel from the first end to the other.
std::vector<double> ReferenceAxisLine(const TestImage& t, int x0, int y0, int x1, int y1, int width)
{
    width = std::max(width, 1);
    std::vector<double> out;
    const bool horizontal = y0 == y1;
    int band = horizontal ? y0 : x0;
    band -= (width - 1) / 2;
    const int across = horizontal ? t.Height() : t.Width();
    band = Clamp(band, 0, across - 1);
    if (band + width >= across)
        width = across - band;
    int a = horizontal ? x0 : y0;
    int b = horizontal ? x1 : y1;
    const int along = horizontal ? t.Width() : t.Height();
    a = Clamp(a, 0, along - 1);
    b = Clamp(b, 0, along - 1);
    for (int k = 0; k <= std::abs(a - b); ++k)
    {
        const int p = a + (b < a ? -k : k);
        double sum = 0;
        for (int r = band; r < band + width; ++r)
            sum += horizontal ? t.At(p, r) : t.At(r, p);
        out.push_back(sum / width);
    }
    return out;
}

struct AxisCase
{
    int width, height, pitch;
    int x0, y0, x1, y1, band;
};

TEST(IntensityProfile, AxisParallelLinesEqualThePlainBandMeans)
{
    const auto noise = [](int x, int y) { return (x * 37 + y * 91 + x * y * 13) % 256; };
    const AxisCase cases[] = {
        {64, 48, 64, 10, 20, 3, 20, 1},    // backwards: column 10 first
        {64, 48, 72, 0, 1, 63, 1, 5},      // band clamped at the top, width kept
        {64, 48, 72, 0, 46, 63, 46, 5},    // band cut at the bottom: rows 44 .. 47
        {64, 48, 64, 5, 5, 50, 5, 0},      // width 0 samples the row alone
        {64, 48, 64, -20, 30, 90, 30, 3},  // ends outside the image are clamped
        {64, 48, 64, 30, -5, 30, 60, 4},   // vertical, both ends clamped
        {64, 48, 72, 63, 40, 63, 2, 7},    // vertical at the last column, band cut
        {1, 30, 8, 0, 0, 0, 29, 3},        // one column
        {40, 1, 40, 39, 0, 0, 0, 9},       // one row
        {64, 48, 64, 7, 7, 7, 7, 3},       // a single point counts as a row
        {64, 48, 64, 0, 24, 63, 24, 1000}, // a band wider than the image
    };
    for (const AxisCase& c : cases)
    {
        const TestImage t(c.width, c.height, c.pitch, noise);
        CProfile profile;
        profile.ReadImageLine(t.Image(), c.x0, c.y0, c.x1, c.y1, c.band);
        const std::vector<double> expected = ReferenceAxisLine(t, c.x0, c.y0, c.x1, c.y1, c.band);
        ASSERT_EQ(profile.Size(), static_cast<int>(expected.size()))
            << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1 << " w " << c.band;
        for (int k = 0; k < profile.Size(); ++k)
            ASSERT_DOUBLE_EQ(profile.At(k), expected[static_cast<std::size_t>(k)])
                << "sample " << k << " of " << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST(IntensityProfile, EdgeLinesOfTheSamplerInNumbers)
{
    // Each pixel's value names its row: a mean of rows tells which rows it took.
    const int h = 48;
    const TestImage rows(64, h, 64, [](int, int y) { return y; });
    CProfile p;
    p.ReadImageLine(rows.Image(), 10, 0, 3, 0, 1);
    EXPECT_EQ(p.Size(), 8);
    const TestImage columns(64, h, 64, [](int x, int) { return x; });
    CProfile q;
    q.ReadImageLine(columns.Image(), 10, 0, 3, 0, 1);
    EXPECT_EQ(q.At(0), 10);
    EXPECT_EQ(q.At(7), 3);

    p.ReadImageLine(rows.Image(), 0, 1, 9, 1, 5);
    EXPECT_DOUBLE_EQ(p.At(0), (0 + 1 + 2 + 3 + 4) / 5.0); // rows 0 .. 4
    p.ReadImageLine(rows.Image(), 0, h - 2, 9, h - 2, 5);
    EXPECT_DOUBLE_EQ(p.At(0), (h - 4 + h - 3 + h - 2 + h - 1) / 4.0); // rows H-4 .. H-1
    p.ReadImageLine(rows.Image(), 0, 0, 3, 4, 1);
    EXPECT_EQ(p.Size(), 6); // length 5: six samples, the last on the end point
    p.ReadImageLine(nullptr, 0, 0, 3, 4, 1);
    EXPECT_EQ(p.Size(), 0);
}

// The slanted sampler over an affine ramp, whose bilinear values are the
// ramp's own: the reference follows the same geometry (count, band narrowed
// at the start and at the end, cross offsets 0, +1, -1, ...) and evaluates
// the ramp directly.
TEST(IntensityProfile, SlantedLinesOnAnAffineRampGiveTheExactSamples)
{
    const int w = 64, h = 48;
    const auto ramp = [&](double x, double y)
    {
        // Every point the band takes lies in the image, where bilinear is exact.
        EXPECT_TRUE(x >= 0 && x <= w - 1 && y >= 0 && y <= h - 1) << x << "," << y;
        return x + 2 * y;
    };
    const TestImage t(w, h, 72, [](int x, int y) { return x + 2 * y; });
    struct Case
    {
        int x0, y0, x1, y1, band;
    };
    const Case cases[] = {
        {5, 10, 50, 30, 5}, {50, 30, 5, 10, 5}, {0, 0, 3, 4, 1},      {10, 40, 60, 2, 9},
        {2, 2, 60, 45, 21}, {60, 5, 4, 44, 3},  {20, 20, 21, 47, 11}, {3, 24, 62, 25, 40},
    };
    for (const Case& c : cases)
    {
        CProfile profile;
        profile.SampleImageLine(t.Image(), c.x0, c.y0, c.x1, c.y1, c.band);
        const double slope = static_cast<double>(c.y1 - c.y0) / (c.x1 - c.x0);
        const double cosine = 1 / std::sqrt(slope * slope + 1);
        const double sine = slope * cosine;
        int band = c.band;
        while (!(c.x0 - (band / 2) * std::fabs(sine) >= 0 && c.y0 + (band / 2) * cosine <= h - 1 &&
                 c.y0 - (band / 2) * cosine >= 0))
            --band;
        while (!(c.x1 + (band / 2) * std::fabs(sine) <= w - 1 &&
                 c.y1 + (band - 1) * cosine <= h - 1 && c.y1 - (band - 1) * cosine >= 0))
            --band;
        const double dx = c.x0 > c.x1 ? -cosine : cosine;
        const double dy = c.x0 > c.x1 ? -sine : sine;
        const int n = static_cast<int>(std::sqrt(
                          double((c.x0 - c.x1) * (c.x0 - c.x1) + (c.y0 - c.y1) * (c.y0 - c.y1)))) +
                      1;
        ASSERT_EQ(profile.Size(), n);
        double largest = 0;
        for (int k = 0; k < n; ++k)
        {
            double sum = 0;
            for (int i = 0; i < band; ++i)
            {
                const int o = i % 2 == 1 ? i / 2 + 1 : -(i / 2);
                sum += ramp(c.x0 + k * dx - o * dy, c.y0 + k * dy + o * dx);
            }
            largest = std::max(largest, std::fabs(profile.At(k) - sum / band));
        }
        EXPECT_LT(largest, 1e-9) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1 << " band "
                                 << c.band << " (narrowed to " << band << ")";
    }
}

TEST(IntensityProfile, ALineClampedOntoOneColumnStaysFinite)
{
    // Both ends left of the image: once clamped the line runs down column 0.
    const TestImage t(16, 16, 16, [](int, int y) { return 10 * y; });
    CProfile p;
    p.SampleImageLine(t.Image(), -5, 2, -1, 9, 3);
    ASSERT_EQ(p.Size(), 8);
    for (int k = 0; k < p.Size(); ++k)
        EXPECT_TRUE(std::isfinite(p.At(k))) << k;
    EXPECT_DOUBLE_EQ(p.At(0), 20); // narrowed to the column itself at the image's edge
}

TEST(IntensityProfile, BilinearValuesAndTheImageEdge)
{
    const TestImage t(8, 8, 8, [](int x, int y) { return 10 * x + y; });
    EXPECT_DOUBLE_EQ(bilinear_grey_at(t.Image(), 2.25, 3.5), 22.5 + 3.5);
    EXPECT_DOUBLE_EQ(bilinear_grey_at(t.Image(), 7, 7), 77);         // neighbours beyond weigh 0
    EXPECT_DOUBLE_EQ(bilinear_grey_at(t.Image(), 7.5, 0), 70 / 2.0); // the pixel beyond is 0
    EXPECT_DOUBLE_EQ(bilinear_grey_at(t.Image(), -20, 3), 0);
    EXPECT_DOUBLE_EQ(bilinear_grey_at(t.Image(), 1e300, 3), 0);
    EXPECT_DOUBLE_EQ(bilinear_grey_at(nullptr, 1, 1), 0);
}

TEST(IntensityProfile, ExtremesFirstIndexAndSubSamplePosition)
{
    struct Case
    {
        std::vector<double> values;
        double max, maxPosition, min, minPosition;
    };
    const std::vector<Case> cases = {
        {{1, 5, 5, 2}, 5, 1, 1, 0},            // first of equal values; not refined at 1
        {{0, 1, 2, 8, 4, 1, 0}, 8, 3.1, 0, 0}, // 3 + 6 / 10 - 0.5
        {{9, 9, 9}, 9, 0, 9, 0},
        {{}, -3.4028234663852886e38, 0, 3.4028234663852886e38, 0}, // the scans' start values
        {{4, 3, 2, 3, 4, 5, 6, 7, 8}, 8, 8, 2, 2}, // the last two samples are not refined
    };
    for (const Case& c : cases)
    {
        CProfile p;
        p.SetFromDoubles(c.values.data(), static_cast<int>(c.values.size()));
        double position = -1;
        EXPECT_EQ(p.Max(position), c.max);
        EXPECT_DOUBLE_EQ(position, c.maxPosition);
        EXPECT_EQ(p.Min(position), c.min);
        EXPECT_DOUBLE_EQ(position, c.minPosition);
    }
    EXPECT_DOUBLE_EQ(subsample_peak_offset(2, 8, 4), 0.1);
    EXPECT_DOUBLE_EQ(subsample_peak_offset(3, 3, 3), 0);
}

TEST(IntensityProfile, ArithmeticSmoothingAndCapacity)
{
    CProfile p;
    p.Fill(10, 7).Smooth();
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(p.At(i), 7);
    const double ramp[] = {0, 1, 2, 3};
    p.SetFromDoubles(ramp, 4);
    CProfile d;
    p.Derivative(&d);
    EXPECT_EQ(d.Size(), 4);
    EXPECT_EQ((std::vector<double>{d.At(0), d.At(1), d.At(2), d.At(3)}),
              (std::vector<double>{0, 2, 2, 0}));
    p.Derivative(&p); // in place
    EXPECT_EQ((std::vector<double>{p.At(0), p.At(1), p.At(2), p.At(3)}),
              (std::vector<double>{0, 2, 2, 0}));

    const double spike[] = {0, 10, 0, 5};
    p.SetFromDoubles(spike, 4).Smooth();
    EXPECT_DOUBLE_EQ(p.At(0), 2.5);  // (3 x 0 + 10) / 4
    EXPECT_DOUBLE_EQ(p.At(1), 6);    // (0 + 30 + 0) / 5
    EXPECT_DOUBLE_EQ(p.At(2), 3);    // (10 + 0 + 5) / 5
    EXPECT_DOUBLE_EQ(p.At(3), 3.75); // (15 + 0) / 4

    CProfile a, b;
    a.Fill(1000, 1);
    b.Fill(1500, 2);
    a.Append(b);
    EXPECT_EQ(a.Size(), 2048);
    EXPECT_EQ(a.At(1000), 2);
    a.Fill(5000, 3);
    EXPECT_EQ(a.Size(), 2048);
    std::vector<int> ints(3000, 4);
    a.SetFromInts(ints.data(), 3000);
    EXPECT_EQ(a.Size(), 2048);
    a.SetFromInts(nullptr, 10);
    EXPECT_EQ(a.Size(), 0);

    const double values[] = {4, 5, 6};
    p.SetFromDoubles(values, 3);
    EXPECT_EQ(&p.At(5000), &p.At(0));
    EXPECT_EQ(&p.At(-1), &p.At(0));
    p.Divide(0);
    EXPECT_EQ(p.At(2), 6);
    p.Reverse().Subtract(1).Multiply(2);
    EXPECT_EQ((std::vector<double>{p.At(0), p.At(1), p.At(2)}), (std::vector<double>{10, 8, 6}));
    b.Fill(2, 1);
    p.Add(b);
    EXPECT_EQ(p.Size(), 2);
    EXPECT_EQ(p.At(1), 9);
}

TEST(IntensityProfile, LineFitAndItsShortProfiles)
{
    const double line[] = {3, 5, 7, 9, 11};
    CProfile p;
    p.SetFromDoubles(line, 5);
    double slope = 0, intercept = 0;
    p.FitLine(slope, intercept);
    EXPECT_DOUBLE_EQ(slope, 2);
    EXPECT_DOUBLE_EQ(intercept, 3);
    p.SetFromDoubles(line, 1);
    p.FitLine(slope, intercept);
    EXPECT_EQ(slope, 0);
    EXPECT_EQ(intercept, 3);
    p.Clear().FitLine(slope, intercept);
    EXPECT_EQ(slope, 0);
    EXPECT_EQ(intercept, 0);
}

} // namespace
