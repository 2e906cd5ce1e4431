// The two-row SOIC inspection's checks: bridges between the leads of each
// row, the solder joints at the lead ends and tweezed leads, with their
// labels; or, in the row-by-row try, both rows judged as single lead rows.

#include "engine/components/boxes/Labels.h"
#include "engine/components/context/ComponentContext.h"
#include "engine/components/joints/records/JointRecords.h"
#include "engine/components/leadrow/LeadRowJudge.h"
#include "engine/components/leadrow/RowTweezeCheck.h"
#include "engine/components/soic/SoicInspection.h"
#include "engine/components/soic/SoicRun.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/algorithms/RowJointChecks.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace
{

const CurTypeGeometry& Geometry()
{
    return scan_context().road.dispatch.geometry;
}

// A point given as (across, along) from the box's corner, in image pixels.
struct ImagePoint
{
    int x, y;
};

// Turns row coordinates into image ones; with lh set, the along offset goes into x and the across
// offset into y. The checks below place their boxes through it and need no separate code for the
// two directions.
ImagePoint At(const SoicRun& run, int across, int along)
{
    return run.lh ? ImagePoint{run.x1 + along, run.y1 + across}
                  : ImagePoint{run.x1 + across, run.y1 + along};
}

// Draws nothing in a fast run. The callers' dy values of 8, 24 and 40 stack the labels 16 pixels
// apart, downwards from the box centre, or upwards when lh is set.
void DrawCheckLabel(const SoicRun& run, int dy, bool failed, const char* text)
{
    if (get_fast_flag() != 0)
        return;
    display_set_colour(failed ? 1 : 2);
    draw_free_label(text, (run.x1 + run.x2) / 2 - 40, (run.y1 + run.y2) / 2 + (run.lh ? -dy : dy),
                    0);
}

int CheckBridges(const SoicRun& run)
{
    const int g = std::max(soic_pixels(run.leadGapMicrons, true), 0);
    const int pitch = kyv::components::component_context().soicPitch;
    // The box takes nine tenths of the space left between two leads after the gap allowance, and
    // at least 1 pixel. Pitch 25, lead width 10 and g 2 leave 13, which gives 11.
    const int bw = std::max((pitch - run.lw - g) * 9 / 10, 1);
    const int bl = run.filter[2] + run.la;
    const int f2 = run.filter[1];
    // bw is measured along the row and bl across it, so the two change places with the row
    // direction.
    const int w = run.lh ? bw : bl;
    const int h = run.lh ? bl : bw;
    const int alongX = run.lh ? 1 : 0;
    // The first box lies half a pitch past the first lead. p10 is in tenths of a pixel and ml1 in
    // hundredths, so p10 250 and ml1 1850 give 12 + 18 = 30 pixels along. Row 2 lies cml further
    // across, and its box is moved outwards by f2 in the opposite direction.
    const ImagePoint a = At(run, run.x - f2, run.p10 / 20 + run.ml1 / 100);
    const ImagePoint b = At(run, run.x + run.cml + f2, run.p10 / 20 + run.ml2 / 100);
    return multi_box_bridge_check(a.x, a.y, w, h, run.p10, alongX, run.n1 - 1, run.bridgeThreshold,
                                  run.s1, run.slope, g) +
           multi_box_bridge_check(b.x, b.y, w, h, run.p10, alongX, run.n2 - 1, run.bridgeThreshold,
                                  run.s2, run.slope, g);
}

int CheckJoints(const SoicRun& run)
{
    const CurTypeGeometry& geometry = Geometry();
    const int f4 = run.filter[3];
    const int alongX = run.lh ? 1 : 0;
    // These boxes start at the first lead itself, not half a pitch on, and lie beyond the row on
    // its outer side by f4 plus half of la.
    const ImagePoint a = At(run, run.x - f4 - run.la / 2, run.ml1 / 100);
    const ImagePoint b = At(run, run.x + run.cml + f4 + run.la / 2, run.ml2 / 100);
    const int first =
        multi_box_joint_check(a.x, a.y, geometry.leads[0], geometry.leads[1], run.p10, alongX,
                              run.n1, run.jointThreshold, run.s1, run.slope, -1);
    const int second =
        multi_box_joint_check(b.x, b.y, geometry.leads[0], geometry.leads[1], run.p10, alongX,
                              run.n2, run.jointThreshold, run.s2, run.slope, 1);
    // A negative return counts as 0, so it cannot cancel joints found in the other row: -1 and 3
    // give 3.
    return std::max(first, 0) + std::max(second, 0);
}

// One row's tweezed gaps. A row with skipped middle leads is judged as its
// two runs of leads either side of the empty places, each on its own stretch
// of the profile (split at the middle of the empty places): a comb of the
// whole row's count would climb from the empty places onto the neighbouring
// leads and count the gaps between those as tweezed.
int RowTweeze(const SoicRun& run, int across, int leads, int skip, int firstLead, int lines)
{
    const int pitch = Geometry().leads[4] * 10;
    const auto check = [&](int from, int length, int count)
    {
        const ImagePoint p = At(run, across, from);
        return run.lh ? check_row_tweeze_h(p.x, p.y, length, run.lw, lines, pitch, count)
                      : check_row_tweeze_v(p.x, p.y, length, run.lw, lines, pitch, count);
    };
    // A skip that would leave fewer than two leads is ignored, and the row is judged in one piece
    // over the whole along extent.
    if (skip <= 0 || skip >= leads - 1)
        return check(0, run.along, leads);
    const int before = (leads - skip) / 2;
    // The remainder goes to the second run, so an odd count makes that run longer: 7 leads with 2
    // skipped give 2 before and 3 after.
    const int after = leads - skip - before;
    // Lead i lies at firstLead + i x p10 x 10 (hundredths of a pixel).
    const long long middle =
        firstLead + static_cast<long long>(2 * before + skip - 1) * run.p10 * 10 / 2;
    // Clamping to 0..along keeps both stretch lengths from going negative when the computed middle
    // falls outside the profile.
    const int split =
        static_cast<int>(std::clamp(middle / 100, 0LL, static_cast<long long>(run.along)));
    return check(0, split, before) + check(split, run.along - split, after);
}

int CheckTweeze(const SoicRun& run)
{
    const int lines = run.la / 4;
    // The profiles are taken a third of la outside each row's position, so the offset is
    // subtracted for row 1 and added for row 2.
    return RowTweeze(run, run.x - run.la / 3, run.n1, run.s1, run.ml1, lines) +
           RowTweeze(run, run.x + run.cml + run.la / 3, run.n2, run.s2, run.ml2, lines);
}

} // namespace

// Each bit of procs1 turns on one check: 2 bridges, 4 joints, 8 tweezed leads. A result field is
// written only when its check finds something; otherwise it keeps the value the caller passed in.
// The general data is stored whichever checks are on.
void soic_check_rows(SoicRun& run, AlgResults& results)
{
    const char* letter = run.lh ? "H" : "V";
    char text[64];
    put_soic_general_data(run.name, run.type, run.n1 + run.n2 - run.s1 - run.s2);
    if ((run.procs1 & 2) != 0)
    {
        int count = CheckBridges(run);
        const int gaps = (run.n1 - 1 - run.s1) + (run.n2 - 1 - run.s2);
        // The mask is applied after the check has run: the count is dropped, the bridging result
        // stays untouched and the label is drawn in the passing colour.
        if ((get_error_mask() & 1) != 0)
        {
            count = 0;
            std::snprintf(text, sizeof text, "%s Br Mask", letter);
        }
        else if (count > 0)
        {
            std::snprintf(text, sizeof text, "%s Br %2d/%d Fail", letter, count, gaps);
            results[kResultBridging] = count;
        }
        else
            std::snprintf(text, sizeof text, "%s Br %2d OK", letter, gaps);
        DrawCheckLabel(run, 8, count > 0, text);
    }
    if ((run.procs1 & 4) != 0)
    {
        const int count = CheckJoints(run);
        const int joints = (run.n1 - run.s1) + (run.n2 - run.s2);
        if (count > 0)
        {
            std::snprintf(text, sizeof text, "%s J  %2d/%d Fail", letter, count, joints);
            results[kResultSolderJoint] = count;
        }
        else
            std::snprintf(text, sizeof text, "%s J  OK", letter);
        DrawCheckLabel(run, 24, count > 0, text);
    }
    if ((run.procs1 & 8) != 0)
    {
        const int count = CheckTweeze(run);
        if (count > 0)
        {
            std::snprintf(text, sizeof text, "%s Tw %2d Fail", letter, count);
            results[kResultTweeze] = count;
        }
        else
            std::snprintf(text, sizeof text, "%s Tw OK", letter);
        DrawCheckLabel(run, 40, count > 0, text);
    }
}

void soic_judge_rows_singly(SoicRun& run, AlgResults& results)
{
    const CurTypeGeometry& g = Geometry();
    int sxy = g.numPins[0] != 0 || g.numPins[1] != 0 ? 1 : 0;
    // The second pass judges the rows with the opposite setting to the first.
    if (kyv::components::component_context().soicPass == 2)
        sxy = 1 - sxy;
    char name1[96], name2[96];
    std::array<int, 4> box1{}, box2{};
    if (!run.lh)
    {
        std::snprintf(name1, sizeof name1, "%s_w%d", run.name.c_str(), run.n1);
        std::snprintf(name2, sizeof name2, "%s_e%d", run.name.c_str(), run.n2);
        // The boxes are n1 + 1/2 pitches long, centred on the component and limited to its height.
        // With n1 8 and p10 100 that is 17 x 100 / 20 = 85 pixels. Row 1's count sets the length
        // for both rows.
        const int rl = std::min(run.h, (2 * run.n1 + 1) * run.p10 / 20);
        // Distance from the centre to each box's inner side: body 60 and leads[0] 12 give 24. The
        // outer sides are those of the component box.
        const int hg = (static_cast<int>(g.bodyLengthX) - g.leads[0]) / 2;
        box1 = {run.x1, run.cy - rl / 2, run.cx - hg, run.cy + rl / 2};
        box2 = {run.cx + hg, run.cy - rl / 2, run.x2, run.cy + rl / 2};
    }
    else
    {
        std::snprintf(name1, sizeof name1, "%s_n%d", run.name.c_str(), run.n1);
        std::snprintf(name2, sizeof name2, "%s_s%d", run.name.c_str(), run.n2);
        const int rl = std::min(run.w, (2 * run.n1 + 1) * run.p10 / 20);
        const int hg = (static_cast<int>(g.bodyLengthY) - g.leads[1]) / 2;
        box1 = {run.cx - rl / 2, run.y1, run.cx + rl / 2, run.cy - hg};
        box2 = {run.cx - rl / 2, run.cy + hg, run.cx + rl / 2, run.y2};
    }
    // Each row is judged on its own copy of the incoming results, so the second call does not see
    // what the first one wrote.
    AlgResults row1 = results;
    AlgResults row2 = results;
    judge_lead_row(box1[0], box1[1], box1[2], box1[3], run.dsp, run.ori, name1, run.type,
                   g.padValue6, row1, sxy);
    judge_lead_row(box2[0], box2[1], box2[2], box2[3], run.dsp, run.ori, name2, run.type,
                   g.padValue6, row2, sxy);
    SCAN_LOG("inspect_2_sided_soic", "Lcx = %3d %3d %3d %3d [%5d %5d ]", run.x1, run.y1, run.x2,
             run.y2, (run.x1 + run.x2) * 50, (run.y1 + run.y2) * 50);
    SCAN_LOG("inspect_2_sided_soic", "Lcl = %3d %3d %3d %3d ir&LH = %d, Sxy= %d", g.numPins[0],
             g.numPins[1], g.numPins[2], g.numPins[3], run.lh ? 1 : 0, sxy);
    for (const int field :
         {kResultPresence, kResultEndOffset1, kResultEndOffset2, kResultAcrossOffset})
        average_result_field(results, row1, row2, field, 2);
    for (const int field : {kResultBridging, kResultTweeze, kResultSolderJoint})
        average_result_field(results, row1, row2, field, 1);
    // The merged offsets are saved first, because the assignments below overwrite the fields they
    // are computed from.
    const int top = results[kResultEndOffset1];
    const int bottom = results[kResultEndOffset2];
    const int acrossOffset = results[kResultAcrossOffset];
    if (run.lh)
    {
        // For rows along x the two kinds of offset change places as well as sign. Ends of 10 and
        // 30 with across 5 become ends of -5 and across -20; for rows along y they become -10, -30
        // and -5.
        results[kResultEndOffset1] = results[kResultEndOffset2] = -acrossOffset;
        results[kResultAcrossOffset] = (-top - bottom) / 2;
    }
    else
    {
        results[kResultEndOffset1] = -top;
        results[kResultEndOffset2] = -bottom;
        results[kResultAcrossOffset] = -acrossOffset;
    }
}
