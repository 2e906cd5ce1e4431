/*
 * Mirrors, rotates and shrinks 8-bit images by mapping destination pixels back to source
 * positions. Mirror, Rotate and Decimate first run Prepare, which checks the pair, clips both
 * regions and settles which pixels to read from. They then go plane by plane, wrap the source
 * region in a RegionView and hand bands of destination rows to a row worker through
 * ParallelForRows. Nearest and bilinear rotation step through the source in fixed point, while
 * cubic uses doubles; decimation picks samples or, in Super mode, averages areas. Bands share the
 * source view, transform and area tables read-only, and a band writes its own rows.
 */
#include "platform/ipl/Geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/ipl/AreaHalving.h"
#include "platform/ipl/Layout.h"
#include "platform/ipl/Parallel.h"
#include "platform/ipl/RotateLinearRows.h"

namespace kyv::ipl
{

using namespace detail;

namespace
{

// Slope of the cubic kernel at distance 1. Being negative, it gives the two outer taps negative
// weights, so a cubic result can leave the range 0 to 255 and has to be saturated.
constexpr double kCubicA = -0.75;

// Source and destination of a geometric operation, with a private copy of
// the source when the two share pixels.
struct GeometrySetup
{
    // Points at the image to read, which may be the one owned by copy, so the setup has to outlive
    // every use of source.
    const ImageHeader* source = nullptr;
    std::unique_ptr<ImageHeader> copy;
    // Both regions are already clipped by ClippedRoi; pixel coordinates elsewhere count from their
    // top-left corners.
    Roi srcRoi;
    Roi dstRoi;
};

// Runs before any pixel is touched, so a failed check leaves the destination unchanged. On any
// status other than Ok the setup is incomplete and must not be used.
Status Prepare(const ImageHeader& src, ImageHeader& dst, GeometrySetup& setup)
{
    if (!HasPixels(src) || !HasPixels(dst))
    {
        return Status::BadArgument;
    }
    // Later loops take the plane count from dst and the channel count from the source view, and
    // use them for both images. That holds only if channel count and data order agree.
    if (src.depth != Depth::U8 || dst.depth != Depth::U8 || src.nChannels != dst.nChannels ||
        src.dataOrder != dst.dataOrder)
    {
        return Status::Unsupported;
    }
    setup.srcRoi = ClippedRoi(src);
    setup.dstRoi = ClippedRoi(dst);
    // Edge clamping needs at least one source pixel: with a width of 0 the upper bound would be
    // -1, below the lower bound, which std::clamp does not allow.
    if (setup.srcRoi.width < 1 || setup.srcRoi.height < 1)
    {
        return Status::BadArgument;
    }
    // Done last because it may allocate; a null result is reported as NoMemory. Reading from a
    // separate copy lets a row worker write pixels that other rows still need as source.
    setup.source = ReadableSource(src, dst, setup.copy);
    return setup.source ? Status::Ok : Status::NoMemory;
}

// Pixel (x, y) of the region, channel c, of a channel set.
struct RegionView
{
    // Not owned; the view is valid only as long as the image behind it.
    const std::uint8_t* origin; // region's top-left element
    int step;
    int cn;
    int width;
    int height;

    // No range check: x must lie in 0 to width - 1 and y in 0 to height - 1. The products are
    // formed in ptrdiff_t so that large images do not overflow int.
    std::uint8_t At(int x, int y, int c) const
    {
        return origin[static_cast<std::ptrdiff_t>(y) * step + static_cast<std::ptrdiff_t>(x) * cn +
                      c];
    }
    // Repeats the edge of the region, not of the whole image: in a region 10 wide, x = -1 reads
    // column 0 and x = 11 reads column 9, even if the image has pixels further out.
    std::uint8_t Clamped(int x, int y, int c) const
    {
        return At(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1), c);
    }
};

// The origin is moved to the region's corner here once, so users of the view add no offsets of
// their own.
RegionView ViewOf(const Plane8& plane, const Roi& roi)
{
    return RegionView{plane.data + static_cast<std::ptrdiff_t>(roi.yOffset) * plane.step +
                          static_cast<std::ptrdiff_t>(roi.xOffset) * plane.cn,
                      plane.step, plane.cn, roi.width, roi.height};
}

// Returns the start of row y of the region; the caller indexes it by x * cn + c. The row number is
// not checked against the region.
std::uint8_t* RegionRow(const Plane8& plane, const Roi& roi, int y)
{
    return plane.data + static_cast<std::ptrdiff_t>(roi.yOffset + y) * plane.step +
           static_cast<std::ptrdiff_t>(roi.xOffset) * plane.cn;
}

std::uint8_t SaturateRound(double v)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

void CubicWeights(double t, double w[4])
{
    const double a = kCubicA;
    const double x0 = 1.0 + t;
    const double x1 = t;
    const double x2 = 1.0 - t;
    w[0] = ((a * x0 - 5 * a) * x0 + 8 * a) * x0 - 4 * a;
    w[1] = ((a + 2) * x1 - (a + 3)) * x1 * x1 + 1;
    w[2] = ((a + 2) * x2 - (a + 3)) * x2 * x2 + 1;
    // Taken as the remainder rather than from the kernel, so that the weights sum to 1 and flat
    // areas keep their grey level.
    w[3] = 1.0 - w[0] - w[1] - w[2];
}

// Filters four rows across, then combines the four results down. For x = 7.25 it reads columns 6
// to 9 with t = 0.25; columns or rows beyond the region repeat its edge. The result is neither
// rounded nor clamped, which callers leave to SaturateRound.
double CubicSample(const RegionView& v, double x, double y, int c)
{
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    double wx[4];
    double wy[4];
    CubicWeights(x - ix, wx);
    CubicWeights(y - iy, wy);
    double sum = 0;
    for (int j = 0; j < 4; ++j)
    {
        double row = 0;
        for (int i = 0; i < 4; ++i)
        {
            row += wx[i] * v.Clamped(ix - 1 + i, iy - 1 + j, c);
        }
        sum += wy[j] * row;
    }
    return sum;
}

// ---- rotation ----

constexpr int kFractionBits = 16;
// One source pixel in fixed point. It is 64 bits wide so that products with image sizes and column
// numbers are computed without int overflow.
constexpr std::int64_t kOne = std::int64_t{1} << kFractionBits;

// Bilinear samples of columns [first, end) of a row, any channel count, with
// the right or bottom neighbour repeating the edge where it does not exist.
void LinearEdgeSamples(const RegionView& in, const FixedLine& line, int first, int end,
                       std::uint8_t* out)
{
    // The caller must pass only columns whose source position is inside the region, because ix and
    // iy go into At unclamped. Only the right and lower neighbours are guarded.
    const int cn = in.cn;
    for (int x = first; x < end; ++x)
    {
        const std::int64_t X = line.x + x * line.dx;
        const std::int64_t Y = line.y + x * line.dy;
        const auto ix = static_cast<int>(X >> kFractionBits);
        const auto iy = static_cast<int>(Y >> kFractionBits);
        // Keeps the top 8 bits of the 16-bit fraction, so a position resolves to 1/256 pixel: a
        // fraction of 0.5 is 32768, which shifts down to 128.
        const auto fx = static_cast<int>((X >> (kFractionBits - 8)) & 0xFF);
        const auto fy = static_cast<int>((Y >> (kFractionBits - 8)) & 0xFF);
        const int ix1 = ix + 1 < in.width ? ix + 1 : ix;
        const int iy1 = iy + 1 < in.height ? iy + 1 : iy;
        for (int c = 0; c < cn; ++c)
        {
            const int top = in.At(ix, iy, c) * (256 - fx) + in.At(ix1, iy, c) * fx;
            const int bottom = in.At(ix, iy1, c) * (256 - fx) + in.At(ix1, iy1, c) * fx;
            // The weights of each pass sum to 256, so the total is scaled by 65536 and 32768 is
            // the rounding half. With 10 and 20 side by side, fx = 128 and fy = 0, top is 3840,
            // and (3840 * 256 + 32768) >> 16 gives 15.
            out[x * cn + c] =
                static_cast<std::uint8_t>((top * (256 - fy) + bottom * fy + 32768) >> 16);
        }
    }
}

// One destination row of a nearest or bilinear rotation: its source line and
// the spans it writes.
struct RowPlan
{
    // Source position at column 0 and the step per column, in units of 1/65536 pixel. Columns are
    // absolute within the row, so every tile can use the same plan.
    FixedLine line;
    RowSpans spans;
};

// The columns of tile in a row: the ends of the written span by the edge
// samples, the inner span by the fast ones.
void LinearRowPart(const RegionView& in, const RowPlan& plan, const Span& tile, std::uint8_t* out)
{
    // The spans are half-open and narrowed in turn, so the pieces below neither overlap nor leave
    // gaps. With written 5 to 90, inner 8 to 88 and vector 8 to 72, the edge sampler takes 5 to 7
    // and 88 to 89, the vector call 8 to 71 and the plain call 72 to 87.
    const Span written = Intersect(plan.spans.written, tile);
    if (written.Empty())
    {
        return;
    }
    const Span inner = Intersect(plan.spans.inner, written);
    if (inner.Empty())
    {
        LinearEdgeSamples(in, plan.line, written.first, written.end, out);
        return;
    }
    // No channel count is handed over here, unlike the view given to LinearEdgeSamples; the inner
    // span comes from LinearRowSpans, which is told whether the image has a single channel.
    const SourceRows rows{in.origin, in.step, in.width, in.height};
    LinearEdgeSamples(in, plan.line, written.first, inner.first, out);
    const Span vector = Intersect(plan.spans.vector, inner);
    if (vector.Empty())
    {
        SampleLinear(rows, plan.line, inner, false, out);
    }
    else
    {
        SampleLinear(rows, plan.line, Span{inner.first, vector.first}, false, out);
        SampleLinear(rows, plan.line, vector, true, out);
        SampleLinear(rows, plan.line, Span{vector.end, inner.end}, false, out);
    }
    LinearEdgeSamples(in, plan.line, inner.end, written.end, out);
}

// The half pixel for rounding is already in plan.line, so shifting the fraction away picks the
// closest pixel. The start is computed from the absolute column, so a tile continues exactly where
// the one before it stopped.
void NearestRowPart(const RegionView& in, const RowPlan& plan, const Span& tile, std::uint8_t* out)
{
    const Span written = Intersect(plan.spans.written, tile);
    const int cn = in.cn;
    std::int64_t X = plan.line.x + written.first * plan.line.dx;
    std::int64_t Y = plan.line.y + written.first * plan.line.dy;
    for (int x = written.first; x < written.end; ++x, X += plan.line.dx, Y += plan.line.dy)
    {
        const auto ix = static_cast<int>(X >> kFractionBits);
        const auto iy = static_cast<int>(Y >> kFractionBits);
        for (int c = 0; c < cn; ++c)
        {
            out[x * cn + c] = in.At(ix, iy, c);
        }
    }
}

// Positions are recomputed from the column number instead of accumulated, which keeps rounding
// errors from building up along the row.
void CubicRow(const RegionView& in, double sx0, double sy0, double cosA, double sinA, int width,
              std::uint8_t* out)
{
    const int cn = in.cn;
    for (int x = 0; x < width; ++x)
    {
        const double sx = sx0 + cosA * x;
        const double sy = sy0 + sinA * x;
        // A source position outside the pixel centres 0 to width - 1 and 0 to height - 1 leaves
        // the destination pixel as it was. Inside them, the outer taps may still reach past the
        // edge and are clamped.
        if (sx < 0 || sy < 0 || sx > in.width - 1 || sy > in.height - 1)
        {
            continue;
        }
        for (int c = 0; c < cn; ++c)
        {
            out[x * cn + c] = SaturateRound(CubicSample(in, sx, sy, c));
        }
    }
}

// Handles destination rows [first, end) by running the rotation backwards: the source of column 0
// is found for each row, and each further column adds (cosA, sinA). Cubic goes row by row; the
// other modes plan a block of rows and then sample it in tiles.
void RotateRows(const RegionView& in, const Plane8& outPlane, const Roi& dstRoi, int width,
                int first, int end, double cosA, double sinA, double xShift, double yShift,
                Interpolation mode)
{
    // Source of (x', y'): x = c (x' - xs) - s (y' - ys), y = s (x' - xs) + c (y' - ys).
    auto rowStart = [&](int r, double& sx0, double& sy0)
    {
        const double v = r - yShift;
        const double u = -xShift;
        sx0 = cosA * u - sinA * v;
        sy0 = sinA * u + cosA * v;
    };
    if (mode == Interpolation::Cubic)
    {
        for (int r = first; r < end; ++r)
        {
            double sx0 = 0;
            double sy0 = 0;
            rowStart(r, sx0, sy0);
            CubicRow(in, sx0, sy0, cosA, sinA, width, RegionRow(outPlane, dstRoi, r));
        }
        return;
    }
    // The step is the same for all rows, so it is rounded once. At 30 degrees dx is 56756 and dy
    // is 32768.
    const auto dx = static_cast<std::int64_t>(std::llround(cosA * kOne));
    const auto dy = static_cast<std::int64_t>(std::llround(sinA * kOne));
    const SourceRows rows{in.origin, in.step, in.width, in.height};
    // Blocks of rows walked in tiles of columns: the source pixels a tile
    // reads stay in the cache while its rows are written.
    constexpr int kBlockRows = 32;
    constexpr int kTileColumns = 256;
    // Holds one block only, indexed by r - r0; the inner loops must not go past r1.
    RowPlan plans[kBlockRows];
    for (int r0 = first; r0 < end; r0 += kBlockRows)
    {
        const int r1 = std::min(end, r0 + kBlockRows);
        for (int r = r0; r < r1; ++r)
        {
            double sx0 = 0;
            double sy0 = 0;
            rowStart(r, sx0, sy0);
            RowPlan& plan = plans[r - r0];
            plan.line = FixedLine{std::llround(sx0 * kOne), std::llround(sy0 * kOne), dx, dy};
            if (mode == Interpolation::Nearest)
            {
                // Rounded to the nearest pixel: written where that pixel exists.
                plan.line.x += kOne / 2;
                // Adding half a pixel before the shift turns the floor into rounding: 2.5 becomes
                // 3.0 and picks pixel 3, while 2.4 becomes 2.9 and picks pixel 2.
                plan.line.y += kOne / 2;
                plan.spans = RowSpans{};
                // Both coordinates must be valid, hence the intersection. The upper bound is the
                // last value that still shifts down to an existing pixel: for a width of 100 it is
                // 6553599, which gives 99. NearestRowPart relies on this, as it does not clamp.
                plan.spans.written = Intersect(
                    LinearSpan(plan.line.x, dx, 0, std::int64_t{in.width} * kOne - 1, width),
                    LinearSpan(plan.line.y, dy, 0, std::int64_t{in.height} * kOne - 1, width));
            }
            else
            {
                plan.spans = LinearRowSpans(rows, plan.line, width, in.cn == 1);
            }
        }
        // The plans of the block must be complete before this loop, since each tile visits all of
        // the block's rows again.
        for (int t0 = 0; t0 < width; t0 += kTileColumns)
        {
            const Span tile{t0, std::min(width, t0 + kTileColumns)};
            for (int r = r0; r < r1; ++r)
            {
                std::uint8_t* out = RegionRow(outPlane, dstRoi, r);
                if (mode == Interpolation::Nearest)
                {
                    NearestRowPart(in, plans[r - r0], tile, out);
                }
                else
                {
                    LinearRowPart(in, plans[r - r0], tile, out);
                }
            }
        }
    }
}

// ---- decimation ----

// Source taps and weights of one output column (or row) for area averaging.
struct AreaTaps
{
    // Output k owns the entries first[k] to first[k] + count[k] - 1 of index and weight.
    // Neighbouring outputs may both list a source pixel that straddles their border.
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> index;
    std::vector<double> weight;
};

// For den = 2 and num = 3 each output covers 1.5 source pixels: output 0 takes pixels 0 and 1 with
// weights 2/3 and 1/3, output 1 takes pixels 1 and 2 with 1/3 and 2/3.
AreaTaps MakeAreaTaps(int outSize, int inSize, int den, int num)
{
    // Output pixel k covers the source interval [k * num / den, (k + 1) * num / den).
    AreaTaps taps;
    const double scale = static_cast<double>(num) / den;
    for (int k = 0; k < outSize; ++k)
    {
        const double a = k * scale;
        // The end is capped at the source size, so rounding in the product cannot add a tap one
        // past the last pixel.
        const double b = std::min((k + 1) * scale, static_cast<double>(inSize));
        taps.first.push_back(static_cast<int>(taps.index.size()));
        for (int s = static_cast<int>(std::floor(a)); s < b; ++s)
        {
            const double w = std::min<double>(s + 1, b) - std::max<double>(s, a);
            // Skips slivers that arise only from floating-point rounding at an interval's border.
            if (w > 1e-12)
            {
                taps.index.push_back(s);
                // Dividing by the covered length makes the weights of one output sum to 1.
                taps.weight.push_back(w / (b - a));
            }
        }
        taps.count.push_back(static_cast<int>(taps.index.size()) - taps.first.back());
    }
    return taps;
}

// Whole factors: the mean of each fx x fy block, rounded half up. Column
// sums over the block's rows first, then the sums across each block.
void WholeFactorRow(const RegionView& in, int r, std::uint8_t* out, int outW, int fx, int fy,
                    std::vector<std::uint32_t>& columnSums)
{
    const int cn = in.cn;
    // columnSums must hold at least this many entries. The columns exist in the source because
    // Decimate limits outW to the whole blocks that fit.
    const int length = outW * fx * cn;
    std::uint32_t* sums = columnSums.data();
    const std::uint8_t* first = in.origin + static_cast<std::ptrdiff_t>(r) * fy * in.step;
    for (int i = 0; i < length; ++i)
    {
        sums[i] = first[i];
    }
    for (int j = 1; j < fy; ++j)
    {
        const std::uint8_t* row = first + static_cast<std::ptrdiff_t>(j) * in.step;
        for (int i = 0; i < length; ++i)
        {
            sums[i] += row[i];
        }
    }
    // Adding half the area before dividing does the rounding: a 2 x 3 block with sum 15 gives (15
    // + 3) / 6 = 3 for a mean of 2.5. If the area is a power of two a shift gives the same result,
    // as with 4 x 2 and sum 20: (20 + 4) >> 3 = 3.
    const std::uint32_t area = static_cast<std::uint32_t>(fx * fy);
    const std::uint32_t half = area / 2;
    const bool powerOfTwo = (area & (area - 1)) == 0;
    const int shift = powerOfTwo ? std::countr_zero(area) : 0;
    if (cn == 1 && fx == 2 && powerOfTwo)
    {
        for (int x = 0; x < outW; ++x)
        {
            out[x] = static_cast<std::uint8_t>((sums[2 * x] + sums[2 * x + 1] + half) >> shift);
        }
        return;
    }
    for (int x = 0; x < outW; ++x)
    {
        for (int c = 0; c < cn; ++c)
        {
            std::uint32_t n = half;
            for (int i = 0; i < fx; ++i)
            {
                n += sums[(x * fx + i) * cn + c];
            }
            out[x * cn + c] = static_cast<std::uint8_t>(powerOfTwo ? n >> shift : n / area);
        }
    }
}

// Positive fx and fy select whole-block averaging, and tx and ty are then not read. Passing 0 for
// both selects the weighted taps, which must cover outW columns and all rows up to end.
void DecimateAreaRows(const RegionView& in, const Plane8& outPlane, const Roi& dstRoi, int outW,
                      int first, int end, const AreaTaps& tx, const AreaTaps& ty, int fx, int fy)
{
    const int cn = in.cn;
    // The buffers belong to this call, so bands running in parallel do not share them.
    std::vector<double> rowSum(static_cast<std::size_t>(outW) * cn);
    std::vector<std::uint32_t> columnSums(static_cast<std::size_t>(outW) * (fx > 0 ? fx : 1) * cn);
    for (int r = first; r < end; ++r)
    {
        std::uint8_t* out = RegionRow(outPlane, dstRoi, r);
        if (fx == 2 && fy == 2 && cn == 1)
        {
            const std::uint8_t* top = in.origin + static_cast<std::ptrdiff_t>(2 * r) * in.step;
            HalveRowPair(top, top + in.step, out, outW);
            continue;
        }
        if (fx > 0 && fy > 0)
        {
            WholeFactorRow(in, r, out, outW, fx, fy, columnSums);
            continue;
        }
        // The sums carry over from the previous row unless cleared. They stay in double until all
        // source rows are added, so rounding happens once per output value.
        std::fill(rowSum.begin(), rowSum.end(), 0.0);
        for (int t = 0; t < ty.count[r]; ++t)
        {
            const int sy = ty.index[ty.first[r] + t];
            const double wy = ty.weight[ty.first[r] + t];
            for (int x = 0; x < outW; ++x)
            {
                for (int k = 0; k < tx.count[x]; ++k)
                {
                    const int sx = tx.index[tx.first[x] + k];
                    const double w = wy * tx.weight[tx.first[x] + k];
                    for (int c = 0; c < cn; ++c)
                    {
                        rowSum[x * cn + c] += w * in.At(sx, sy, c);
                    }
                }
            }
        }
        for (int i = 0; i < outW * cn; ++i)
        {
            out[i] = SaturateRound(rowSum[i]);
        }
    }
}

double Clamp0(double v)
{
    return v < 0 ? 0 : v;
}

void DecimateRows(const RegionView& in, const Plane8& outPlane, const Roi& dstRoi, int outW,
                  int first, int end, double scaleX, double scaleY, int xDst, int xSrc, int yDst,
                  int ySrc, Interpolation mode)
{
    const int cn = in.cn;
    for (int r = first; r < end; ++r)
    {
        std::uint8_t* out = RegionRow(outPlane, dstRoi, r);
        if (mode == Interpolation::Nearest)
        {
            // The product is 64-bit and the division rounds down: at 2/3 scale, rows 0, 1 and 2
            // read source rows 0, 1 and 3.
            const int sy = std::min(static_cast<int>(std::int64_t{r} * ySrc / yDst), in.height - 1);
            for (int x = 0; x < outW; ++x)
            {
                const int sx =
                    std::min(static_cast<int>(std::int64_t{x} * xSrc / xDst), in.width - 1);
                for (int c = 0; c < cn; ++c)
                {
                    out[x * cn + c] = in.At(sx, sy, c);
                }
            }
            continue;
        }
        // Aligns pixel centres rather than corners: at half size, output row 0 maps to 0.5 * 2 -
        // 0.5 = 0.5, midway between source rows 0 and 1.
        const double sy = (r + 0.5) * scaleY - 0.5;
        for (int x = 0; x < outW; ++x)
        {
            const double sx = (x + 0.5) * scaleX - 0.5;
            for (int c = 0; c < cn; ++c)
            {
                if (mode == Interpolation::Cubic)
                {
                    out[x * cn + c] = SaturateRound(CubicSample(in, sx, sy, c));
                    continue;
                }
                // With no negative value left, the casts below act as a floor and the fractions tx
                // and ty cannot be negative. The neighbour at + 1 may fall outside the region and
                // is clamped.
                const double cx = Clamp0(sx);
                const double cy = Clamp0(sy);
                const int ix = std::min(static_cast<int>(cx), in.width - 1);
                const int iy = std::min(static_cast<int>(cy), in.height - 1);
                const double tx = cx - ix;
                const double ty = cy - iy;
                const double top =
                    in.Clamped(ix, iy, c) * (1 - tx) + in.Clamped(ix + 1, iy, c) * tx;
                const double bottom =
                    in.Clamped(ix, iy + 1, c) * (1 - tx) + in.Clamped(ix + 1, iy + 1, c) * tx;
                out[x * cn + c] = SaturateRound(top * (1 - ty) + bottom * ty);
            }
        }
    }
}

} // namespace

Status Mirror(const ImageHeader& src, ImageHeader& dst, FlipAxis axis)
{
    GeometrySetup setup;
    if (const Status s = Prepare(src, dst, setup); s != Status::Ok)
    {
        return s;
    }
    // If the regions differ in size, only the common top-left part is mirrored and the rest of the
    // destination region keeps its pixels.
    const int width = std::min(setup.srcRoi.width, setup.dstRoi.width);
    const int height = std::min(setup.srcRoi.height, setup.dstRoi.height);
    const bool flipRows = axis == FlipAxis::Horizontal || axis == FlipAxis::Both;
    const bool flipColumns = axis == FlipAxis::Vertical || axis == FlipAxis::Both;
    for (int p = 0; p < PlaneCount(dst); ++p)
    {
        const Plane8 inPlane = PlaneOf(*setup.source, p);
        const Plane8 outPlane = PlaneOf(dst, p);
        // The mirror is taken within the common part of the two regions.
        Roi srcPart = setup.srcRoi;
        srcPart.width = width;
        srcPart.height = height;
        const RegionView in = ViewOf(inPlane, srcPart);
        const int cn = in.cn;
        ParallelForRows(height, std::int64_t{width} * cn,
                        [&](int first, int end)
                        {
                            for (int r = first; r < end; ++r)
                            {
                                std::uint8_t* out = RegionRow(outPlane, setup.dstRoi, r);
                                // With a common height of 4, row 0 reads source row 3 and row 3
                                // reads row 0; an odd middle row or column maps to itself.
                                const int sy = flipRows ? height - 1 - r : r;
                                for (int x = 0; x < width; ++x)
                                {
                                    const int sx = flipColumns ? width - 1 - x : x;
                                    for (int c = 0; c < cn; ++c)
                                    {
                                        out[x * cn + c] = in.At(sx, sy, c);
                                    }
                                }
                            }
                        });
    }
    return Status::Ok;
}

// Solves the forward mapping documented for Rotate for a centre that maps to itself. For 90
// degrees and centre (10, 20) the shift is (-10, 30): x' = 20 - 10 = 10 and y' = -10 + 30 = 20.
void GetRotateShift(double xCenter, double yCenter, double angle, double& xShift, double& yShift)
{
    const double a = angle * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    xShift = xCenter - (c * xCenter + s * yCenter);
    yShift = yCenter - (-s * xCenter + c * yCenter);
}

Status Rotate(const ImageHeader& src, ImageHeader& dst, double angle, double xShift, double yShift,
              Interpolation interpolation)
{
    // NaN or infinity would otherwise reach the conversions to integer positions, which have no
    // meaningful result for them.
    if (!std::isfinite(angle) || !std::isfinite(xShift) || !std::isfinite(yShift))
    {
        return Status::BadArgument;
    }
    GeometrySetup setup;
    if (const Status s = Prepare(src, dst, setup); s != Status::Ok)
    {
        return s;
    }
    const double a = angle * std::numbers::pi / 180.0;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    // Area averaging has no counterpart in RotateRows, so Super is handled as bilinear.
    const Interpolation mode =
        interpolation == Interpolation::Super ? Interpolation::Linear : interpolation;
    for (int p = 0; p < PlaneCount(dst); ++p)
    {
        const RegionView in = ViewOf(PlaneOf(*setup.source, p), setup.srcRoi);
        const Plane8 outPlane = PlaneOf(dst, p);
        const int width = setup.dstRoi.width;
        // Relative cost of one row; cubic counts for more because it reads 16 source pixels per
        // sample where bilinear reads 4.
        const std::int64_t work =
            std::int64_t{width} * in.cn * (mode == Interpolation::Cubic ? 40 : 6);
        ParallelForRows(setup.dstRoi.height, work,
                        [&](int first, int end) {
                            RotateRows(in, outPlane, setup.dstRoi, width, first, end, cosA, sinA,
                                       xShift, yShift, mode);
                        });
    }
    return Status::Ok;
}

Status Decimate(const ImageHeader& src, ImageHeader& dst, int xDst, int xSrc, int yDst, int ySrc,
                Interpolation interpolation)
{
    // Rejects enlargement as well as non-positive terms, so both scales below are at least 1 and
    // no later division is by zero.
    if (xDst < 1 || xSrc < 1 || yDst < 1 || ySrc < 1 || xDst > xSrc || yDst > ySrc)
    {
        return Status::BadArgument;
    }
    GeometrySetup setup;
    if (const Status s = Prepare(src, dst, setup); s != Status::Ok)
    {
        return s;
    }
    // Rounds down, so only output pixels fully backed by source are produced: a source 101 wide at
    // 1/2 gives 50 columns, and the last source column goes unused in Super mode.
    const int outW = std::min<int>(
        setup.dstRoi.width, static_cast<int>(std::int64_t{setup.srcRoi.width} * xDst / xSrc));
    const int outH = std::min<int>(
        setup.dstRoi.height, static_cast<int>(std::int64_t{setup.srcRoi.height} * yDst / ySrc));
    if (outW < 1 || outH < 1)
    {
        return Status::Ok;
    }
    const double scaleX = static_cast<double>(xSrc) / xDst;
    const double scaleY = static_cast<double>(ySrc) / yDst;
    for (int p = 0; p < PlaneCount(dst); ++p)
    {
        const RegionView in = ViewOf(PlaneOf(*setup.source, p), setup.srcRoi);
        const Plane8 outPlane = PlaneOf(dst, p);
        if (interpolation == Interpolation::Super)
        {
            // The whole reduction factor, or 0 if there is none: 2/6 gives 3, while 3/7 gives 0.
            const int fx = xDst == 1 ? xSrc : (xSrc % xDst == 0 ? xSrc / xDst : 0);
            const int fy = yDst == 1 ? ySrc : (ySrc % yDst == 0 ? ySrc / yDst : 0);
            AreaTaps tx;
            AreaTaps ty;
            // A single fractional axis sends both axes through the weighted taps, so both tables
            // are built, and the call below passes 0 for both factors.
            if (fx == 0 || fy == 0)
            {
                tx = MakeAreaTaps(outW, in.width, xDst, xSrc);
                ty = MakeAreaTaps(outH, in.height, yDst, ySrc);
            }
            ParallelForRows(outH, std::int64_t{outW} * in.cn * xSrc * ySrc / (xDst * yDst),
                            [&](int first, int end)
                            {
                                DecimateAreaRows(in, outPlane, setup.dstRoi, outW, first, end, tx,
                                                 ty, fx > 0 && fy > 0 ? fx : 0,
                                                 fx > 0 && fy > 0 ? fy : 0);
                            });
            continue;
        }
        ParallelForRows(outH, std::int64_t{outW} * in.cn * 8,
                        [&](int first, int end)
                        {
                            DecimateRows(in, outPlane, setup.dstRoi, outW, first, end, scaleX,
                                         scaleY, xDst, xSrc, yDst, ySrc, interpolation);
                        });
    }
    return Status::Ok;
}

} // namespace kyv::ipl
