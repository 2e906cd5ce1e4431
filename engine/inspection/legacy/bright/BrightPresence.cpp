// The bright box's presence measures (polarity box, dark diode), its joints
// after placement and the centre and outer check of chips with a bright
// centre.

#include "engine/inspection/legacy/bright/BrightBox.h"

#include "engine/inspection/legacy/algorithms/BoxAlgorithms.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "engine/inspection/links/OlderMeasuresLink.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

constexpr int kDarkDiodeMaxSide = 500;
// Samples at or above this level end the dark run.
constexpr int kDarkDiodeBright = 160;

CurTypeGeometry& PresenceGeometry()
{
    return scan_context().road.dispatch.geometry;
}

// Both outputs are zeroed first, so they hold defined values whatever the histogram call does.
void PresenceBoxStats(int x1, int y1, int x2, int y2, int colour, int* mean, int* sigma)
{
    *mean = 0;
    *sigma = 0;
    box_hist_mean_sigma(x1, y1, x2, y2, mean, sigma, 1, colour);
}

// The ring between the body box and its inner box: histograms subtracted.
void PresenceRingStats(int x, int y, int l, int h, int* mean, int* sigma)
{
    std::vector<int> outer(HISTOGRAM_BINS, 0), inner(HISTOGRAM_BINS, 0);
    hist_box_clipped(x, y, x + l, y + h, outer.data(), 0);
    // The inner box leaves out an eighth of the body on each side: for l 80 it runs from x + 10 to
    // x + 70. Subtracting its counts leaves only the rim, and the floor of 0 below keeps a bin
    // from going negative.
    hist_box_clipped(x + l / 8, y + h / 8, x + 7 * l / 8, y + 7 * h / 8, inner.data(), 0);
    for (std::size_t i = 0; i < outer.size(); ++i)
        outer[i] = std::max(outer[i] - inner[i], 0);
    *mean = 0;
    *sigma = 0;
    hist_mean_sigma(outer.data(), 256, mean, sigma);
}

// Averages at most count samples and stops at the end of the vector. A range that starts beyond
// the end gives 0 rather than a division by zero; the wide sum avoids overflow.
int PresenceMean(const std::vector<int>& v, std::size_t from, std::size_t count)
{
    long long sum = 0;
    std::size_t n = 0;
    for (std::size_t i = from; i < from + count && i < v.size(); ++i, ++n)
        sum += v[i];
    return n == 0 ? 0 : static_cast<int>(sum / static_cast<long long>(n));
}

} // namespace

// Measures one to three boxes, combines them into the presence value and compares that with the
// type's limit. It relies on brightbox having set the body lengths and clamped camdata[1] in the
// shared geometry.
int polarity_box_presence(int x, int y, int mode, int stat, AlgResults& results)
{
    CurTypeGeometry& g = PresenceGeometry();
    DispatchState& d = scan_context().road.dispatch;
    const int threshold = g.camdata[1];
    const int l = static_cast<int>(g.bodyLengthX);
    const int h = static_cast<int>(g.bodyLengthY);
    const int ox = g.leads[2];
    // The vertical offset changes sign for a component turned by 90 or 270 degrees.
    const int oy = angle_is_90_or_270(cur_orientation) ? -g.leads[3] : g.leads[3];
    std::array<int, 3> mean{}, sigma{};
    if (stat == 4)
    {
        PresenceRingStats(x, y, l, h, &mean[0], &sigma[0]);
        // The ring yields a single statistic, so the combining step must not expect three boxes.
        mode = 0;
    }
    else if (g.leads[0] != 0 && g.leads[1] != 0)
    {
        // Without an offset the three boxes would coincide, so the mode falls back to a single
        // one.
        if (mode < 1 || (ox == 0 && oy == 0))
            mode = 0;
        const int bx = x + l / 2;
        const int by = y + h / 2;
        const int lx = g.leads[0] / 2;
        const int ly = g.leads[1] / 2;
        for (int k = 0; k < (mode == 0 ? 1 : 3); ++k)
        {
            // The boxes step from the offset through the centre to its mirror image: with bx 100
            // and ox 12 they lie at 112, 100 and 88. In mode 0 only the first, the offset one, is
            // read.
            const int sx = bx + (1 - k) * ox;
            const int sy = by + (1 - k) * oy;
            PresenceBoxStats(sx - lx, sy - ly, sx + lx, sy + ly, 4 + k,
                             &mean[static_cast<std::size_t>(k)],
                             &sigma[static_cast<std::size_t>(k)]);
        }
    }
    else
    {
        // With no box size given, the middle half of the body is used: x + 20 to x + 60 for l 80.
        PresenceBoxStats(x + l / 4, y + h / 4, x + 3 * l / 4, y + 3 * h / 4, 4, &mean[0],
                         &sigma[0]);
    }
    results[kResultPresence] = combine_box_statistics(stat, mode, mean, sigma);
    d.canShiftPolarity = 1;
    // The sign of the limit chooses its sense: a positive one is a minimum, a negative one a
    // maximum, and 0 accepts everything. With -50, a value of 50 is present and 51 is absent.
    const int p = g.presenceLimit;
    if (p > 0 && results[kResultPresence] < p)
    {
        if (threshold != 0)
        {
            int m = 0, s = 0;
            PresenceBoxStats(x, y, x + l, y + h, 3, &m, &s);
            // The whole body's level, plus its spread when camdata[3] is 2, is tested against
            // camdata[1]. A body darker than that reports its level plus 300, so a level of 42
            // shows as 342, and the polarity shift is barred. The verdict stays absent either way.
            const int v = g.camdata[3] == 2 ? m + s : m;
            if (v < threshold)
            {
                results[kResultPresence] = v + 300;
                d.canShiftPolarity = 0;
            }
        }
        return -1;
    }
    if (p < 0 && results[kResultPresence] > -p)
        return -1;
    return 1;
}

int measure_dark_diode(int x1, int y1, int x2, int y2, const std::string& name,
                       const std::string& type, AlgResults& results)
{
    int w = 0, h = 0, cx = 0, cy = 0;
    box_size_and_centre(x1, y1, x2, y2, &w, &h, &cx, &cy);
    // A longer side is cut to its first 500 samples from x1 or y1, and the search below starts at
    // the middle of that stretch.
    w = std::min(w, kDarkDiodeMaxSide);
    h = std::min(h, kDarkDiodeMaxSide);
    if (w < 1 || h < 1)
        return -1;
    const bool across = h < w;
    const int n = across ? w : h;
    std::vector<int> shown(static_cast<std::size_t>(n), 0), plane1(shown);
    unsigned char* const saved = vram;
    if (across)
    {
        get_h_ruler_clipped(x1, cy, n, shown.data(), 1, 1, std::max(h / 3, 1));
        // The second plane is read by redirecting the global vram, or the current plane where
        // there is no second. It is restored below before anything else reads the image.
        vram = vram2 != nullptr ? vram2 : saved;
        get_h_ruler(x1, cy, n, plane1.data(), 1, 1, std::max(h / 3, 1));
    }
    else
    {
        get_v_ruler(cx, y1, n, shown.data(), 1, 1, std::max(w / 3, 1));
        vram = vram2 != nullptr ? vram2 : saved;
        get_v_ruler(cx, y1, n, plane1.data(), 1, 1, std::max(w / 3, 1));
    }
    vram = saved;
    // Walks outwards from the middle to the first bright sample on each side, or to the profile's
    // ends. For n 100 and dark samples 30 to 69, down stops at 29 and up at 70, a distance of 41.
    // A bright middle sample leaves both at n / 2 and the length 0.
    int down = n / 2;
    while (down > 0 && plane1[static_cast<std::size_t>(down)] < kDarkDiodeBright)
        --down;
    int up = n / 2;
    while (up < n - 1 && plane1[static_cast<std::size_t>(up)] < kDarkDiodeBright)
        ++up;
    const int length = component_pixels_to_microns_x(up - down) / 10;
    if (get_fast_flag() == 0)
    {
        display_set_colour(3);
        if (across)
        {
            display_line(x1 + down, cy - 3, x1 + down, cy + 3);
            display_line(x1 + up, cy - 3, x1 + up, cy + 3);
        }
        else
        {
            display_line(cx - 3, y1 + down, cx + 3, y1 + down);
            display_line(cx - 3, y1 + up, cx + 3, y1 + up);
        }
    }
    SCAN_LOG("measure_dark_diode", "dark diodes: %12s %12s: Len= %4d  %3d %3d", name.c_str(),
             type.c_str(), length, down, up);
    results[kResultPresence] = length;
    return length;
}

int proc_bright_box_pr(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                       const std::string& type, AlgResults& results)
{
    (void)name;
    // The depth is handed on as a negative number: the type's second pin count where it is set,
    // otherwise -150.
    const int south = PresenceGeometry().numPins[1];
    const int depth = south != 0 ? -south : -150;
    // Clamped before ordering, so that the box given to the classifier lies within 0 to XS and YS
    // with its corners in order.
    x1 = std::clamp(x1, 0, XS);
    x2 = std::clamp(x2, 0, XS);
    y1 = std::clamp(y1, 0, YS);
    y2 = std::clamp(y2, 0, YS);
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const int application = get_current_application();
    if (application == 9 || application == 12)
    {
        // The joint check reads the larger of the two grey images in the
        // graphics plane where the type names neither.
        older_classifier_link().SetIplRoiBox(gram, vram, vram2, ClassifierBox{x1, y1, x2, y2});
        older_classifier_link().ChipJointInspectPost(type, ClassifierBox{x1, y1, x2, y2}, depth,
                                                     ori, dsp, results);
    }
    else
        SCAN_LOG("proc_bright_box_pr", "proc_bright_box_pr: Invalid App type (%3d)", application);
    // The return value says nothing about the joints; their outcome is left in results.
    return 1;
}

// Compares the chip's centre with its whole body for the presence, can locate the body along its
// length, and has the two end joints inspected. It returns 0 in every case, so the verdict must be
// read from elements 3, 11 and the presence.
int centre_outer_check(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                       const std::string& type, AlgResults& results)
{
    (void)dsp;
    const CurTypeGeometry& g = PresenceGeometry();
    int t1 = 0, t2 = 0, t3 = 0, p28 = 0, p29 = 0;
    get_cur_dev_thresh_set1(&t1, &t2, &t3, &p28, &p29);
    // The type's first threshold is dropped, and a second below 100 is replaced by 200. All three
    // go to the joint inspection, and t2 also limits the glare test further down.
    t1 = 0;
    if (t2 < 100)
        t2 = 200;
    older_classifier_link().SetIplRoiBox(gram, vram, vram2, ClassifierBox{x1, y1, x2, y2});
    int w = 0, h = 0, cx = 0, cy = 0;
    box_size_and_centre(x1, y1, x2, y2, &w, &h, &cx, &cy);
    const bool alongXProfiles = ori == 90 || ori == 270;
    const int span = alongXProfiles ? w : h;
    // Bounded by the span so that the margin cannot be negative.
    const int L = std::clamp(static_cast<int>(alongXProfiles ? g.bodyLengthX : g.bodyLengthY), 1,
                             std::max(span, 1));
    const int across = static_cast<int>(alongXProfiles ? g.bodyLengthY : g.bodyLengthX);
    const int margin = (span - L) / 2;
    // The joint boxes reach past the body's ends: with a span of 200 and L 100 the margin is 50
    // and jl is 65, so each overlaps the body by 15.
    const int jl = 3 * (span - L) / 5 + 5;
    int m = alongXProfiles ? g.pads[1] : g.pads[0];
    // A pad width under 10 counts as unset: three quarters of the body's width stand in, and if
    // that is still under 10, two thirds of the box's side.
    if (m < 10)
        m = 3 * across / 4;
    if (m < 10)
        m = 2 * (alongXProfiles ? h : w) / 3;
    const int n = std::max(span, 1);
    std::vector<int> centre(static_cast<std::size_t>(n), 0), outer1(centre), outer2(centre);
    // Half way between the half pad and the half body: with m 40 and across 60 the outer lines lie
    // 25 from the centre line, between 20 and 30.
    const int offset = (m + across) / 4;
    if (alongXProfiles)
    {
        get_h_ruler_clipped(x1, cy, n, centre.data(), 1, std::max(m / 2, 1), 2);
        get_h_ruler_clipped(x1, cy - offset, n, outer1.data(), 1, std::max(m / 12, 1), 1);
        get_h_ruler_clipped(x1, cy + offset, n, outer2.data(), 1, std::max(m / 12, 1), 1);
    }
    else
    {
        get_v_ruler_clipped(cx, y1, n, centre.data(), 1, std::max(m / 2, 1), 2);
        get_v_ruler_clipped(cx - offset, y1, n, outer1.data(), 1, std::max(m / 12, 1), 1);
        get_v_ruler_clipped(cx + offset, y1, n, outer2.data(), 1, std::max(m / 12, 1), 1);
    }
    smooth3_twice(centre.data(), n);
    // The middle fifth of the body: with margin 50 and L 100, samples 90 to 109, against 50 to 149
    // for the body mean. d is therefore negative when the centre is brighter than the body as a
    // whole.
    const int centreMean =
        PresenceMean(centre, static_cast<std::size_t>(std::max(margin + 2 * L / 5, 0)),
                     static_cast<std::size_t>(std::max(L / 5, 1)));
    const int bodyMean = PresenceMean(centre, static_cast<std::size_t>(std::max(margin, 0)),
                                      static_cast<std::size_t>(L));
    const int d = bodyMean - centreMean;
    if ((g.bodyFlags & 8) != 0)
    {
        std::vector<int> outer(centre.size(), 0), filtered(centre.size(), 0);
        for (std::size_t i = 0; i < outer.size(); ++i)
            outer[i] = (g.bodyFlags & 16) != 0 ? (outer1[i] + outer2[i]) / 3 : outer1[i];
        if ((g.bodyFlags & 16) != 0)
            smooth3_twice(outer.data(), n);
        // Bit 32 acts on the first and last eighth of the profile. Where the centre line is
        // brighter than t2 nothing is subtracted, so those samples keep their full value in the
        // difference.
        if ((g.bodyFlags & 32) != 0)
            for (int i = 0; i < n; ++i)
                if ((i < n / 8 || i >= n - n / 8) && centre[static_cast<std::size_t>(i)] > t2)
                    outer[static_cast<std::size_t>(i)] = 0;
        for (std::size_t i = 0; i < outer.size(); ++i)
            outer[i] = centre[i] - outer[i];
        const int f = filter_and_find_extreme(filtered.data(), outer.data(), 0, n, L, 1, 1);
        // f is the body's start in hundredths and 50 * L half its length, so this is the offset of
        // its centre from the row's middle, with the sign the bright box's own element 3 has.
        results[3] = (alongXProfiles ? get_row_x_size() : get_row_y_size()) / 2 - 50 * L - f;
    }
    results[11] = 0;
    const int band = m / 2;
    const PasteBox first = alongXProfiles ? PasteBox{x1, cy - band, x1 + jl, cy + band}
                                          : PasteBox{cx - band, y1, cx + band, y1 + jl};
    const PasteBox second = alongXProfiles ? PasteBox{x2 - jl, cy - band, x2, cy + band}
                                           : PasteBox{cx - band, y2 - jl, cx + band, y2};
    const int direction = alongXProfiles ? 0 : 1;
    const int secondCode = alongXProfiles ? 2 : 3;
    OlderMeasuresLink& measures = older_measures_link();
    const std::optional<int> a = measures.InspectJoint(type, name, first, direction, t1, t2, t3);
    const std::optional<int> b = measures.InspectJoint(type, name, second, secondCode, t1, t2, t3);
    // Only a returned 0 raises the flag; an inspection that gives no value leaves it clear.
    if ((a && *a == 0) || (b && *b == 0))
        results[11] = 1;
    // Centred on 256: a body mean of 120 with a centre of 150 gives 286, and a centre darker than
    // the body falls below 256.
    results[kResultPresence] = 256 - d;
    return 0;
}
