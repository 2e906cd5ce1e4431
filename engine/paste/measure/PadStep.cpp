#include "engine/paste/measure/PadStep.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace
{

constexpr int kLowestCounted = 10;
constexpr int kHighestCounted = 250;
constexpr int kTrimPercent = 5;
constexpr int kPadMargin = 3;
constexpr std::uint8_t kMissing = 0;
constexpr std::uint8_t kMarked = 9;

bool Counted(int grey)
{
    return grey >= kLowestCounted && grey <= kHighestCounted;
}

// The working region: the region of interest less its first column and row,
// copied so that the marking stays here.
class PadRegion
{
public:
    PadRegion(const GreyImageView& image, const PasteRect& roi)
        : image_(image), left_(roi.x + 1), top_(roi.y + 1), width_(roi.width - 1),
          height_(roi.height - 1)
    {
        pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                At(x, y) = image.At(left_ + x, top_ + y);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Left() const { return left_; }
    int Top() const { return top_; }
    std::uint8_t& At(int x, int y)
    {
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)];
    }
    // A position just beyond the region (right of its last column, below its
    // bottom row) reads the image there; outside the image it is missing.
    std::uint8_t Beyond(int x, int y) const
    {
        const int ix = left_ + x;
        const int iy = top_ + y;
        return image_.Contains(ix, iy) ? image_.At(ix, iy) : kMissing;
    }

private:
    const GreyImageView& image_;
    int left_, top_, width_, height_;
    std::vector<std::uint8_t> pixels_;
};

struct CornerCut
{
    bool cut = false;
    bool reachesLeft = false;
    bool reachesTop = false;
};

// A corner of missing data at the top-left (fromBottom false) or the
// bottom-left: the run down (up) the first missing column of the edge row
// and the run along the first missing row of the left column meet in one
// pixel.
CornerCut AnalyseCorner(PadRegion& r, bool fromBottom)
{
    const int w = r.Width();
    const int h = r.Height();
    const int edgeRow = fromBottom ? h - 1 : 0;
    const int step = fromBottom ? -1 : 1;
    int c1 = 0;
    while (c1 < w && r.At(c1, edgeRow) != kMissing)
        ++c1;
    if (c1 == w)
        return {};
    int r1 = edgeRow;
    while (r1 + step >= 0 && r1 + step < h && r.At(c1, r1 + step) == kMissing)
        r1 += step;
    int r2 = edgeRow;
    while (r2 >= 0 && r2 < h && r.At(0, r2) != kMissing)
        r2 += step;
    if (r2 < 0 || r2 >= h)
        return {};
    int c2 = 0;
    while (c2 + 1 < w && r.At(c2 + 1, r2) == kMissing)
        ++c2;
    CornerCut corner;
    corner.cut = c1 == c2 && r1 == r2;
    corner.reachesLeft = corner.cut && c1 == 0;
    corner.reachesTop = corner.cut && r1 == 0;
    return corner;
}

struct WalkState
{
    bool started = false;
    bool ended = false;
    std::uint8_t fill = 0;
};

// Marks the missing data along one border and what lies between two
// missing stretches of it.
template <typename Pixel, typename Next>
void WalkBorder(int length, WalkState s, Pixel pixel, Next next)
{
    for (int i = 0; i < length; ++i)
    {
        std::uint8_t& p = pixel(i);
        const std::uint8_t n = next(i);
        if (p == kMissing)
        {
            if (!s.started)
            {
                if (n == kMissing)
                    s.fill = kMarked;
                s.started = true;
            }
            else if (!s.ended)
            {
                if (n != kMissing)
                    s.ended = true;
                else
                    s.fill = kMarked;
            }
            p = s.fill;
        }
        else if (s.started && !s.ended)
            p = s.fill;
        if (s.started && s.ended)
        {
            s.started = false;
            s.ended = false;
            s.fill = 0;
        }
    }
}

WalkState StartingWith(bool started, bool ended)
{
    return {started, ended, ended ? kMarked : std::uint8_t{0}};
}

void WalkBorders(PadRegion& r, const CornerCut& topLeft, const CornerCut& bottomLeft)
{
    const int w = r.Width();
    const int h = r.Height();
    for (const int row : {0, h - 1})
    {
        const CornerCut& corner = row == 0 ? topLeft : bottomLeft;
        WalkBorder(
            w, StartingWith(corner.cut, corner.reachesLeft),
            [&](int i) -> std::uint8_t& { return r.At(i, row); },
            [&](int i) { return i + 1 < w ? r.At(i + 1, row) : r.Beyond(w, row); });
    }
    for (const int column : {0, w - 1})
    {
        const CornerCut& corner = column == 0 ? topLeft : bottomLeft;
        WalkBorder(
            h, StartingWith(false, corner.reachesTop),
            [&](int i) -> std::uint8_t& { return r.At(column, i); },
            [&](int i) { return i + 1 < h ? r.At(column, i + 1) : r.Beyond(column, h); });
    }
}

using Bins = std::array<long long, 256>;

// Row by row: data right after missing data counts as missing.
void CountBackground(PadRegion& r, Bins& bins, long long& count)
{
    const int w = r.Width();
    for (int y = 0; y < r.Height(); ++y)
    {
        int x = 0;
        while (x < w)
        {
            std::uint8_t& p = r.At(x, y);
            if (Counted(p))
            {
                ++bins[p];
                ++count;
                ++x;
                continue;
            }
            if (p != kMissing)
            {
                ++x;
                continue;
            }
            p = kMarked;
            ++x;
            if (x >= w)
                break;
            if (r.At(x, y) == kMissing)
            {
                // The run of missing pixels, and the first pixel after it.
                while (x < w && r.At(x, y) == kMissing)
                    r.At(x++, y) = kMarked;
                ++x;
            }
            else
            {
                // Up to and including the next missing pixel.
                bool reachedMissing = false;
                while (x < w && !reachedMissing)
                {
                    reachedMissing = r.At(x, y) == kMissing;
                    r.At(x++, y) = kMarked;
                }
            }
        }
    }
}

// Trims count x 5 / 100 from each end, the bin where the limit falls keeping
// its remainder; the mean and band of what is left.
bool TrimmedBand(Bins bins, long long count, PadStepValues& v)
{
    const long long trim = count * kTrimPercent / 100;
    long long low = trim;
    for (int g = 0; g < 256 && low > 0; ++g)
    {
        const long long take = std::min(bins[g], low);
        bins[g] -= take;
        low -= take;
    }
    long long high = trim;
    for (int g = 255; g >= 0 && high > 0; --g)
    {
        const long long take = std::min(bins[g], high);
        bins[g] -= take;
        high -= take;
    }
    long long kept = 0;
    double sum = 0.0;
    v.bandLow = -1;
    for (int g = 0; g < 256; ++g)
        if (bins[g] > 0)
        {
            if (v.bandLow < 0)
                v.bandLow = g;
            v.bandHigh = g;
            kept += bins[g];
            sum += static_cast<double>(bins[g]) * g;
        }
    if (kept == 0)
        return false;
    v.backgroundMean = sum / static_cast<double>(kept);
    return true;
}

} // namespace

std::optional<PadStepValues> MeasurePadStepOf(const GreyImageView& image, int x1, int y1, int x2,
                                              int y2)
{
    if (image.pixels == nullptr)
        return std::nullopt;
    PasteRect roi = image.Roi();
    // A region that does not lie in the image measures nothing.
    if (roi.x < 0 || roi.y < 0 || roi.width < 2 || roi.height < 2 ||
        roi.x + roi.width > image.width || roi.y + roi.height > image.height)
        return std::nullopt;
    PadRegion r(image, roi);
    const CornerCut topLeft = AnalyseCorner(r, false);
    const CornerCut bottomLeft = AnalyseCorner(r, true);
    WalkBorders(r, topLeft, bottomLeft);

    long long padCount = 0;
    double padSum = 0.0;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
        {
            const int ix = r.Left() + x;
            const int iy = r.Top() + y;
            const int grey = r.At(x, y);
            if (ix >= x1 + kPadMargin && ix <= x2 - kPadMargin && iy >= y1 + kPadMargin &&
                iy <= y2 - kPadMargin && Counted(grey))
            {
                ++padCount;
                padSum += grey;
            }
        }
    Bins background{};
    long long backgroundCount = 0;
    CountBackground(r, background, backgroundCount);
    if (padCount < 3 || backgroundCount < 3)
        return std::nullopt;
    PadStepValues v;
    v.padMean = padSum / static_cast<double>(padCount);
    if (!TrimmedBand(background, backgroundCount, v))
        return std::nullopt;
    return v;
}
