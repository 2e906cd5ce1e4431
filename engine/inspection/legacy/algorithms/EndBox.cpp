// End-box chip measures.

#include "engine/inspection/legacy/algorithms/EndBox.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/offsets/SkewCorrections.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/lighting/legacy/BrightSpot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// Measures a chip by two equal boxes, A and B, one at each end. record_end_box stores the boxes in
// two calls; after that end_box_features builds eleven values for the classifier and
// end_box_offsets derives offsets and skew from the bright spot in each box. The spots are looked
// for in image plane 1, which is swapped into vram for that time. The boxes live in one
// process-wide record, so both must be recorded before either measure runs.
struct EndSpot
{
    int x100 = 0, y100 = 0, count = 0, spreadY = 0, spreadX = 0;
};

// The enlarged component box of the current image goes to the scratch
// plane and image plane 1 takes its place while the spots are found.
class EndBoxPlaneSwap
{
public:
    EndBoxPlaneSwap()
    {
        const CurrentComponent& c = scan_context().road.component;
        x1_ = c.x1 - 3;
        y1_ = c.y1 - 3;
        x2_ = c.x2 + 3;
        y2_ = c.y2 + 3;
        // Without all three planes nothing is copied, and the spots are then looked for in vram as
        // it is.
        active_ = vram != nullptr && vram2 != nullptr && vram_cache != nullptr;
        if (active_)
        {
            // The current image must be put aside before plane 1 overwrites it.
            copy_image_area(vram, vram_cache, x1_, y1_, x2_, y2_);
            copy_image_area(vram2, vram, x1_, y1_, x2_, y2_);
        }
    }
    // Restores the image on every way out of the scope, including an exception.
    ~EndBoxPlaneSwap()
    {
        if (active_)
            copy_image_area(vram_cache, vram, x1_, y1_, x2_, y2_);
    }
    // A copy would run the restore a second time, so copying is disabled.
    EndBoxPlaneSwap(const EndBoxPlaneSwap&) = delete;
    EndBoxPlaneSwap& operator=(const EndBoxPlaneSwap&) = delete;

private:
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    bool active_ = false;
};

// Reads vram, so callers hold an EndBoxPlaneSwap around it. The spot's centre comes back in
// hundredths of a pixel, and the spread is measured about that centre.
EndSpot EndBoxSpotIn(int x, int y, int threshold, bool spread)
{
    const EndBoxRecord& r = end_box_record();
    EndSpot s;
    s.count = bright_spot_centroid(x, y, x + r.bw, y + r.bh, threshold, &s.x100, &s.y100, 1, 0);
    if (spread)
        bright_spot_spread(x, y, x + r.bw, y + r.bh, threshold, s.x100, s.y100, s.count, &s.spreadY,
                           &s.spreadX);
    return s;
}

// Both values are zeroed before the null test, so a missing plane yields zeros as features.
void EndBoxStats(const unsigned char* image, int x, int y, int* mean, int* sigma)
{
    const EndBoxRecord& r = end_box_record();
    std::vector<int> histogram(HISTOGRAM_BINS, 0);
    *mean = 0;
    *sigma = 0;
    if (image == nullptr)
        return;
    hist_box_stepped(image, x, y, x + r.bw, y + r.bh, histogram.data(), 1, 0);
    hist_mean_sigma(histogram.data(), 256, mean, sigma);
}

} // namespace

EndBoxRecord& end_box_record()
{
    static EndBoxRecord record;
    return record;
}

// Calls alternate: the first stores box A and the size from the type's body, the second stores box
// B. A component that made only one call would leave the next one's first box stored as B.
void record_end_box(int x, int y)
{
    EndBoxRecord& r = end_box_record();
    if (r.toggle == 0)
    {
        const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        r.xA = x;
        r.yA = y;
        r.bw = static_cast<int>(g.bodyLengthX);
        r.bh = static_cast<int>(g.bodyLengthY);
        r.toggle = 1;
        return;
    }
    r.xB = x;
    r.yB = y;
    r.toggle = 0;
}

int bright_spot_spread(int x1, int y1, int x2, int y2, int threshold, int cx100, int cy100,
                       int count, int* spreadY, int* spreadX)
{
    EndBoxRecord& r = end_box_record();
    // Pixels of 225 and above count whatever threshold was asked for.
    threshold = std::min(threshold, 224);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, XS - 1);
    y2 = std::min(y2, YS - 1);
    long long sy = 0;
    long long sx = 0;
    for (int y = y1; y <= y2 && vram != nullptr; ++y)
        for (int x = x1; x <= x2; ++x)
            if (vram[static_cast<long>(y) * XS + x] > threshold)
            {
                // The sums run on over every call: the stored classifier
                // data were built with them.
                r.sumY += y;
                r.sumX += x;
                sy += std::llabs(r.sumY - cy100);
                sx += std::llabs(r.sumX - cx100);
            }
    // An empty spot divides by 1 instead of 0. The clamp comes before the cast because the sums
    // can outgrow an int.
    const int divisor = count != 0 ? count : 1;
    *spreadY = static_cast<int>(std::min<long long>(sy / divisor / 100, INT_MAX));
    *spreadX = static_cast<int>(std::min<long long>(sx / divisor / 100, INT_MAX));
    return count;
}

// Slots 0 to 3 hold the means of A and B and then their sigmas in vram, 4 to 7 the same in vram2,
// 8 the spots' misalignment and 9 and 10 the mean spreads. The classifier receives them by
// position, so the order must stay.
std::array<int, 11> end_box_features(AlgResults& results)
{
    const EndBoxRecord& r = end_box_record();
    const CurrentComponent& c = scan_context().road.component;
    std::array<int, 11> f{};
    // The statistics are taken before the swap, while vram still holds the current image.
    EndBoxStats(vram, r.xA, r.yA, &f[0], &f[2]);
    EndBoxStats(vram, r.xB, r.yB, &f[1], &f[3]);
    EndBoxStats(vram2, r.xA, r.yA, &f[4], &f[6]);
    EndBoxStats(vram2, r.xB, r.yB, &f[5], &f[7]);
    EndSpot a;
    EndSpot b;
    {
        EndBoxPlaneSwap swap;
        // A comes before B: the spread's running sums carry over from one call to the next, so
        // changing the order changes the values.
        a = EndBoxSpotIn(r.xA, r.yA, 70, true);
        display_set_colour(2);
        b = EndBoxSpotIn(r.xB, r.yB, 70, true);
    }
    const bool alongX = !angle_is_90_or_270(c.orientation);
    // Distance between the spots across the part's axis: at 0 degrees, centres at Y 12050 and
    // 11900 give 150, or 1.5 pixels.
    f[8] = alongX ? std::abs(a.y100 - b.y100) : std::abs(a.x100 - b.x100);
    f[9] = (a.spreadY + b.spreadY) / 2;
    f[10] = (a.spreadX + b.spreadX) / 2;
    const int presence =
        older_classifier_link().MvcClassify(f.data(), 11, c.name, c.type, results[kResultPresence]);
    // -1 means no decision, and the presence already in results stays.
    if (presence != -1)
        results[kResultPresence] = presence;
    return f;
}

void end_box_offsets(AlgResults& results)
{
    const EndBoxRecord& r = end_box_record();
    const CurrentComponent& c = scan_context().road.component;
    // Taken from the type's filter values, so show_device_dimensions must have run for this type.
    const int threshold = scan_context().road.dispatch.geometry.filter[3];
    EndSpot a;
    EndSpot b;
    {
        EndBoxPlaneSwap swap;
        a = EndBoxSpotIn(r.xA, r.yA, threshold, false);
        display_set_colour(2);
        b = EndBoxSpotIn(r.xB, r.yB, threshold, false);
    }
    // With a spot missing at either end, results are left as they were.
    if (a.count == 0 || b.count == 0)
        return;
    // Distance from the box centre to the spot, without sign. For xA = 100 and bw = 20 the centre
    // is 11000, so a spot at 11030 gives 30.
    const int dxA = std::abs(((r.bw + 2 * r.xA) / 2) * 100 - a.x100);
    const int dyA = std::abs(((r.bh + 2 * r.yA) / 2) * 100 - a.y100);
    const int dxB = std::abs(((r.bw + 2 * r.xB) / 2) * 100 - b.x100);
    const int dyB = std::abs(((r.bh + 2 * r.yB) / 2) * 100 - b.y100);
    results[kResultEndOffset1] = dyA;
    results[kResultEndOffset2] = dyB;
    results[kResultAcrossOffset] = (dxA + dxB) / 2;
    const bool alongX = !angle_is_90_or_270(c.orientation);
    edge_angle_degrees(results, alongX ? r.bh : r.bw, alongX ? 1 : 0);
}

// Skew from the difference between results[1] and results[2], which must already be set. These are
// in hundredths of a pixel and base is in pixels, hence the factor 100: 150 and 50 over a base of
// 40 compare 100 with 4000. reverse flips the sign, and the cast drops the fraction.
void edge_angle_degrees(AlgResults& results, int base, int reverse)
{
    const int d = reverse != 0 ? results[1] - results[2] : results[2] - results[1];
    results[kResultSkew] = static_cast<int>(atan2_degrees(d, 100.0 * base));
}
