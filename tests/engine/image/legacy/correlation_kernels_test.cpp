// coor_no's packed-template kernels and coor_no_grid's running sums against
// a plain loop over the cells: the scores must be equal bit for bit, over
// widths around the vector steps, one-row and one-column templates, "don't
// care" cells, row steps, template values of every range, grids reaching
// past the image's edges and windows that end the image buffer (the buffer
// is followed by an unreadable page, so reading past the window's last pixel
// crashes the test).

#include <gtest/gtest.h>

#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/TemplateCorrelation.h"
#include "support/images/GuardedPixels.h"
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

namespace
{

using GuardedImage = kyv::testing::GuardedPixels;

// The score from the sampled cells, one by one.
double PlainScore(const unsigned char* image, int x, int y, int pitch,
                  const std::vector<int>& templ, int width, int height, int columnStep, int rowStep)
{
    std::int64_t n = 0, st = 0, stt = 0, stv = 0, svv = 0, sv = 0;
    for (int r = 0; r < height; r += rowStep)
        for (int c = 0; c < width; c += columnStep)
        {
            const std::int64_t t = templ[static_cast<std::size_t>(r * width + c)];
            if (t == -1)
                continue;
            const std::int64_t v = image[static_cast<std::ptrdiff_t>(y + r) * pitch + x + c];
            ++n;
            st += t;
            stt += t * t;
            stv += t * v;
            svv += v * v;
            sv += v;
        }
    const auto dn = static_cast<double>(n);
    const auto dst = static_cast<double>(st);
    const double numerator = dn * static_cast<double>(stv) - static_cast<double>(sv) * dst;
    double denominator =
        (dn * static_cast<double>(svv) - static_cast<double>(sv) * static_cast<double>(sv)) *
        (dn * static_cast<double>(stt) - dst * dst);
    if (denominator == 0)
        denominator = 1;
    return numerator * numerator / denominator * 1000.0;
}

enum class Values
{
    Bytes,    // 0..255
    Bright,   // 254 and 255: the largest byte products
    Dark,     // 0 and 1: the largest products of a value less 128
    Words,    // beyond a byte, inside 16 bits
    Extremes, // the ends of 16 bits
    Wide      // beyond 16 bits
};

struct Case
{
    int width;
    int height;
    int columnStep;
    int rowStep;
    Values values;
    bool dontCare;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.width << "x" << c.height << " steps " << c.columnStep << "," << c.rowStep
         << " values " << static_cast<int>(c.values) << (c.dontCare ? " with don't care" : "");
}

std::vector<int> MakeTemplate(const Case& c, std::mt19937& random)
{
    std::uniform_int_distribution<int> bytes(0, 255);
    std::uniform_int_distribution<int> words(-3000, 3000);
    std::uniform_int_distribution<int> wide(-200000, 200000);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<int> templ(static_cast<std::size_t>(c.width * c.height));
    for (int& t : templ)
    {
        switch (c.values)
        {
        case Values::Bytes:
            t = bytes(random);
            break;
        case Values::Words:
            t = words(random);
            break;
        case Values::Bright:
            t = 254 + percent(random) % 2;
            break;
        case Values::Dark:
            t = percent(random) % 2;
            break;
        case Values::Extremes:
            t = percent(random) < 90 ? 32767 : -32768;
            break;
        case Values::Wide:
            t = wide(random);
            break;
        }
        if (c.dontCare && percent(random) < 20)
            t = -1;
    }
    return templ;
}

// Mostly bright, so that large sums are reached, with enough spread for a
// non-zero score.
void FillBright(const GuardedImage& image, std::mt19937& random)
{
    std::uniform_int_distribution<int> grey(0, 255);
    for (int i = 0; i < image.Width() * image.Height(); ++i)
        image.Pixels()[i] = static_cast<unsigned char>(grey(random) < 64 ? grey(random) : 255);
}

class CorrelationKernelTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        savedXS_ = XS;
        savedYS_ = YS;
        savedStep_ = pixel_step;
    }
    void TearDown() override
    {
        XS = savedXS_;
        YS = savedYS_;
        pixel_step = savedStep_;
    }

    // A bright image a few pixels larger than the case's template, made the
    // current image, and the template, its statistics taken.
    void Prepare(const Case& c, unsigned seed)
    {
        image_ = std::make_unique<GuardedImage>(c.width + 5, c.height + 3);
        std::mt19937 random(seed);
        FillBright(*image_, random);
        XS = image_->Width();
        YS = image_->Height();
        pixel_step = 1;
        templ_ = MakeTemplate(c, random);
        template_stats(templ_.data(), c.width, c.height, c.columnStep, c.rowStep);
    }

    std::unique_ptr<GuardedImage> image_;
    std::vector<int> templ_;

private:
    int savedXS_ = 0;
    int savedYS_ = 0;
    int savedStep_ = 1;
};

TEST_P(CorrelationKernelTest, EqualsThePlainLoopBitForBit)
{
    const Case c = GetParam();
    Prepare(c, static_cast<unsigned>(c.width * 131 + c.height * 7 + c.rowStep));
    const GuardedImage& image = *image_;
    const std::vector<int>& templ = templ_;
    // Top-left, inside, and the window that ends the buffer.
    const int right = image.Width() - c.width;
    const int bottom = image.Height() - c.height;
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {2, 1}, {right, bottom}, {right - 1, bottom}})
    {
        const double expected = PlainScore(image.Pixels(), x, y, image.Width(), templ, c.width,
                                           c.height, c.columnStep, c.rowStep);
        EXPECT_EQ(coor_no(image.Pixels(), x, y, image.Width(), templ.data(), c.width, c.height,
                          c.columnStep, c.rowStep),
                  expected)
            << "window at " << x << "," << y;
    }
}

// Every corner of grids from two columns and one row before the image to
// past its far edges, with leaps of 1 and 2.
TEST_P(CorrelationKernelTest, GridEqualsThePlainLoopBitForBit)
{
    const Case c = GetParam();
    Prepare(c, static_cast<unsigned>(c.width * 17 + c.height * 5 + c.rowStep));
    const GuardedImage& image = *image_;
    const std::vector<int>& templ = templ_;
    for (const int leap : {1, 2})
    {
        const int x0 = -2;
        const int y0 = -1;
        const int columns = (image.Width() - c.width + 4) / leap + 1;
        const int rows = (image.Height() - c.height + 3) / leap + 1;
        std::vector<double> scores(static_cast<std::size_t>(columns * rows), -1.0);
        coor_no_grid(image.Pixels(), x0, y0, columns, rows, leap, leap, image.Width(), templ.data(),
                     c.width, c.height, c.columnStep, c.rowStep, scores.data());
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
            {
                const int x = x0 + j * leap;
                const int y = y0 + i * leap;
                const bool inside = x >= 0 && y >= 0 && x + c.width <= image.Width() &&
                                    y + c.height <= image.Height();
                const double expected = inside
                                            ? PlainScore(image.Pixels(), x, y, image.Width(), templ,
                                                         c.width, c.height, c.columnStep, c.rowStep)
                                            : 0.0;
                ASSERT_EQ(scores[static_cast<std::size_t>(i * columns + j)], expected)
                    << "leap " << leap << ", window at " << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CorrelationKernelTest,
    ::testing::Values(
        Case{1, 1, 1, 1, Values::Bytes, false}, Case{1, 9, 1, 1, Values::Bytes, false},
        Case{40, 1, 1, 1, Values::Bytes, false}, Case{31, 5, 1, 1, Values::Bytes, true},
        Case{32, 7, 1, 1, Values::Bytes, false}, Case{33, 6, 1, 2, Values::Bytes, true},
        Case{63, 4, 1, 1, Values::Bytes, false}, Case{64, 9, 1, 3, Values::Bytes, true},
        Case{65, 3, 1, 1, Values::Bytes, false}, Case{130, 5, 1, 2, Values::Bytes, true},
        Case{17, 17, 2, 3, Values::Bytes, true}, Case{24, 19, 1, 1, Values::Bytes, true},
        Case{48, 11, 1, 1, Values::Bytes, false}, Case{1, 9, 1, 1, Values::Words, false},
        Case{15, 4, 1, 1, Values::Words, true}, Case{33, 7, 1, 2, Values::Words, false},
        Case{70, 5, 1, 1, Values::Words, true}, Case{9, 6, 1, 1, Values::Wide, false},
        Case{40, 5, 3, 1, Values::Words, false}));

// Sums large enough to leave 32 bits within a window: the kernels' 32-bit
// lanes must be folded into 64-bit sums in time. Small windows are summed in
// 32 bits throughout: 64 x 1000 dark cells come near the limit, 64 x 1400 pass
// it and must take the folding kernel.
INSTANTIATE_TEST_SUITE_P(LargeSums, CorrelationKernelTest,
                         ::testing::Values(Case{64, 1000, 1, 1, Values::Dark, false},
                                           Case{64, 1400, 1, 1, Values::Dark, false},
                                           Case{32, 300, 1, 1, Values::Extremes, false},
                                           Case{96, 150, 1, 1, Values::Extremes, true},
                                           Case{4096, 700, 1, 1, Values::Bright, false},
                                           Case{31, 100000, 1, 1, Values::Bright, false}));

} // namespace

// A grid whose area takes several tiles of running sums (more than 2^18
// area pixels), with a row step, against coor_no at each corner.
TEST(CorrelationGrid, TilesOfALargeGridEqualCoorNo)
{
    constexpr int side = 32;
    constexpr int columns = 560;
    constexpr int rows = 530;
    GuardedImage image(columns + side + 3, rows + side + 2);
    std::mt19937 random(99);
    FillBright(image, random);
    const int savedXS = XS;
    const int savedYS = YS;
    const int savedStep = pixel_step;
    XS = image.Width();
    YS = image.Height();
    pixel_step = 1;
    std::uniform_int_distribution<int> bytes(0, 255);
    std::vector<int> templ(side * side);
    for (int& t : templ)
        t = bytes(random);
    for (const int rowStep : {1, 2})
    {
        template_stats(templ.data(), side, side, 1, rowStep);
        std::vector<double> scores(static_cast<std::size_t>(columns * rows));
        coor_no_grid(image.Pixels(), 1, 2, columns, rows, 1, 1, image.Width(), templ.data(), side,
                     side, 1, rowStep, scores.data());
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
                ASSERT_EQ(scores[static_cast<std::size_t>(i * columns + j)],
                          coor_no(image.Pixels(), 1 + j, 2 + i, image.Width(), templ.data(), side,
                                  side, 1, rowStep))
                    << "row step " << rowStep << ", corner " << 1 + j << "," << 2 + i;
    }
    XS = savedXS;
    YS = savedYS;
    pixel_step = savedStep;
}
