// The two-row SOIC inspection in white-body mode: the body is located
// instead of the leads (along the rows, then across at two places either
// side of its centre), its box gives the offsets, the slope and the rows'
// places for the checks, and its middle half's grey the presence.

#include "engine/components/context/ComponentContext.h"
#include "engine/components/soic/SoicRun.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/ColourRulers.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <cstring>

namespace
{

const CurTypeGeometry& Geometry()
{
    return scan_context().road.dispatch.geometry;
}

// The extreme window of `window` samples of the profile (its start,
// hundredths), the profile smoothed `rounds` times.
int BodyWindow(SoicRun& run, int n, int window, int rounds, bool bright)
{
    // Smooths run.p in place, so the caller must read a new ruler into it before each search.
    for (int k = 0; k < rounds; ++k)
        smooth3_twice(run.p.data(), n);
    // A body length of 0 still searches with a window of one sample.
    return filter_and_find_extreme(run.e.data(), run.p.data(), 0, n, std::max(window, 1),
                                   bright ? 1 : 0, 1);
}

void MarkEdge(int x, int y, bool horizontalLine, int half)
{
    if (get_fast_flag() != 0)
        return;
    display_set_colour(2);
    if (horizontalLine)
        display_line(x - half, y, x + half, y);
    else
        display_line(x, y - half, x, y + half);
}

} // namespace

// The search along the rows has to come first: its result q1 centres the two searches across them.
// Each search overwrites run.p and run.e, so only the starts q1, qm and qp survive, in hundredths
// of a pixel from the box's corner.
void soic_locate_white_body(SoicRun& run, AlgResults& results)
{
    const CurTypeGeometry& g = Geometry();
    const bool bright = (g.bodyFlags & 0x02) == 0;
    const int bx = static_cast<int>(g.bodyLengthX);
    const int by = static_cast<int>(g.bodyLengthY);
    // Half of n1 - 2 pitches, in pixels, which puts both places half a pitch inside the end leads:
    // 8 leads at p10 = 120 give 6 * 120 / 20 = 36, against 42 from the centre to an end lead.
    const int gap = (run.n1 - 2) * run.p10 / 20;
    const int tick = static_cast<int>(g.bodyLengthX) / 12;
    int q1 = 0, qm = 0, qp = 0;
    if (run.lh)
    {
        get_h_ruler_colour(run.x1, run.cy, run.w, run.p.data(), 1, 7, run.h / 9);
        q1 = BodyWindow(run, run.w, bx, 2, bright);
        SCAN_LOG("inspect_2_sided_soic", "white soic: looks ver dx %d  box %d nl0 %d gap %d", run.w,
                 bx, run.n1, gap);
        for (const int sign : {-1, 1})
        {
            // Body centre along the row, then one gap to either side: x1 100, q1 2050, bx 80 and
            // gap 36 give 124 and 196.
            const int x = run.x1 + q1 / 100 + bx / 2 + sign * gap;
            get_v_ruler_colour(x, run.y1, run.h, run.p.data(), 1, 1, run.p10 / 30);
            const int q = BodyWindow(run, run.h, by, 2, bright);
            (sign < 0 ? qm : qp) = q;
            MarkEdge(x, run.y1 + q / 100, true, tick);
            MarkEdge(x, run.y1 + q / 100 + by, true, tick);
        }
    }
    else
    {
        get_v_ruler_colour(run.cx, run.y1, run.h, run.p.data(), 1, 7, run.w / 9);
        q1 = BodyWindow(run, run.h, by, 2, bright);
        SCAN_LOG("inspect_2_sided_soic", "white soic: looks hor dy %d  box %d", run.h, by);
        for (const int sign : {-1, 1})
        {
            const int y = run.y1 + q1 / 100 + by / 2 + sign * gap;
            get_h_ruler_colour(run.x1, y, run.w, run.p.data(), 1, 1, run.p10 / 30);
            const int q = BodyWindow(run, run.w, bx, 3, bright);
            (sign < 0 ? qm : qp) = q;
            MarkEdge(run.x1 + q / 100, y, false, tick);
            MarkEdge(run.x1 + q / 100 + bx, y, false, tick);
        }
    }
    // The body box.
    const int boxX = run.lh ? run.x1 + q1 / 100 : run.x1 + (qm / 100 + qp / 100) / 2;
    // Across the rows the box takes the mean of the two places, so a tilted body is boxed at its
    // middle height.
    const int boxY = run.lh ? run.y1 + (qm / 100 + qp / 100) / 2 : run.y1 + q1 / 100;
    if (get_fast_flag() == 0)
    {
        display_set_colour(2);
        display_box(boxX, boxY, boxX + bx, boxY + by);
    }
    const std::array<int, 4>& local = kyv::components::component_context().soicLocalOffsets;
    // Multiplying before halving keeps the half pixel: 10 and 21 give 1550.
    const int cx100 = (run.x1 + run.x2) * 100 / 2;
    const int cy100 = (run.y1 + run.y2) * 100 / 2;
    int top = 0, bottom = 0, across = 0;
    if (run.lh)
    {
        // Row centre less body centre, in hundredths: hy 5000, by 60 and qp 1800 give 5000 - 3000
        // - 1800 = 200, a body two pixels before the centre. Subtracting the offset from the box
        // centre below therefore gives the body's own position.
        top = run.hy - by * 50 - qp;
        bottom = run.hy - by * 50 - qm;
        across = run.hx - bx * 50 - q1;
        set_result_y_position(cy100 - (top + bottom) / 2 + local[3]);
        set_result_x_position(cx100 - across + local[2]);
    }
    else
    {
        top = run.hx - bx * 50 - qp;
        bottom = run.hx - bx * 50 - qm;
        across = run.hy - by * 50 - q1;
        set_result_x_position(cx100 - (top + bottom) / 2 + local[0]);
        set_result_y_position(cy100 - across + local[1]);
    }
    int b = run.lh ? bx : by;
    // Without a length along the rows the run goes on with 100 pixels, which affects only the
    // slope and the comb positions below; the offsets and result positions above have already used
    // the configured length.
    if (b < 1)
    {
        static constexpr const char* kNoLength =
            "Error: In mode 32 [ white_body ], The body length should not be 0";
        if (get_fast_flag() == 0)
        {
            display_set_colour(1);
            dsp_str(kNoLength, run.cx - 4 * static_cast<int>(std::strlen(kNoLength)), run.cy);
        }
        b = 100;
    }
    // Hundredths of a pixel per pixel, taken over three fifths of the body: qp - qm = 120 on a
    // body of 100 gives 120 / 60 = 2. The lower bound avoids a division by zero for a body of one
    // pixel.
    run.slope = (qp - qm) / std::max(b * 3 / 5, 1);
    // The body gives a single position along the rows, so both ends carry the same offset.
    results[kResultEndOffset1] = across;
    results[kResultEndOffset2] = across;
    results[kResultAcrossOffset] = (top + bottom) / 2;
    // Centres the lead comb on the body: length 100 with 8 leads at p10 = 120 spans 84, leaving 8
    // pixels before the first lead. With q1 2050 both combs then start at (20 + 8) * 100 = 2800.
    const int jump = (b - (run.n1 - 1) * run.p10 / 10) / 2;
    run.ml1 = run.ml2 = (q1 / 100 + jump) * 100;
    // Mean of the two starts, brought from hundredths to pixels by the same division.
    run.x = (qm + qp) / 200;
    int mean = 0, sigma = 0;
    box_hist_mean_sigma(boxX + bx / 4, boxY + by / 4, boxX + 3 * bx / 4, boxY + 3 * by / 4, &mean,
                        &sigma, 0, 0);
    // With bit 0x80 set, uneven grey in the body's middle half lowers the presence.
    results[kResultPresence] = (g.bodyFlags & 0x80) != 0 ? mean - sigma : mean;
    SCAN_LOG("inspect_2_sided_soic", "soic: cml= %3d, Leads width= %3d, Jump= %d", b,
             (run.n1 - 1) * run.p10 / 10, jump);
}
