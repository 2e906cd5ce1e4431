/*
 * Judges a row whose leads have already been measured. The sweep turns the x100 offsets from the
 * box centre into image pixels, checks the joint at each lead's end and looks for a bridge in the
 * gap to the lead before it. The tweeze check compares the gaps of a list of positions with their
 * mean. Both report through mark_lead_error into the shared row state, so the row must have been
 * started first, and the sweep also needs the settings stored there.
 */
#include "engine/components/leadrow/LeadRowSweep.h"

#include "engine/components/joints/records/JointRecords.h"
#include "engine/components/leadrow/LeadRowState.h"
#include "engine/components/leadrow/SoicBridgeCheck.h"
#include "engine/components/leadrow/edges/RowEdgeVectors.h"
#include "engine/components/links/ComponentLinks.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/inspection/legacy/algorithms/RowJointChecks.h"
#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <cmath>

namespace
{

int SweepPixels(int microns, bool alongX)
{
    return static_cast<int>(alongX ? microns_to_pixels_x(microns) : microns_to_pixels_y(microns));
}

} // namespace

int sweep_row_joints_bridges(const LeadRowSweep& row, const int* along, int* across)
{
    LeadRowState& s = lead_row_state();
    const LeadRowSettings& settings = s.settings;
    const bool h = row.horizontal;
    const int a1 = h ? row.x1 : row.y1, a2 = h ? row.x2 : row.y2;
    const int b1 = h ? row.y1 : row.x1, b2 = h ? row.y2 : row.x2;
    const int nj = std::clamp(row.nj, 0, kMaxRowLeads);
    // An odd width gives the lead a centre pixel with the same half width on either side.
    const int w = SweepPixels(row.leadLength, h) | 1;
    const int half = w / 2;
    const int trim = std::max(SweepPixels(settings.leadTrim, h), 0);
    // The bridge band's shifts and the joint box's offset move across the
    // row: they are converted on that axis (the rows' 9.24 microns where the
    // row runs along the 20-micron columns).
    const int b = SweepPixels(settings.filterMicrons[1], !h);
    const int c = SweepPixels(settings.filterMicrons[2], !h);
    const int jointShift = SweepPixels(settings.filterMicrons[3], !h);
    // The factor 50 gives the box centre x100 without losing its half pixel: for a box from 100 to
    // 301 and an offset of 250, (20050 + 250) / 100 = 203.
    const auto leadAt = [&](int i) { return (50 * (a1 + a2) + along[i + 1]) / 100; };
    const auto endAt = [&](int i) { return 50 * (b1 + b2) + across[i + 1]; };
    const auto checkJoint = [&](int i, int noRecord)
    {
        // A positive shift moves the joint box outward, away from the body: towards smaller
        // coordinates for an up row, larger ones for a down row.
        const int e = endAt(i) / 100 + (row.up ? -jointShift : jointShift);
        const int side = row.up ? -1 : 1;
        return h ? cvsj(leadAt(i), e, w - 2, w, settings.jointThreshold, 1, side, i, noRecord)
                 : chsj(e, leadAt(i), w, w - 2, settings.jointThreshold, 1, side, i, noRecord);
    };
    // When the row edge vectors ask for it, all joints are visited once with their results
    // ignored, and the vectors are finished before the judging loop below visits them again.
    if (start_row_edge_vectors(nj) == 1 && row.joint)
    {
        for (int i = 0; i < nj; ++i)
            checkJoint(i, 1);
        finish_row_edge_vectors();
    }
    int previousEnd = 0;
    for (int i = 0; i < nj; ++i)
    {
        int bandStart = b1, bandEnd = b2;
        const int end = endAt(i) / 100;
        // The band reaches from the fitted lead end to the opposite side of the box; an end of
        // exactly 0 leaves the full box depth.
        if (endAt(i) != 0)
            (row.up ? bandStart : bandEnd) = end;
        if (row.joint && checkJoint(i, 0) != 0)
            mark_lead_error(i, 1, s.jointFails);
        const int lead = leadAt(i);
        if (row.bridge && i > 0)
        {
            // The whole band moves outward by b and its inner edge is then moved back inward by c.
            // In an up row with b = 6 and c = 2, a band of 100 to 140 becomes 94 to 136; a down
            // row mirrors this.
            if (row.up)
            {
                bandStart -= b;
                bandEnd += c - b;
            }
            else
            {
                bandEnd += b;
                bandStart += b - c;
            }
            // The trim narrows the gap at both leads by at most half a lead width. Leads at 100
            // and 130 with half = 5 and v = 2 leave the gap 107 to 123.
            const int v = std::min(trim, half);
            const int gapStart = previousEnd + v;
            const int gapEnd = lead - half - v;
            const int bridged = h ? soic_bridge_check(gapStart, bandStart, gapEnd, bandEnd,
                                                      settings.bridgeThreshold, row.dsp, -1, 0)
                                  : soic_bridge_check(bandStart, gapStart, bandEnd, gapEnd,
                                                      settings.bridgeThreshold, row.dsp, -1, 0);
            // A bridge is charged to the later lead of the pair. The recorded letter below follows
            // the check alone, so an overridden bridge is still recorded as 'F'.
            if (bridged != 0)
                mark_lead_error(i, 2, s.bridgeFails);
            put_soic_bridge_at_previous(bridged != 0 ? 'F' : 'P');
        }
        previousEnd = lead + half;
    }
    reset_row_edge_state();
    long long sum = 0;
    for (int i = 1; i <= nj; ++i)
        sum += across[i];
    across[0] = nj > 0 ? static_cast<int>(sum / nj) : 0;
    if (row.trained)
        type_editor_link().InspectCurDevType();
    return 1;
}

int tweeze_check(const int* positions, int n, int percent, int* fails)
{
    // Two leads have a single gap, which is its own mean, so there is nothing to judge; `fails`
    // and the row's counter are left untouched.
    if (n < 3)
        return 0;
    n = std::min(n, kMaxRowLeads);
    LeadRowState& s = lead_row_state();
    std::array<int, kMaxRowLeads> p{};
    for (int i = 0; i < n; ++i)
        p[static_cast<std::size_t>(i)] =
            static_cast<int>(std::lround(pixels_to_microns_x(positions[i] / 100.0)));
    const int diff = p[static_cast<std::size_t>(n - 1)] - p[0];
    // The mean gap depends on the two end leads alone. For 0, 1470, 2540, 3810 microns at 10
    // percent it is 1270 with a tolerance of 127, so the gaps 1470 and 1070 both fail: one bent
    // inner lead counts twice.
    const int expected = diff / (n - 1);
    const int thresh = percent * expected / 100;
    log_printf("tweeze check: %2d pads, diff= %5d, expected = %3d, thresh= %3d", n, diff, expected,
               thresh);
    int count = 0;
    for (int i = 0; i + 1 < n; ++i)
    {
        const int g = p[static_cast<std::size_t>(i + 1)] - p[static_cast<std::size_t>(i)];
        if (fails != nullptr)
            fails[i] = 0;
        const bool good = g >= expected - thresh && g <= expected + thresh;
        put_soic_tweeze_data(good ? 'P' : 'F');
        if (good)
            continue;
        int counter = 0;
        // A bad gap is charged to the lead before it. The local counter is discarded, because the
        // row's total is set from `count` after the loop.
        if (!mark_lead_error(i, 4, counter))
        {
            log_printf("tweeze error Overridden ! X= %4d at %d", g, i);
            continue;
        }
        ++count;
        if (fails != nullptr)
            fails[i] = 1;
        log_printf("tweeze error: X= %4d at %d", g, i);
    }
    s.tweezeFails = count;
    return count;
}
