/*
 * Measures a part with a lead on each of its four sides. inspect_chip_rows can let pad
 * classification decide first, then takes a line profile near each box edge and shifts the centre
 * by the measured offsets. Around that centre cross_mean averages four boxes, once in lead size
 * and once in pad size, with proc_cross giving the mean grey of one box. The four profile results
 * also supply the end offsets, the offset across and the skew.
 */
#include "engine/components/entries/CrossInspection.h"

#include "engine/components/pads/PadClassification.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/inspection/legacy/algorithms/LineProfiles.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <array>

namespace
{

// The inset divisor: the lead lines lie a 1/C of the box inside its edges.
constexpr int kMinInsetDivisor = 6;
constexpr int kMaxInsetDivisor = 20;
// Pad classification runs first when BODY value 6 has this bit.
constexpr int kPadClassificationFirst = 0x40;
// Below 0, so that the presence falls back to the grey difference when no classification ran.
constexpr int kNoPadResult = -2;
constexpr int kGreyLevels = 256;
constexpr int kLeadColour = 1;
constexpr int kPadColour = 2;

bool Rotated(int ori)
{
    return ori == 90 || ori == 270;
}

// The body offset as whole pixels, x100.
int WholePixels100(double offset)
{
    // The cast cuts towards zero: 1.9 gives 100 and -1.9 gives -100.
    return 100 * static_cast<int>(offset);
}

// A lower corner below 0 becomes 0, an upper one beyond the last pixel that
// pixel; either is reported with its value before.
void ClampCorner(int& corner, int limit, const char* name)
{
    // The limit also tells the direction: 0 stands for a lower corner, anything else for an upper
    // one.
    const bool beyond = limit == 0 ? corner < 0 : corner > limit;
    if (!beyond)
        return;
    ConsolePrintf("proc_cross() : %s = %d\n", name, corner);
    corner = limit;
}

} // namespace

int proc_cross(int x1, int y1, int x2, int y2)
{
    ClampCorner(y1, 0, "y1");
    ClampCorner(y2, YS - 1, "y2");
    ClampCorner(x1, 0, "x1");
    ClampCorner(x2, XS - 1, "x2");
    // A box wholly beyond one edge has nothing left inside.
    if (x2 <= x1 || y2 <= y1 || x1 > XS - 1 || y1 > YS - 1 || x2 < 0 || y2 < 0)
        return 0;
    std::array<int, HISTOGRAM_BINS> own{};
    // The local array steps in when there is no shared work buffer.
    int* histogram = profile_work_buffer != nullptr ? profile_work_buffer : own.data();
    i_hist_box(x1, y1, x2, y2, histogram, 1);
    int mean = 0;
    hist_mean_sigma(histogram, kGreyLevels, &mean, nullptr);
    if (get_fast_flag() == 0)
        display_box(x1, y1, x2, y2);
    return mean;
}

int cross_mean(int x, int y, int dx, int dy, int bw, int bh)
{
    const std::array<std::array<int, 2>, 4> centres{
        {{x, y - dy}, {x - dx, y}, {x + dx, y}, {x, y + dy}}};
    int sum = 0;
    for (const auto& c : centres)
    {
        // Adding the full size to this corner keeps odd sizes exact: a width of 5 at x 10 runs
        // from 8 to 13, the end excluded.
        const int left = c[0] - bw / 2;
        const int top = c[1] - bh / 2;
        // A box with nothing inside the image adds 0 and still counts in the division by 4, which
        // lowers the mean.
        sum += proc_cross(left, top, left + bw, top + bh);
    }
    return sum / 4;
}

int inspect_chip_rows(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results)
{
    LogMessage("inspect_chip_rows", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "%d %d %d %d dsp %d ori %d", x1, y1, x2, y2, dsp, ori);
    ScanContext& scan = scan_context();
    CurTypeGeometry& g = scan.road.dispatch.geometry;
    const int w = x2 - x1;
    const int h = y2 - y1;
    // Also protects the skew below, which divides by h.
    if (w < 1 || h < 1)
    {
        log_printf("inspect_chip_rows: box %d %d %d %d has no area, not inspected", x1, y1, x2, y2);
        return -1;
    }
    const int cx = (x1 + x2) / 2;
    const int cy = (y1 + y2) / 2;
    // Written back to the shared geometry, so later readers see the clamped value; it also rules
    // out a division by zero.
    g.camdata[0] = std::clamp(g.camdata[0], kMinInsetDivisor, kMaxInsetDivisor);
    const int gx = w / g.camdata[0];
    const int gy = h / g.camdata[0];

    int padResult = kNoPadResult;
    if ((g.bodyFlags & kPadClassificationFirst) != 0)
    {
        padResult = Train_or_classify_pads(x1, y1, x2, y2, scan.road.component.name,
                                           scan.road.component.type, ori, 0, 0, 0, 0);
        // Only 0 ends the inspection here; a negative result goes on and is ignored for the
        // presence.
        if (padResult == 0)
        {
            results[kResultPresence] = 0;
            LogMessage("inspect_chip_rows", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
                       "pads failed");
            return 0;
        }
    }

    const int leadX = g.leads[0];
    const int leadY = g.leads[1];
    // The profiles leave out an eighth of the side at each end, away from the corners. Their
    // results are used as hundredths of a pixel.
    const int left = measure_v_line_profile(x1 + gx, y1 + h / 8, y2 - h / 8, leadY, 1, 1, 0);
    const int right = measure_v_line_profile(x2 - gx, y1 + h / 8, y2 - h / 8, leadY, 1, 1, 0);
    const int top = measure_h_line_profile(x1 + w / 8, y1 + gy, x2 - w / 8, leadX, 1, 1, 0);
    const int bottom = measure_h_line_profile(x1 + w / 8, y2 - gy, x2 - w / 8, leadX, 1, 1, 0);

    // The top profile shifts x and the left one shifts y, against the sign of the result: 250
    // moves the centre by -2.
    const int x0 = cx - top / 100;
    const int y0 = cy - left / 100;
    // Puts the boxes on the lines just measured: for width 120 and inset 20 they lie 40 from the
    // centre.
    const int dx = w / 2 - gx;
    const int dy = h / 2 - gy;
    display_set_colour(kLeadColour);
    const int leadScore = cross_mean(x0, y0, dx, dy, leadX, leadY);
    display_set_colour(kPadColour);
    const int padScore = cross_mean(x0, y0, dx, dy, g.pads[0], g.pads[1]);
    results[kResultPresence] = padResult >= 0 ? padResult : leadScore - padScore;

    // At 90 or 270 degrees the part's ends are the left and right sides, so the pairs and the body
    // offsets change roles.
    if (Rotated(ori))
    {
        results[kResultEndOffset1] = left + WholePixels100(g.bodyOffsetY);
        results[kResultEndOffset2] = right + WholePixels100(g.bodyOffsetY);
        results[kResultAcrossOffset] = (top + bottom) / 2 + WholePixels100(g.bodyOffsetX);
    }
    else
    {
        results[kResultEndOffset1] = top + WholePixels100(g.bodyOffsetX);
        results[kResultEndOffset2] = bottom + WholePixels100(g.bodyOffsetX);
        results[kResultAcrossOffset] = (left + right) / 2 + WholePixels100(g.bodyOffsetY);
    }
    // Top 300, bottom 100 and height 50 give 10 * 200 / 50 = 40.
    results[kResultSkew] = 10 * (top - bottom) / h;
    LogMessage("inspect_chip_rows", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "presence %d",
               results[kResultPresence]);
    return 0;
}
