// coor_no's packed-template kernels against a plain loop over the cells:
// the scores must be equal bit for bit, over widths around the vector steps,
// one-row and one-column templates, "don't care" cells, row steps, template
// values of every range and windows that end the image buffer (the buffer is
// followed by an unreadable page, so reading past the window's last pixel
// crashes the test).

#include <gtest/gtest.h>

#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/TemplateCorrelation.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <stdexcept>
#include <vector>

namespace
{

// width x height pixels, rows `width` bytes apart, ending right at an
// unreadable page.
class GuardedImage
{
public:
    GuardedImage(int width, int height) : width_(width), height_(height)
    {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t bytes =
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        mapped_ = (bytes + page - 1) / page * page + page;
        void* base =
            mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        base_ = static_cast<unsigned char*>(base);
        guard_ = base_ + mapped_ - page;
        mprotect(guard_, page, PROT_NONE);
        pixels_ = guard_ - bytes;
    }
    ~GuardedImage() { munmap(base_, mapped_); }
    GuardedImage(const GuardedImage&) = delete;
    GuardedImage& operator=(const GuardedImage&) = delete;

    unsigned char* Pixels() const { return pixels_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_;
    int height_;
    std::size_t mapped_ = 0;
    unsigned char* base_ = nullptr;
    unsigned char* guard_ = nullptr;
    unsigned char* pixels_ = nullptr;
};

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

private:
    int savedXS_ = 0;
    int savedYS_ = 0;
    int savedStep_ = 1;
};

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

TEST_P(CorrelationKernelTest, EqualsThePlainLoopBitForBit)
{
    const Case c = GetParam();
    GuardedImage image(c.width + 5, c.height + 3);
    std::mt19937 random(static_cast<unsigned>(c.width * 131 + c.height * 7 + c.rowStep));
    std::uniform_int_distribution<int> grey(0, 255);
    for (int i = 0; i < image.Width() * image.Height(); ++i)
        // Mostly bright, so that large sums are reached, with enough spread
        // for a non-zero score.
        image.Pixels()[i] = static_cast<unsigned char>(grey(random) < 64 ? grey(random) : 255);
    XS = image.Width();
    YS = image.Height();
    pixel_step = 1;
    const std::vector<int> templ = MakeTemplate(c, random);
    template_stats(templ.data(), c.width, c.height, c.columnStep, c.rowStep);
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

INSTANTIATE_TEST_SUITE_P(
    Shapes, CorrelationKernelTest,
    ::testing::Values(
        Case{1, 1, 1, 1, Values::Bytes, false}, Case{1, 9, 1, 1, Values::Bytes, false},
        Case{40, 1, 1, 1, Values::Bytes, false}, Case{31, 5, 1, 1, Values::Bytes, true},
        Case{32, 7, 1, 1, Values::Bytes, false}, Case{33, 6, 1, 2, Values::Bytes, true},
        Case{63, 4, 1, 1, Values::Bytes, false}, Case{64, 9, 1, 3, Values::Bytes, true},
        Case{65, 3, 1, 1, Values::Bytes, false}, Case{130, 5, 1, 2, Values::Bytes, true},
        Case{17, 17, 2, 3, Values::Bytes, true}, Case{1, 9, 1, 1, Values::Words, false},
        Case{15, 4, 1, 1, Values::Words, true}, Case{33, 7, 1, 2, Values::Words, false},
        Case{70, 5, 1, 1, Values::Words, true}, Case{9, 6, 1, 1, Values::Wide, false},
        Case{40, 5, 3, 1, Values::Words, false}));

// Sums large enough to leave 32 bits within a window: the kernels' 32-bit
// lanes must be folded into 64-bit sums in time.
INSTANTIATE_TEST_SUITE_P(LargeSums, CorrelationKernelTest,
                         ::testing::Values(Case{32, 300, 1, 1, Values::Extremes, false},
                                           Case{96, 150, 1, 1, Values::Extremes, true},
                                           Case{4096, 700, 1, 1, Values::Bright, false},
                                           Case{31, 100000, 1, 1, Values::Bright, false}));

} // namespace
