/*
 * Picks the line across a label box whose bars show most clearly and returns its edge profile.
 * Each candidate line is sampled from the image, turned into edges, smoothed and summed, and the
 * largest sum wins. Nothing is kept between calls: the image is only read, and the winning line is
 * drawn on the display when get_fast_flag() is 0.
 */
#include "engine/inspection/legacy/barcodes/BarcodeRuler.h"

#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr int kRulers = 10;
constexpr int kSmoothings = 4;

// Grey values of the current image along a row or column; pixels outside
// the image read 0.
std::vector<int> RulerGrey(int x, int y, int n, bool alongRow)
{
    std::vector<int> grey(static_cast<std::size_t>(n), 0);
    if (vram == nullptr)
        return grey;
    for (int i = 0; i < n; ++i)
    {
        const int px = alongRow ? x + i : x;
        const int py = alongRow ? y : y + i;
        if (px >= 0 && px < XS && py >= 0 && py < YS)
            grey[static_cast<std::size_t>(i)] =
                vram[static_cast<std::size_t>(py) * static_cast<std::size_t>(image_pitch) +
                     static_cast<std::size_t>(px)];
    }
    return grey;
}

} // namespace

std::vector<int> barcode_edge_profile(const std::vector<int>& grey)
{
    const int n = static_cast<int>(grey.size());
    std::vector<int> edges(grey.size(), 0);
    if (n < 2)
        return edges;
    diff_profile_lag(grey.data(), edges.data(), n, 2);
    std::vector<int> other(grey.size(), 0);
    for (int round = 0; round < kSmoothings; ++round)
    {
        smooth3_profile(edges.data(), other.data(), n);
        // The swap puts the newest result back into edges, so the vector returned is the right one
        // for any number of rounds.
        edges.swap(other);
    }
    return edges;
}

BarcodeRulerChoice best_barcode_ruler(int left, int top, int width, int height, int ori,
                                      int maxSamples)
{
    const bool alongRow = ori == 0;
    int length = std::max(alongRow ? width : height, 0);
    if (length > maxSamples)
    {
        SCAN_LOG("best_barcode_ruler", "ruler of %d samples cut to %d", length, maxSamples);
        length = maxSamples;
    }
    BarcodeRulerChoice best;
    long long bestSum = -1;
    // The step is a whole-number division: with ori 0, a box 47 high gives rows top, top + 4 and
    // so on to top + 36, and a box less than 10 high puts all ten rulers on the same row.
    for (int k = 0; k < kRulers; ++k)
    {
        const int x = alongRow ? left : left + k * (width / kRulers);
        const int y = alongRow ? top + k * (height / kRulers) : top;
        std::vector<int> edges = barcode_edge_profile(RulerGrey(x, y, length, alongRow));
        long long sum = 0;
        for (const int v : edges)
            sum += std::llabs(v);
        // Strictly greater keeps the first of equal rulers. bestSum starts at -1 so that even a
        // flat ruler with sum 0 sets the profile and position.
        if (sum > bestSum)
        {
            bestSum = sum;
            best.profile = std::move(edges);
            best.position = alongRow ? y : x;
        }
    }
    // The divisor is at least 1, so an empty box scores 0.
    best.score = static_cast<int>(std::max(bestSum, 0LL) / std::max(length, 1));
    if (get_fast_flag() == 0 && length > 0)
    {
        display_set_colour(4);
        if (alongRow)
            display_line(left, best.position, left + length - 1, best.position);
        else
            display_line(best.position, top, best.position, top + length - 1);
    }
    return best;
}
