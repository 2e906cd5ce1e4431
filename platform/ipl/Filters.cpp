/*
 * Runs box blur, median and minimum filters over 8-bit images. Each filter has Prepare check the
 * arguments and settle the regions and the source to read, then gives RunRows a factory for its
 * row kernel. RunRows cuts each plane's rows into stripes, and each stripe gets its own RowRing
 * and kernel, so a kernel can keep state between rows without locking. Kernels take padded rows
 * from the ring, and the window of output element i begins at element i of those rows.
 */
#include "platform/ipl/Filters.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ipl/BoxBlurRows.h"
#include "platform/ipl/Layout.h"
#include "platform/ipl/Median3x3Rows.h"
#include "platform/ipl/MedianNetworks.h"
#include "platform/ipl/Parallel.h"
#include "platform/ipl/PixelOps.h"
#include "platform/ipl/RowRing.h"

namespace kyv::ipl
{

using namespace detail;

namespace
{

// Source and destination regions of one filter call, with a private copy of
// the source when the two share pixels.
struct FilterSetup
{
    const ImageHeader* source = nullptr;
    // Must live until the filter ends, because source may point to this copy.
    std::unique_ptr<ImageHeader> copy;
    Roi srcRoi;
    Roi dstRoi;
    int width = 0;
    int height = 0;
};

Status Prepare(const ImageHeader& src, ImageHeader& dst, int cols, int rows, int anchorX,
               int anchorY, FilterSetup& setup)
{
    if (!HasPixels(src) || !HasPixels(dst))
    {
        return Status::BadArgument;
    }
    // The anchor is a zero-based cell inside the window, so a window three wide takes 0 to 2. The
    // margins RunRows derives from it are then never negative.
    if (cols < 1 || rows < 1 || anchorX < 0 || anchorY < 0 || anchorX >= cols || anchorY >= rows)
    {
        return Status::BadArgument;
    }
    if (src.depth != Depth::U8 || dst.depth != Depth::U8 || src.nChannels != dst.nChannels ||
        src.dataOrder != dst.dataOrder)
    {
        return Status::Unsupported;
    }
    setup.srcRoi = ClippedRoi(src);
    setup.dstRoi = ClippedRoi(dst);
    // Regions of different size are filtered over their common size, counted from each region's
    // own upper left corner.
    setup.width = std::min(setup.srcRoi.width, setup.dstRoi.width);
    setup.height = std::min(setup.srcRoi.height, setup.dstRoi.height);
    setup.source = ReadableSource(src, dst, setup.copy);
    return setup.source ? Status::Ok : Status::NoMemory;
}

// Runs a row kernel over every plane and output row in row stripes. The
// factory makes one kernel per stripe: kernel(ring, sourceRow, out, n, cn)
// writes the n elements of the output row whose window's anchor row is
// sourceRow.
template <class Factory>
void RunRows(const FilterSetup& setup, ImageHeader& dst, int cols, int rows, int anchorX,
             int anchorY, int slots, std::int64_t workPerPixel, Factory factory)
{
    const int planes = PlaneCount(dst);
    for (int p = 0; p < planes; ++p)
    {
        const Plane8 in = PlaneOf(*setup.source, p);
        const Plane8 out = PlaneOf(dst, p);
        // Work of one output row, counted in elements. Starting from a 64-bit width keeps the
        // product from overflowing an int.
        const std::int64_t work = std::int64_t{setup.width} * in.cn * workPerPixel;
        ParallelForRows(
            setup.height, work,
            [&](int first, int end)
            {
                // The margins are the columns a window reaches beyond its anchor: five columns
                // with anchor 2 need 2 on each side, with anchor 0 none on the left and 4 on the
                // right.
                RowRing ring(in, setup.srcRoi.xOffset, setup.width, anchorX, cols - 1 - anchorX,
                             slots);
                auto kernel = factory(ring.Length());
                // Rows must rise one by one within a stripe for BoxBlurRows to update its sums. It
                // rebuilds them at the first row of each stripe.
                for (int r = first; r < end; ++r)
                {
                    std::uint8_t* target =
                        out.data +
                        static_cast<std::ptrdiff_t>(setup.dstRoi.yOffset + r) * out.step +
                        static_cast<std::ptrdiff_t>(setup.dstRoi.xOffset) * out.cn;
                    // The kernel counts elements, not pixels: 100 pixels of three channels make n
                    // = 300.
                    kernel(ring, setup.srcRoi.yOffset + r, target, setup.width * in.cn, in.cn);
                }
            });
    }
    (void)rows;
    (void)anchorY;
}

// ---- medians ----

struct ScalarOps
{
    using V = std::uint8_t;
    // Both operation sets offer the same names, so one template body serves the vector loop and
    // the tail. Without SSE2 the wide set is the scalar one, and the tail loops find nothing left.
    static constexpr int kWidth = 1;
    static V Load(const std::uint8_t* p) { return *p; }
    static void Store(std::uint8_t* p, V v) { *p = v; }
    static V Min(V a, V b) { return a < b ? a : b; }
    static V Max(V a, V b) { return a < b ? b : a; }
};

#if defined(__SSE2__)
struct SseOps
{
    using V = __m128i;
    static constexpr int kWidth = 16;
    static V Load(const std::uint8_t* p)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static void Store(std::uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static V Min(V a, V b) { return _mm_min_epu8(a, b); }
    static V Max(V a, V b) { return _mm_max_epu8(a, b); }
};
using WideOps = SseOps;
#else
using WideOps = ScalarOps;
#endif

// Median of a Size x Size window: the window's columns are sorted once per
// row (shared by every window that holds them), then a selection network
// finds the middle value.
template <int Size, std::size_t ColumnN, const Comparator (&ColumnNet)[ColumnN], std::size_t N,
          const Comparator (&Net)[N]>
class SortedColumnMedian
{
public:
    explicit SortedColumnMedian(int length)
    {
        for (auto& s : m_sorted)
        {
            s.assign(static_cast<std::size_t>(length) + WideOps::kWidth, 0);
        }
    }

    void operator()(RowRing& ring, int y, std::uint8_t* out, int n, int cn)
    {
        // The window is taken as centred, so MedianFilter may use this kernel for a centred anchor
        // only.
        constexpr int anchor = Size / 2;
        const int length = ring.Length();
        const std::uint8_t* rows[Size];
        for (int k = 0; k < Size; ++k)
        {
            rows[k] = ring.Row(y - anchor + k);
        }
        int i = 0;
        // Sorts over the full padded length, margins included, because windows at the row's ends
        // take columns from there. This must be finished before Select runs, which reads only the
        // sorted columns.
        for (; i + WideOps::kWidth <= length; i += WideOps::kWidth)
        {
            SortColumns<WideOps>(rows, i);
        }
        for (; i < length; i += ScalarOps::kWidth)
        {
            SortColumns<ScalarOps>(rows, i);
        }
        i = 0;
        for (; i + WideOps::kWidth <= n; i += WideOps::kWidth)
        {
            Select<WideOps>(out, i, cn);
        }
        for (; i < n; i += ScalarOps::kWidth)
        {
            Select<ScalarOps>(out, i, cn);
        }
    }

private:
    template <class Ops> void SortColumns(const std::uint8_t* const* rows, int i)
    {
        typename Ops::V v[Size];
        for (int k = 0; k < Size; ++k)
        {
            // Each lane holds another element, so one pass of the network sorts 16 columns
            // independently of each other.
            v[k] = Ops::Load(rows[k] + i);
        }
        ApplyNetwork<Ops, ColumnN, ColumnNet>(v);
        for (int k = 0; k < Size; ++k)
        {
            Ops::Store(m_sorted[k].data() + i, v[k]);
        }
    }

    template <class Ops> void Select(std::uint8_t* out, int i, int cn)
    {
        typename Ops::V v[Size * Size];
        for (int c = 0; c < Size; ++c)
        {
            for (int k = 0; k < Size; ++k)
            {
                // Column c of the window lies c * cn elements to the right, which keeps the
                // channels apart. The selection network gets its input column by column, each
                // already sorted, so this layout must match the network: in a 5 x 5 window v[7] is
                // entry 2 of column 1.
                v[c * Size + k] = Ops::Load(m_sorted[k].data() + i + c * cn);
            }
        }
        ApplyNetwork<Ops, N, Net>(v);
        // For 25 values this is index 12, with twelve values on either side.
        Ops::Store(out + i, v[Size * Size / 2]);
    }

    std::vector<std::uint8_t> m_sorted[Size];
};

using Median5x5 =
    SortedColumnMedian<5, 9, kColumnSort5, std::size(kMedianNetwork25), kMedianNetwork25>;

class Median3x3
{
public:
    explicit Median3x3(int length) : m_rows(length) {}

    void operator()(RowRing& ring, int y, std::uint8_t* out, int n, int cn)
    {
        const std::uint8_t* const rows[3] = {ring.Row(y - 1), ring.Row(y), ring.Row(y + 1)};
        m_rows.Filter(rows, out, n, cn);
    }

private:
    Median3x3Rows m_rows;
};

// Any window: a running histogram per output row.
class HistogramMedian
{
public:
    HistogramMedian(int cols, int rows, int anchorY)
        : m_cols(cols), m_rows(rows), m_anchorY(anchorY)
    {
    }

    void operator()(RowRing& ring, int y, std::uint8_t* out, int n, int cn)
    {
        std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(m_rows));
        for (int k = 0; k < m_rows; ++k)
        {
            rows[static_cast<std::size_t>(k)] = ring.Row(y - m_anchorY + k);
        }
        const int rank = m_cols * m_rows / 2; // upper median for an even count
        for (int c = 0; c < cn; ++c)
        {
            // Each channel starts from an empty histogram, filled with the window of its first
            // output and then slid along the row.
            int hist[256] = {};
            for (const auto* row : rows)
            {
                for (int j = 0; j < m_cols; ++j)
                {
                    ++hist[row[j * cn + c]];
                }
            }
            for (int i = c; i < n; i += cn)
            {
                int seen = 0;
                int g = 0;
                // Walks up the grey levels until more than rank values are counted. For 10, 10 and
                // 200 the rank is 1, and the two counts at level 10 end the walk there. The
                // histogram holds the whole window, always more than rank values, so g stays below
                // 256.
                while (seen + hist[g] <= rank)
                {
                    seen += hist[g];
                    ++g;
                }
                out[i] = static_cast<std::uint8_t>(g);
                // The last output has no next window, and sliding on would read past the padded
                // row.
                if (i + cn < n)
                {
                    for (const auto* row : rows)
                    {
                        // The left column leaves and the column after the right end enters, one
                        // value each per row, so the total count stays the same.
                        --hist[row[i]];
                        ++hist[row[i + m_cols * cn]];
                    }
                }
            }
        }
    }

private:
    int m_cols;
    int m_rows;
    int m_anchorY;
};

// Minimum over 3 x 3.
class MinRows
{
public:
    explicit MinRows(int length) : m_columnMin(static_cast<std::size_t>(length)) {}

    void operator()(RowRing& ring, int y, std::uint8_t* out, int n, int cn)
    {
        const std::uint8_t* a = ring.Row(y - 1);
        const std::uint8_t* b = ring.Row(y);
        const std::uint8_t* c = ring.Row(y + 1);
        const int length = static_cast<int>(m_columnMin.size());
        std::uint8_t* m = m_columnMin.data();
        for (int i = 0; i < length; ++i)
        {
            // The minimum splits into a pass down the columns and one across them, so each
            // column's minimum is worked out once and used by up to three windows.
            m[i] = std::min({a[i], b[i], c[i]});
        }
        for (int i = 0; i < n; ++i)
        {
            // Element i is the window's left column, not its centre, because the padded row begins
            // one pixel before the region.
            out[i] = std::min({m[i], m[i + cn], m[i + 2 * cn]});
        }
    }

private:
    std::vector<std::uint8_t> m_columnMin;
};

} // namespace

Status Blur(const ImageHeader& src, ImageHeader& dst, int cols, int rows, int anchorX, int anchorY)
{
    FilterSetup setup;
    if (const Status s = Prepare(src, dst, cols, rows, anchorX, anchorY, setup); s != Status::Ok)
    {
        return s;
    }
    // One slot more than the window has rows, since the running sums also read the row that has
    // just left the window.
    RunRows(setup, dst, cols, rows, anchorX, anchorY, rows + 1, 4,
            [&](int length) { return BoxBlurRows(length, cols, rows, anchorY); });
    return Status::Ok;
}

Status MedianFilter(const ImageHeader& src, ImageHeader& dst, int cols, int rows, int anchorX,
                    int anchorY)
{
    FilterSetup setup;
    if (const Status s = Prepare(src, dst, cols, rows, anchorX, anchorY, setup); s != Status::Ok)
    {
        return s;
    }
    // The two fixed-size kernels assume a centred anchor. Other sizes and anchors go to the
    // histogram, which takes anchorY itself, while anchorX is already accounted for by the ring's
    // margins.
    const bool centred = anchorX == cols / 2 && anchorY == rows / 2;
    if (centred && cols == 3 && rows == 3)
    {
        RunRows(setup, dst, cols, rows, anchorX, anchorY, rows, 4,
                [](int length) { return Median3x3(length); });
    }
    else if (centred && cols == 5 && rows == 5)
    {
        RunRows(setup, dst, cols, rows, anchorX, anchorY, rows, 10,
                [](int length) { return Median5x5(length); });
    }
    else
    {
        // The work estimate grows with the rows, as each step along the row removes and adds one
        // value per window row.
        RunRows(setup, dst, cols, rows, anchorX, anchorY, rows, 2 * rows + 16,
                [&](int) { return HistogramMedian(cols, rows, anchorY); });
    }
    return Status::Ok;
}

Status Erode(const ImageHeader& src, ImageHeader& dst, int iterations)
{
    if (iterations < 1)
    {
        return Copy(src, dst);
    }
    FilterSetup setup;
    if (const Status s = Prepare(src, dst, 3, 3, 1, 1, setup); s != Status::Ok)
    {
        return s;
    }
    RunRows(setup, dst, 3, 3, 1, 1, 3, 3, [](int length) { return MinRows(length); });
    for (int pass = 1; pass < iterations; ++pass)
    {
        // Further passes filter dst in place, relying on Prepare to supply a source apart from the
        // pixels being written. Each pass widens the reach by one pixel, so away from the borders
        // three passes equal a 7 x 7 minimum. The inner call asks for one iteration and so does
        // not recurse again.
        if (const Status s = Erode(dst, dst, 1); s != Status::Ok)
        {
            return s;
        }
    }
    return Status::Ok;
}

} // namespace kyv::ipl
