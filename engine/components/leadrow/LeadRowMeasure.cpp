#include "engine/components/leadrow/LeadRowMeasure.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/components/leadrow/EdgeLineFit.h"
#include "engine/components/leadrow/LeadComb.h"
#include "engine/components/leadrow/LeadEdgeFinder.h"
#include "engine/components/leadrow/LeadRowSweep.h"
#include "engine/components/links/ComponentLinks.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/profiles/ProfilePeaks.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// One row's geometry in its own axes: a along the row, b across it.
struct RowAxes
{
    bool horizontal = true; // the row runs along x
    int a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    int along() const { return a2 - a1; }
    int across() const { return b2 - b1; }
    int ca() const { return (a1 + a2) / 2; }
    int cb() const { return (b1 + b2) / 2; }
};

int OddPixels(int microns, bool alongX)
{
    if (microns == 0)
        return 0;
    const int p =
        static_cast<int>(alongX ? microns_to_pixels_x(microns) : microns_to_pixels_y(microns));
    return p | 1;
}

// A profile along the row at b, averaged over `lines` lines `step` apart.
void RowProfile(const RowAxes& r, int b, int n, int* out, int step, int lines)
{
    if (r.horizontal)
        get_h_ruler(r.a1, b, n, out, 1, step, lines);
    else
        get_v_ruler(b, r.a1, n, out, 1, step, lines);
}

// A profile across the row at a (from b1), averaged over `lines` lines.
void CrossProfile(const RowAxes& r, int a, int n, int* out, int lines)
{
    if (r.horizontal)
        get_v_ruler(a, r.b1, n, out, 1, 1, lines);
    else
        get_h_ruler(r.b1, a, n, out, 1, 1, lines);
}

// Climbs from the tooth to the filtered profile's local maximum between its
// bounds; the tooth itself when the climb reaches a bound. x100.
int ClimbToLead(const std::vector<int>& f, int tooth, int low, int high)
{
    const int n = static_cast<int>(f.size());
    low = std::clamp(low, 0, n - 1);
    high = std::clamp(high, 0, n - 1);
    int p = std::clamp(tooth, low, high);
    const auto at = [&](int i) { return f[static_cast<std::size_t>(i)]; };
    for (;;)
    {
        if (p + 1 <= high && at(p + 1) > at(p))
            ++p;
        else if (p - 1 >= low && at(p - 1) > at(p))
            --p;
        else
            break;
    }
    if (p <= low || p >= high || p < 1 || p >= n - 1)
        return 100 * std::clamp(tooth, 0, n - 1);
    return 100 * p + peak_offset_3pt(at(p - 1), at(p), at(p + 1));
}

int JointContrast(bool horizontal, int a, int e1, int e2, int r, bool up, int boxAcross,
                  JointWindows& windows)
{
    const LeadRowState& s = lead_row_state();
    const bool firstEdge = (s.edgeFlags & 1) != 0;
    if (windows.depth == 0 && windows.length == 0 && windows.offset == 0)
    {
        const int b = firstEdge ? boxAcross : std::abs(e2 - e1);
        windows.offset = firstEdge ? -b / 2 : b / 10;
        windows.depth = firstEdge ? b / 4 : b / 2;
        windows.length = firstEdge ? b / 10 : b / 5;
    }
    const int depth = windows.depth, length = windows.length, offset = windows.offset;
    const auto mean = [&](int from, int to)
    {
        return horizontal ? box_mean_grey(a - r / 2, from, a + r / 2, to, vram)
                          : box_mean_grey(from, a - r / 2, to, a + r / 2, vram);
    };
    const auto outline = [&](int from, int to, int colour)
    {
        if (get_fast_flag() != 0)
            return;
        display_set_colour(colour);
        if (horizontal)
            display_box(a - r / 2, from, a + r / 2, to);
        else
            display_box(from, a - r / 2, to, a + r / 2);
    };
    int refFrom = e1 + offset, refTo = e1 + offset + depth;
    int leadFrom = e1 - length, leadTo = e1;
    if (up)
    {
        refFrom = e1 - offset - depth;
        refTo = e1 - offset;
        leadFrom = e1;
        leadTo = e1 + length;
    }
    const int ref = mean(refFrom, refTo);
    int lead = mean(leadFrom, leadTo);
    outline(refFrom, refTo, 2);
    outline(leadFrom, leadTo, 1);
    if (s.settings.extra1 == 2 && !firstEdge)
    {
        const int third = up ? mean(e2, e2 + length) : mean(e2 - length, e2);
        lead = (lead + third) / 2;
    }
    return lead - ref;
}

// The means of the windows derived lead by lead become the type's joint
// windows (microns across the row), so that later rows use them.
void StoreDerivedWindows(bool horizontal, const JointWindows& sums, int leads)
{
    if (leads <= 0)
        return;
    const auto microns = [&](int pixelSum)
    {
        const double pixels = static_cast<double>(pixelSum) / leads;
        return static_cast<int>(
            std::lround(horizontal ? pixels_to_microns_y(pixels) : pixels_to_microns_x(pixels)));
    };
    set_cur_dev_joint_windows(microns(sums.depth), microns(sums.length), microns(sums.offset));
}

int MeasureLeadRow(const LeadRowInput& in, LeadRowOutput& out, bool horizontal, bool checks)
{
    out = LeadRowOutput{};
    RowAxes r{horizontal, horizontal ? in.x1 : in.y1, horizontal ? in.x2 : in.y2,
              horizontal ? in.y1 : in.x1, horizontal ? in.y2 : in.x2};
    const LeadRowState& state = lead_row_state();
    const LeadRowSettings& settings = state.settings;
    int nj = in.nj;
    if (nj > kMaxRowLeads)
    {
        log_printf("lead row of %d leads: the first %d are measured", nj, kMaxRowLeads);
        nj = kMaxRowLeads;
    }
    const int w = r.along();
    const int h = r.across();
    if (nj < 1 || w < 4 || h < 4)
        return 1;
    if (get_fast_flag() == 0)
    {
        display_set_colour(horizontal ? 2 : 3);
        display_box(in.x1, in.y1, in.x2, in.y2);
    }
    std::vector<int> profile(static_cast<std::size_t>(w)), work(static_cast<std::size_t>(w));
    std::array<int, kMaxRowLeads> offsets{};
    int padComb = 0;
    const bool pads = in.padLine != 0;
    if (pads)
    {
        const int lines = std::max(3, h / 5);
        if (horizontal)
            get_h_ruler_clipped(r.a1, in.padLine, w, profile.data(), 1, 1, lines);
        else
            get_v_ruler_clipped(in.padLine, r.a1, w, profile.data(), 1, 1, lines);
        padComb = locate_lead_comb(
            profile.data(), work.data(), w, std::max(OddPixels(in.padLength, horizontal), 1), nj,
            in.pitchX10, horizontal, in.dsp, in.up ? 50 : 450, offsets.data());
    }
    const int bp = in.up ? r.cb() + h / 8 : r.cb() - h / 8;
    RowProfile(r, bp, w, profile.data(), 2, std::max(h / 3, 1));
    if (state.invertProfiles != 0)
        invert_profile(profile.data(), w);
    const int window = std::max(OddPixels(in.leadLength, horizontal), 1);
    const int comb = locate_lead_comb(profile.data(), work.data(), w, window, nj, in.pitchX10,
                                      horizontal, in.dsp, in.up ? 150 : 550, offsets.data());
    std::vector<int> filtered(static_cast<std::size_t>(w));
    box_filter(filtered.data(), profile.data(), 0, w, window);
    std::vector<int> positions(static_cast<std::size_t>(nj));
    long long sum = 0;
    for (int i = 0; i < nj; ++i)
    {
        const int tooth = comb / 100 + offsets[static_cast<std::size_t>(i)];
        const int low = i == 0 ? 1 : comb / 100 + offsets[static_cast<std::size_t>(i - 1)];
        const int high = i == nj - 1 ? w - window / 2 - 1
                                     : comb / 100 + offsets[static_cast<std::size_t>(i + 1)];
        positions[static_cast<std::size_t>(i)] = ClimbToLead(filtered, tooth, low, high);
        lead_row_state().leadPositions[static_cast<std::size_t>(i)] =
            positions[static_cast<std::size_t>(i)] / 100;
        sum += positions[static_cast<std::size_t>(i)];
    }
    out.leadOffsets[0] =
        pads ? comb - padComb : static_cast<int>(sum / nj) + 100 * r.a1 - 100 * r.ca();
    const int depth = OddPixels(in.jointDepth, !horizontal);
    const int leadWindow = OddPixels(in.leadWindow, !horizontal);
    const int jointOffset = OddPixels(in.jointOffset, !horizontal);
    out.trained = in.postReflow && depth == 0 && leadWindow == 0 && jointOffset == 0;
    std::vector<int> ends(static_cast<std::size_t>(nj), kEdgeNotFound);
    std::vector<int> cross(static_cast<std::size_t>(h));
    JointWindows derived;
    long long contrasts = 0;
    int measured = 0;
    for (int i = 0; i < nj; ++i)
    {
        const int a = r.a1 + positions[static_cast<std::size_t>(i)] / 100;
        const int limit = horizontal ? XS : YS;
        if (a < 2 || a >= limit - 2)
        {
            if (horizontal)
                log_printf("Loc H Row: Error in X position (%d)", a);
            else
                log_printf("Ver line error: Y= %d", a);
            break;
        }
        CrossProfile(r, a, h, cross.data(), window);
        if (state.invertProfiles != 0 || (state.edgeFlags & 2) != 0)
            invert_profile(cross.data(), h);
        LeadEdgeSearch search;
        search.up = in.up;
        search.mode = settings.switches.edgeMode;
        search.edgeThreshold = settings.edgeThreshold;
        search.edgeFlags = state.edgeFlags;
        search.horizontal = !horizontal;
        search.x = horizontal ? a : r.b1;
        search.y = horizontal ? r.b1 : a;
        search.jointDepth = depth;
        search.jointOffset = jointOffset;
        LeadEdgeResult edge;
        const int at = gme(cross.data(), h, search, edge);
        ends[static_cast<std::size_t>(i)] = at == kEdgeNotFound ? kEdgeNotFound : at + 100 * r.b1;
        if (in.postReflow)
        {
            JointWindows windows{depth, leadWindow, jointOffset};
            const int r = 4 * window / 5;
            const int c = horizontal
                              ? lead_joint_contrast_h(a, edge.e1, edge.e2, r, in.up, h, windows)
                              : lead_joint_contrast_v(a, edge.e1, edge.e2, r, in.up, h, windows);
            contrasts += std::max(c, 0);
            derived.depth += windows.depth;
            derived.length += windows.length;
            derived.offset += windows.offset;
        }
        else
            contrasts += edge.contrast;
        if (!horizontal && get_fast_flag() == 0)
        {
            display_set_colour(3);
            display_line(r.b1, a, r.b2, a);
        }
        out.leadOffsets[static_cast<std::size_t>(i + 1)] =
            positions[static_cast<std::size_t>(i)] + 100 * r.a1 - 100 * r.ca();
        ++measured;
    }
    out.leads = measured;
    out.strength = measured > 0 ? static_cast<int>(contrasts / measured) : 0;
    if (in.postReflow)
    {
        out.noSolder = out.strength < settings.presenceLimit ? 1 : 0;
        if (out.trained)
        {
            StoreDerivedWindows(horizontal, derived, measured);
            type_editor_link().InspectCurDevType();
        }
    }
    std::vector<int> fitted(static_cast<std::size_t>(nj));
    straighten_edge_vector(ends.data(), measured, fitted.data(), 400);
    long long endSum = 0;
    for (int i = 0; i < measured; ++i)
    {
        int& e = fitted[static_cast<std::size_t>(i)];
        if (e == kEdgeNotFound)
            e = 100 * r.cb();
        out.endOffsets[static_cast<std::size_t>(i + 1)] = e - 100 * r.cb();
        endSum += out.endOffsets[static_cast<std::size_t>(i + 1)];
    }
    out.endOffsets[0] = measured > 0 ? static_cast<int>(endSum / measured) : 0;
    if (!horizontal)
        log_printf("V Row: N=%3d, Th= %4d, Y=%4d (%4d %4d), M=%4d, Pitch=%5d, pw=%3d, Dx=%d, "
                   "DoB= %d, RVP=%d",
                   nj, 0, out.leadOffsets[0], comb, padComb, out.strength / std::max(window, 1),
                   in.pitchX10, window, h, state.invertProfiles, 0);
    if (checks)
    {
        sweep_row_joints_bridges(lead_row_sweep_of(in, horizontal, out), out.leadOffsets.data(),
                                 out.endOffsets.data());
    }
    return measured + 1;
}

} // namespace

LeadRowSweep lead_row_sweep_of(const LeadRowInput& in, bool horizontal, const LeadRowOutput& out)
{
    const LeadRowSwitches& sw = lead_row_state().settings.switches;
    LeadRowSweep sweep;
    sweep.x1 = in.x1;
    sweep.y1 = in.y1;
    sweep.x2 = in.x2;
    sweep.y2 = in.y2;
    sweep.up = in.up;
    sweep.horizontal = horizontal;
    sweep.dsp = in.dsp;
    sweep.leadLength = in.leadLength;
    sweep.nj = out.leads;
    sweep.bridge = sw.bridge;
    sweep.joint = sw.joint;
    sweep.trained = out.trained;
    return sweep;
}

int measure_h_lead_row(const LeadRowInput& in, LeadRowOutput& out)
{
    return MeasureLeadRow(in, out, true, false);
}

int measure_v_lead_row(const LeadRowInput& in, LeadRowOutput& out)
{
    return MeasureLeadRow(in, out, false, false);
}

int measure_h_lead_row_with_checks(const LeadRowInput& in, LeadRowOutput& out)
{
    return MeasureLeadRow(in, out, true, true);
}

int measure_v_lead_row_with_checks(const LeadRowInput& in, LeadRowOutput& out)
{
    return MeasureLeadRow(in, out, false, true);
}

int lead_joint_contrast_h(int x, int e1, int e2, int r, bool up, int boxHeight,
                          JointWindows& windows)
{
    return JointContrast(true, x, e1, e2, r, up, boxHeight, windows);
}

int lead_joint_contrast_v(int y, int e1, int e2, int r, bool up, int boxWidth,
                          JointWindows& windows)
{
    return JointContrast(false, y, e1, e2, r, up, boxWidth, windows);
}
