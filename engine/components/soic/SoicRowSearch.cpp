// The two-row SOIC inspection's row search: the rows' across position from
// the cross profile, each row's comb along it, the slope, or all of them
// from the correlation search; then the presence bands of leads and pads.

#include "engine/components/context/ComponentContext.h"
#include "engine/components/soic/SoicCorrelationRun.h"
#include "engine/components/soic/SoicRun.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/inspection/legacy/algorithms/BoxImageOps.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <cmath>

namespace
{

const CurTypeGeometry& Geometry()
{
    return scan_context().road.dispatch.geometry;
}

// A running sum of width `width` over the first n samples whose ends repeat
// the first and last full sums: the first width / 2 values take the value
// at width / 2, those from n - width / 2 to n the value at n - width / 2 - 1
// (out holds n + 1 values).
void box_filter_fill_ends(const int* in, int* out, int n, int width)
{
    box_filter(out, in, 0, n, width);
    const int half = width / 2;
    if (half < 1 || n - half - 1 < half)
        return;
    for (int i = 0; i < half; ++i)
        out[i] = out[half];
    for (int i = n - half; i <= n; ++i)
        out[i] = out[n - half - 1];
}

// A running sum of an even width is stored at the sample after its centre:
// what is found on it lies half a sample (50 hundredths) late.
int EvenWidthLag(int width)
{
    return width > 1 && width % 2 == 0 ? 50 : 0;
}

// A line along a row from the box edge, `across` pixels into the box.
void RowLine(const SoicRun& run, int across, int* out, int step, int lines)
{
    if (run.lh)
        soic_ruler(run, true, run.x1, run.y1 + across, run.w, out, step, lines);
    else
        soic_ruler(run, false, run.x1 + across, run.y1, run.h, out, step, lines);
}

void DrawMarginTicks(const SoicRun& run)
{
    if (get_fast_flag() != 0)
        return;
    const int f1 = run.filter[0];
    display_set_colour(1);
    if (run.lh)
    {
        for (const int x : {run.x1, run.x2})
            for (const int y : {run.y1, run.y2})
                display_line(x, y, x + (x == run.x1 ? f1 : -f1), y);
    }
    else
        for (const int x : {run.x1, run.x2})
            for (const int y : {run.y1, run.y2})
                display_line(x, y, x, y + (y == run.y1 ? f1 : -f1));
}

// One row's comb position along it (hundredths), the row's lead line at
// `across` (shifted by `shift` for the one-line mode).
int FindComb(SoicRun& run, int across, int shift, int padOffset, int leads, int comb, int window,
             bool ticks)
{
    const CurTypeGeometry& g = Geometry();
    const bool oneLine = (g.bodyFlags & 0x02) != 0;
    const int step = oneLine ? 1 : 2;
    const int lines = (run.lh ? g.leads[1] : g.leads[0]) / 2;
    const int n = run.along;
    RowLine(run, across - shift, run.p.data(), step, lines);
    if (ticks)
        DrawMarginTicks(run);
    if (padOffset != 0)
    {
        RowLine(run, across, run.p.data(), 2, run.la / 2);
        RowLine(run, across, run.f.data(), 2, run.pa / 2);
        for (int i = 0; i < n; ++i)
            run.p[static_cast<std::size_t>(i)] -= run.f[static_cast<std::size_t>(i)] / 2;
    }
    box_filter(run.e.data(), run.p.data(), 0, n, run.lw);
    std::copy_n(run.e.begin(), n, run.work.begin());
    smoother(run.work.data(), run.e2.data(), n, run.smoothing);
    run.margin = std::max((n - window) / 2 + run.filter[0], 0);
    SCAN_LOG("inspect_2_sided_soic", "bml= %3d sw1= %3d bfl=%3d, lfl=%3d, Red=%3d", n, window,
             run.lw, comb, run.margin);
    const int length = n - run.lw / 2;
    const int pitch = kyv::components::component_context().soicPitch;
    const int found =
        older_config().soicTwoSided != 0 && leads >= 5
            ? tpfmsp_at(run.e2.data(), run.work.data(), length, comb, run.margin, pitch)
            : tpfmsp(run.e2.data(), run.work.data(), length, comb, run.margin);
    return found - EvenWidthLag(run.lw);
}

void SearchByLeadProfiles(SoicRun& run)
{
    const CurTypeGeometry& g = Geometry();
    const int a = run.across;
    box_filter_fill_ends(run.p.data(), run.e.data(), a, run.la);
    if (run.pa > 0)
    {
        box_filter_fill_ends(run.p.data(), run.f.data(), a, run.pa);
        for (int i = 0; i < a - run.la / 2; ++i)
            run.f2[static_cast<std::size_t>(i)] =
                run.e[static_cast<std::size_t>(i)] -
                run.f[static_cast<std::size_t>(i)] * run.la / run.pa;
    }
    int po = (run.procs1 & 1) != 0 ? -(run.lh ? g.pads[3] : g.pads[2]) : 0;
    int* search = run.e.data();
    if ((run.procs1 & 0x10) != 0 && run.pa > 0)
    {
        search = run.f2.data();
        po = 0;
    }
    run.x100 = running_sum_filter(search, run.work.data(), a - run.la / 2, run.cml, po, 0) -
               EvenWidthLag(run.la);
    run.x = run.x100 / 100;
    if (run.dsp != 0 && get_fast_flag() == 0 && po != 0)
    {
        display_set_colour(1);
        for (const int at : {run.x - po, run.x + po + run.cml})
        {
            if (run.lh)
                display_line(run.x1, run.y1 + at, run.x2, run.y1 + at);
            else
                display_line(run.x1 + at, run.y1, run.x1 + at, run.y2);
        }
    }
    const int shift = (g.bodyFlags & 0x02) != 0 ? run.la / 4 : 0;
    run.ml1 = FindComb(run, run.x, shift, po, run.n1, run.c1, run.w1, true);
    run.ml2 = FindComb(run, run.x + run.cml, -shift, po, run.n2, run.c2, run.w2, false);
    if (get_fast_flag() == 0 && run.smoothing > 0)
    {
        display_set_colour(1);
        for (int k = 0; k < run.smoothing; ++k)
            display_point(run.x2 - 4, run.cy + 3 * k);
    }
    // The rows' centres compared: with rows of different counts the combs'
    // first leads lie apart by half the difference of their lengths.
    const int centres = (run.ml1 + 50 * run.c1) - (run.ml2 + 50 * run.c2);
    run.slope = run.cml >= 2 ? centres / (2 * run.cml / 3) : 0;
}

// Hundredths to whole pixels, halves up.
int NearestPixel(int v100)
{
    return static_cast<int>(std::floor(v100 / 100.0 + 0.5));
}

void SearchByCorrelation(SoicRun& run)
{
    const CurTypeGeometry& g = Geometry();
    SCAN_ENTER("before_proc_soic_correlation", "type %8s ", run.type.c_str());
    int q1 = 0, q2 = 0, along1 = 0, along2 = 0, slope = 0;
    run_soic_correlation(run.type.c_str(), run.x1, run.y1, run.x2, run.y2, get_fast_flag(),
                         run.code, XS, YS, vram, vram2, run.n1, run.n2, run.s1, run.s2, run.p10,
                         g.leads[0], g.leads[1], static_cast<int>(g.bodyLengthX),
                         static_cast<int>(g.bodyLengthY), run.alocation[1], &q1, &q2, &along1,
                         &along2, &slope, run.alocation[2]);
    SCAN_EXIT("after_proc_soic_correlation", "type %8s ", run.type.c_str());
    run.x = NearestPixel(q1);
    run.x100 = q1;
    run.ml1 = 100 * NearestPixel(along1);
    run.ml2 = 100 * NearestPixel(along2);
    run.cml = std::max(NearestPixel(q2 - q1), 0);
    run.slope = slope;
}

// Mean and sigma of the lead boxes and of the pad boxes of one row.
void MeasureRowBands(SoicRun& run, int row, int across, int along, int leads, int skip,
                     int padShift)
{
    const CurTypeGeometry& g = Geometry();
    const auto i = static_cast<std::size_t>(row);
    const int alongX = run.lh ? 1 : 0;
    const int bx = run.lh ? run.x1 + along : run.x1 + across;
    const int by = run.lh ? run.y1 + across : run.y1 + along;
    multi_box_mean(bx, by, g.leads[0], g.leads[1], run.p10, alongX, leads, 1, &run.pinMean[i],
                   &run.pinSigma[i], skip, run.slope);
    const int px = run.lh ? bx : bx + padShift;
    const int py = run.lh ? by + padShift : by;
    multi_box_mean(px, py, g.pads[0], g.pads[1], run.p10, alongX, leads, 2, &run.padMean[i],
                   &run.padSigma[i], skip, run.slope);
}

} // namespace

void soic_search_rows(SoicRun& run, AlgResults& results)
{
    const CurTypeGeometry& g = Geometry();
    if (run.alocation[0] == 0)
        SearchByLeadProfiles(run);
    else
        SearchByCorrelation(run);
    const int padAcross = run.lh ? g.pads[3] : g.pads[2];
    MeasureRowBands(run, 0, run.x, run.ml1 / 100, run.n1, run.s1, padAcross);
    MeasureRowBands(run, 1, run.x + run.cml, run.ml2 / 100, run.n2, run.s2, -padAcross);
    if (is_developer_level())
    {
        SCAN_LOG("inspect_2_sided_soic",
                 "is_rotated & LOOKS_HOR[%2d];  Minor Axis Offs : [%3d] [%3d]", run.lh ? 1 : 0,
                 run.ml1 / 100, run.ml2 / 100);
        SCAN_LOG("inspect_2_sided_soic",
                 "Side 1: Pin Mean [%3d] Var [%3d], Pad Mean [%3d] Var [%3d]", run.pinMean[0],
                 run.pinSigma[0], run.padMean[0], run.padSigma[0]);
        SCAN_LOG("inspect_2_sided_soic",
                 "Side 2: Pin Mean [%3d] Var [%3d], Pad Mean [%3d] Var [%3d]", run.pinMean[1],
                 run.pinSigma[1], run.padMean[1], run.padSigma[1]);
    }
    results[kResultPresence] = (run.pinMean[0] + run.pinMean[1]) / 2 -
                               (run.padMean[0] + run.padMean[1]) / 2 +
                               (run.pinSigma[0] + run.padSigma[1]) / 2;
}
