// The body-edges entry and its lead-gap bridge checks.

#include "engine/inspection/legacy/bodyedges/BodyEdges.h"

#include "engine/inspection/legacy/algorithms/BoxAlgorithms.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/EndBox.h"
#include "engine/inspection/legacy/algorithms/LineProfiles.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "engine/inspection/links/OlderMeasuresLink.h"

#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Locates a body along one axis of its component box, scores its presence and measures its offsets
// from the box centre. body_edges_entry turns the orientation to the lead side, finds the body
// centre on a filtered profile, checks presence by line correlation or classifier, then stores the
// lead row segment and fills the results. With camdata[1] above zero it goes on to
// body_edges_lead_gaps, which moves that segment and looks for bridges at eighths of the body
// length. Both work on one shared LeadRowRecord, so the entry has to fill it before the gap check
// reads it.
CurTypeGeometry& BodyGeometry()
{
    return scan_context().road.dispatch.geometry;
}

// Matches only 90 and 270, so the angle must already be reduced modulo 360: 450 would count as
// lying along x.
bool BodyAlongY(int o)
{
    return o == 90 || o == 270;
}

// One gap box of pitch x pad pitch centred on (x, y), its bridges.
int BodyGapBridges(int x, int y, bool rowAlongX)
{
    const CurTypeGeometry& g = BodyGeometry();
    // Half sizes, leads[4] along the row and pads[4] across it. With 20 and 12 and a row along x,
    // the box round (100, 50) is 90..110 by 44..56.
    const int along = g.leads[4] / 2;
    const int across = g.pads[4] / 2;
    const int hx = rowAlongX ? along : across;
    const int hy = rowAlongX ? across : along;
    const PasteBox box{std::min(x - hx, x + hx), std::min(y - hy, y + hy), std::max(x - hx, x + hx),
                       std::max(y - hy, y + hy)};
    // The component measures' bridge check; none without it (-1).
    return std::max(older_classifier_link().SoicBridgeCheck({box.x1, box.y1, box.x2, box.y2},
                                                            g.camdata[3], 1, 0, 0),
                    0);
}

} // namespace

LeadRowRecord& lead_row_record()
{
    static LeadRowRecord record;
    return record;
}

void rotate_by_lead_side(int* angle)
{
    const CurTypeGeometry& g = BodyGeometry();
    // The first entry equal to 1 wins; with none of the three at 1 the angle is only reduced. 270
    // with numPins[1] == 1 becomes 450, then 90. A negative angle can stay negative, since % keeps
    // the sign.
    if (g.numPins[1] == 1)
        *angle += 180;
    else if (g.numPins[2] == 1)
        *angle += 90;
    else if (g.numPins[3] == 1)
        *angle += 270;
    *angle %= 360;
}

void body_edges_lead_gaps(int o, AlgResults& results)
{
    const CurTypeGeometry& g = BodyGeometry();
    const int mode = g.camdata[1];
    if (mode < 3 || mode > 6)
        return;
    // This is the shared record itself, so the move below persists: a second call without
    // body_edges_entry refilling it would shift the segment again.
    LeadRowRecord& r = lead_row_record();
    const bool rowAlongX = !BodyAlongY(o);
    const int p = g.padValue6;
    const bool lowSide = o == 0 || o == 90;
    // Mode 5 moves the opposite way from the other modes. With p = 8 at orientation 0, mode 5 adds
    // 8 to y while mode 3 takes 8 off.
    const int move = mode == 5 ? (lowSide ? p : -p) : (lowSide ? -p : p);
    if (rowAlongX)
    {
        r.y1 += move;
        r.y2 += move;
    }
    else
    {
        r.x1 += move;
        r.x2 += move;
        if (mode == 4 || mode == 6)
            r.position += move;
    }
    const int length = static_cast<int>(rowAlongX ? g.bodyLengthX : g.bodyLengthY);
    const int startAlong = rowAlongX ? r.x1 : r.y1;
    const int across = rowAlongX ? r.y1 : r.x1;
    auto box = [&](int eighths, int at)
    {
        // With a body length of 80 starting at 100, eighths 2 and 6 give box centres at 120 and
        // 160.
        const int a = startAlong + length * eighths / 8;
        results[9] = rowAlongX ? BodyGapBridges(a, at, true) : BodyGapBridges(at, a, false);
    };
    switch (mode)
    {
    case 3:
        box(4, across);
        break;
    case 4:
        box(2, across);
        box(6, across);
        break;
    case 5:
        for (int e : {1, 3, 5, 7})
            box(e, across);
        break;
    default: // 6
        box(2, across);
        box(6, across);
        box(2, r.position + move);
        box(6, r.position + move);
        break;
    }
}

int body_edges_entry(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results)
{
    CurTypeGeometry& g = BodyGeometry();
    DispatchState& d = scan_context().road.dispatch;
    // From here o, not ori, picks the ruler, the axis and the signs; only the classifier is still
    // given ori.
    int o = (ori + (g.bodyColour > 0 ? 90 : 0)) % 360;
    rotate_by_lead_side(&o);
    int w = 0, h = 0, cx = 0, cy = 0;
    box_size_and_centre(x1, y1, x2, y2, &w, &h, &cx, &cy);
    const bool alongY = BodyAlongY(o);
    const int n = std::max(alongY ? h : w, 1);
    const int band = alongY ? w : h;
    const int L = static_cast<int>(alongY ? g.bodyLengthY : g.bodyLengthX);
    const int l = alongY ? g.leads[1] : g.leads[0];
    const int a = band / 4;
    std::vector<int> profile(static_cast<std::size_t>(n), 0), filtered(profile);
    // The ruler lies a quarter of the box depth in from the lead side: bottom at 0, right at 90,
    // top at 180, left at 270. With y2 = 200 and a depth of 40, a is 10 and the row is 190.
    switch (o)
    {
    case 90:
        get_v_ruler(x2 - a, y1, n, profile.data(), 1, 2, std::max(a, 1));
        break;
    case 180:
        get_h_ruler(x1, y1 + a, n, profile.data(), 1, 2, std::max(a, 1));
        break;
    case 270:
        get_v_ruler(x1 + a, y1, n, profile.data(), 1, 2, std::max(a, 1));
        break;
    default:
        get_h_ruler(x1, y2 - a, n, profile.data(), 1, 2, std::max(a, 1));
        break;
    }
    smooth3_in_place(profile.data(), n);
    box_filter(filtered.data(), profile.data(), 0, n, l);
    int f = tpfmsp(filtered.data(), profile.data(), n, L, 0);
    if (dsp > 1)
        ConsolePrintf("\n Component at revised orientation value (%d)\n", o);
    // Half the body length, in hundredths, moves f on to the body centre, which is what the box
    // centre is compared with later. 1250 with L = 40 becomes 3250, so gpos is 32.
    f += 50 * L;
    const int gpos = f / 100;

    if ((g.bodyFlags & 64) != 0 && older_classifier_link().MvcTrainingMode() > 0)
    {
        const CurrentComponent& c = scan_context().road.component;
        const int r = older_classifier_link().TrainOrClassifyPads(ClassifierBox{x1, y1, x2, y2},
                                                                  c.name, c.type, ori, false);
        results[kResultPresence] = r;
        if (r < 100)
            return 1;
    }
    else
    {
        display_set_colour(2);
        corr_set_smoothing(1);
        int c = 0;
        if (alongY)
        {
            c = corr_line(x1, y1 + gpos - g.leads[1], x2, y1 + gpos + g.leads[1], 1, 0, 0);
            if (get_fast_flag() == 0)
                display_line(x1 - 3, y1 + gpos, x2 + 3, y1 + gpos);
        }
        else
        {
            c = corr_line(x1 + gpos - g.leads[0], y1, x1 + gpos + g.leads[0], y2, 1, 0, 0);
            if (get_fast_flag() == 0)
                display_line(x1 + gpos, y1 - 3, x1 + gpos, y2 + 3);
        }
        results[kResultPresence] = std::max(c, 0);
        // The return value is 1 on this path as on the others, so absence shows only in the
        // presence result.
        if (results[kResultPresence] < g.presenceLimit)
            return 1;
    }
    const int E = corr_peak_position;
    int kernel[4] = {};
    get_corr_kernel(kernel);
    const int k1 = kernel[1], k2 = kernel[2], k3 = kernel[3];
    const int e = E / 100;

    // The segment is kept whether or not it is drawn: the lead-gap modes
    // read it.
    LeadRowRecord& r = lead_row_record();
    const int blX = static_cast<int>(g.bodyLengthX);
    const int blY = static_cast<int>(g.bodyLengthY);
    // Segment and measured row add |k3| at opposite orientations. With y1 = 100, e = 30, leads[3]
    // = 2 and |k3| = 12, orientation 0 puts the segment at 144 and the position at 130; 180 gives
    // 132 and 142.
    switch (o)
    {
    case 0:
    case 180:
    {
        const int y = y1 + e + g.leads[3] + (o == 0 ? std::abs(k3) : 0);
        r.x1 = x1 + gpos - blX / 2;
        r.x2 = r.x1 + blX;
        r.y1 = r.y2 = y;
        break;
    }
    default:
    {
        const int x = x1 + e + g.leads[2] + (o == 90 ? std::abs(k3) : 0);
        r.y1 = y1 + gpos - blY / 2;
        r.y2 = r.y1 + blY;
        r.x1 = r.x2 = x;
        break;
    }
    }
    if (d.compDraw == 1 && get_fast_flag() == 0)
    {
        display_set_colour(1);
        display_line(r.x1, r.y1, r.x2, r.y2);
    }
    switch (o)
    {
    case 90:
        r.position = x1 + e;
        results[1] = measure_v_line_profile(r.position, y1, y2, g.pads[1], 1, 1, 0);
        break;
    case 270:
        r.position = x1 + e + std::abs(k3);
        results[1] = measure_v_line_profile(r.position, y1, y2, g.pads[1], 1, 1, 0);
        break;
    case 180:
        r.position = y1 + e + std::abs(k3);
        results[1] = measure_h_line_profile(x1, r.position, x2, g.pads[0], 1, 1, 0);
        break;
    default:
        r.position = y1 + e;
        results[1] = measure_h_line_profile(x1, r.position, x2, g.pads[0], 1, 1, 0);
        break;
    }
    if (!alongY)
    {
        results[2] = 100 * (cx - x1) - f;
        // Box centre less the peak and half of |k1 + k2|, in hundredths. With cy - y1 = 40, |k1 +
        // k2| = 20 and E = 2950 this is 3000 - 2950 = 50, half a pixel.
        results[3] = (2 * (cy - y1) - std::abs(k1 + k2)) * 50 - E;
        edge_angle_degrees(results, blY, o % 180 == 0 ? 1 : 0);
        results[1] += static_cast<int>(100 * g.bodyOffsetX);
        results[2] += static_cast<int>(100 * g.bodyOffsetX);
        results[3] += static_cast<int>(100 * g.bodyOffsetY);
    }
    else
    {
        const int c = 100 * (cy - y1) - f;
        results[2] = c;
        results[3] = (2 * (cx - x1) - std::abs(k1 + k2)) * 50 - E;
        // Taken before the body offset is added to results[1], because c does not carry that
        // offset; a zero body length gives 0 instead of a division by zero.
        results[4] = blX != 0 ? (c - results[1]) * 10 / blX : 0;
        results[1] += static_cast<int>(100 * g.bodyOffsetY);
        results[2] += static_cast<int>(100 * g.bodyOffsetY);
        results[3] += static_cast<int>(100 * g.bodyOffsetX);
    }
    if (g.camdata[1] > 0)
        body_edges_lead_gaps(o, results);
    return 1;
}
