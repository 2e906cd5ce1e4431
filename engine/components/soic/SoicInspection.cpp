/*
 * Judges a component box that holds one lead row, two opposite rows or rows on all four sides, and
 * writes presence, offsets and fault counts into the caller's results. A four-sided part goes
 * through the two-row inspection twice, with the other pair's counts zeroed and the x and y
 * settings exchanged in between, and the two results are merged. The two-row inspection fills one
 * run record step by step, and later steps read what earlier ones stored there. The type geometry
 * and the thread's component state are shared and changed in place, so the order of calls matters.
 */
#include "engine/components/soic/SoicInspection.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/program/PlacementLoad.h"
#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/boxes/Labels.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/components/colour/ColourMeasures.h"
#include "engine/components/context/ComponentContext.h"
#include "engine/components/joints/JointInspection.h"
#include "engine/components/leadrow/LeadRowJudge.h"
#include "engine/components/leadrow/ProfileEndZones.h"
#include "engine/components/leadrow/offsets/LocalOffsets.h"
#include "engine/components/links/ComponentLinks.h"
#include "engine/components/pads/PadClassification.h"
#include "engine/components/soic/SoicRun.h"
#include "engine/components/soic/SoicSides.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/algorithms/EndBox.h"
#include "engine/inspection/legacy/algorithms/ResultAxes.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/images/ColourPlanes.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

using kyv::components::scan_thread_components;

namespace
{

// A reference, not a copy: what is written through it (bodyFlags, bodyColour, numPins, leads) is
// seen by later readers in the same scan, the row search among them.
CurTypeGeometry& Geometry()
{
    return scan_context().road.dispatch.geometry;
}

// The untransformed LEADS and BODY values of the type (microns).
struct RawTypeValues
{
    int leads11 = 0, leads12 = 0, leads13 = 0, leads15 = 0;
    int body8 = 0;
};

RawTypeValues ReadRawTypeValues(const std::string& type)
{
    // The library lower-cases a name it looks up: hand it a copy.
    std::array<char, 64> name{};
    // copy() adds no terminator. The zero-filled array and the limit of size - 1 keep the last
    // byte 0, so a longer type name is cut to 63 characters.
    type.copy(name.data(), name.size() - 1);
    RawTypeValues v;
    get_dev_type_leads(name.data(), 0, &v.leads11, &v.leads12, &v.leads13, nullptr, &v.leads15);
    // Filled again because the lookup above may have changed the letters' case; the length is the
    // same, so the terminator stays in place.
    type.copy(name.data(), name.size() - 1);
    get_dev_type_body(name.data(), nullptr, nullptr, nullptr, &v.body8);
    return v;
}

// A lead-row judgement of a name with '_' (one row of a larger part).
int JudgeRowOfLargerPart(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                         const std::string& type, AlgResults& results)
{
    return judge_lead_row(x1, y1, x2, y2, dsp, ori, name, type, Geometry().padValue6, results, 0);
}

// Takes the x scale whichever way the row lies; the two-row path instead derives the pitch from
// p10, in the scale of its row direction.
void SetPitchFromType()
{
    scan_thread_components().soicPitch = soic_pixels(Geometry().leads[4], true);
}

// The cross profile (steps of the row search's start): the rulers across
// the rows over the whole box, the second plane added when asked.
void ReadCrossProfile(SoicRun& run)
{
    // bodyColour has two uses: its bit of value 2 asks for the second plane here, while
    // MaskEndZones takes the whole number as a percentage. So 10 (binary 1010) adds the plane and
    // 12 (binary 1100) does not.
    const bool secondPlane = (Geometry().bodyColour & 2) != 0 && !run.application3;
    auto read = [&](int* out)
    {
        if (run.lh)
            soic_ruler(run, false, run.cx, run.y1, run.h, out, 3, run.w / 3);
        else
            soic_ruler(run, true, run.x1, run.cy, run.w, out, 3, run.h / 3);
    };
    read(run.p.data());
    if (!secondPlane || vram2 == nullptr)
        return;
    // The second plane's ruler added (weight 1).
    unsigned char* const grey = vram;
    // The rulers take no image argument and read the global plane, so it is switched for one read
    // and must be put back, or later measurements would use the second plane.
    vram = vram2;
    read(run.work.data());
    vram = grey;
    for (int i = 0; i < run.across; ++i)
        run.p[static_cast<std::size_t>(i)] += run.work[static_cast<std::size_t>(i)];
    if (run.lh)
        SCAN_LOG("agvv", "agvv: vr= %x, cx= %4d %4d dy= %d, w= %d %d", 2, run.cx, run.y1, run.h, 1,
                 run.w / 3);
    else
        SCAN_LOG("aghv", "aghv: vr= %x, x1= %4d %4d dx= %d, w= %d %d", 2, run.x1, run.cy, run.w, 1,
                 run.h / 3);
}

// Chooses the zone size k: body8 if it is set and the application is not 3, else bodyColour as a
// percentage, else a default. For a profile of 120 samples, bodyColour 10 gives 12 and bodyColour
// 0 gives 20, or 1 in application 3.
void MaskEndZones(SoicRun& run)
{
    CurTypeGeometry& g = Geometry();
    int k = 0;
    if (g.bodyColour != 0)
        k = run.across * g.bodyColour / 100;
    else
        k = run.application3 ? 1 : run.across / 6;
    // This distance lies across the rows, so horizontal rows need the y scale, hence the negated
    // flag.
    if (run.body8 != 0 && !run.application3)
        k = soic_pixels(run.body8, !run.lh);
    const int leadAlong = run.lh ? g.leads[0] : g.leads[1];
    mask_profile_end_zones(run.type, run.x1, run.y1, run.x2, run.y2, leadAlong, k, run.n1,
                           std::span<int>(run.p.data(), static_cast<std::size_t>(run.across)),
                           run.lh, run.body8 != 0);
}

// Needs n1, n2 and p10 in the run. camdata[1] has two meanings: below 31 it is a smoothing count
// held to 0..10, from 31 on a joint threshold with no smoothing. So 7 smooths 7 times, 25 smooths
// 10 times, and 90 sets the threshold to 90.
void DecodeProcs(SoicRun& run)
{
    const CurTypeGeometry& g = Geometry();
    run.procs1 = g.camdata[0];
    run.bridgeThreshold = g.camdata[3] < 30 ? 160 : g.camdata[3];
    run.smoothing = g.camdata[1] < 31 ? std::clamp(g.camdata[1], 0, 10) : 0;
    run.jointThreshold = g.camdata[1] >= 31 ? g.camdata[1] : run.bridgeThreshold;
    set_joint_threshold(run.jointThreshold);
    // A comb of n leads spans n - 1 pitches. p10 is the pitch in tenths of a pixel, divided last
    // to keep the fraction: 8 leads at 125 give 875 / 10 = 87, where a whole pitch of 12 would
    // give 84. The search windows w1 and w2 span n + 2 pitches.
    run.c1 = (run.n1 - 1) * run.p10 / 10;
    run.c2 = (run.n2 - 1) * run.p10 / 10;
    run.w1 = (run.n1 + 2) * run.p10 / 10;
    run.w2 = (run.n2 + 2) * run.p10 / 10;
    // F1 lies along the rows, F2-F4 across them.
    for (std::size_t i = 0; i < 4; ++i)
        run.filter[i] = soic_pixels(g.filter[i], i == 0 ? run.lh : !run.lh);
    // alocation[0] chooses the method in soic_search_rows: 0 takes the lead profiles, another
    // value the correlation search. It must be filled before the attempts start.
    get_cur_dev_alocation(run.alocation.data());
}

// The presence test of a two-row attempt; false ends the inspection.
bool PresenceCorrectedAndPassed(const SoicRun& run, AlgResults& results)
{
    const CurTypeGeometry& g = Geometry();
    if (get_use_colour_flag() != 0)
        results[kResultPresence] = get_last_colour_presence();
    // Comes after the colour value and so wins over it when both apply; -1 means there is no pad
    // result.
    if ((g.bodyFlags & 0x40) != 0 && run.padResult != -1)
        results[kResultPresence] = run.padResult;
    // Mode 4 goes on whatever the presence, because ClassifyWholePart needs the measures and
    // offsets later. A four-sided pass goes on too, because the merge takes offsets from both
    // passes.
    if (g.bodyFlags == 4 || scan_thread_components().soicPass != 0)
        return true;
    const int limit = g.presenceLimit;
    const int presence = results[kResultPresence];
    // The sign of the limit gives the direction: 40 fails a presence of 39 and passes 40, -40
    // fails 41 and passes 40, and 0 switches the test off.
    return !((limit > 0 && presence < limit) || (limit < 0 && presence > -limit));
}

void SetRowOffsets(const SoicRun& run, AlgResults& results)
{
    const std::array<int, 4>& local = scan_thread_components().soicLocalOffsets;
    // Multiplied before halving to keep the half pixel: 11 and 20 give 1550, while run.cx would
    // give 15.
    const int cx100 = (run.x1 + run.x2) * 100 / 2;
    const int cy100 = (run.y1 + run.y2) * 100 / 2;
    const int alongHalf = run.lh ? run.hx : run.hy;
    const int acrossHalf = run.lh ? run.hy : run.hx;
    // Half the row region less the middle of the comb found, in hundredths of a pixel; c1 is in
    // whole pixels, so c1 * 50 is half its length. With hx 10000, c1 87 and ml1 5600 this is 10000
    // - 4350 - 5600 = 50, half a pixel.
    results[kResultEndOffset1] = alongHalf - run.c1 * 50 - run.ml1;
    results[kResultEndOffset2] = alongHalf - run.c2 * 50 - run.ml2;
    results[kResultAcrossOffset] = acrossHalf - run.cml * 50 - run.x100;
    const int ends = (results[kResultEndOffset1] + results[kResultEndOffset2]) / 2;
    if (run.lh)
    {
        // The offsets are expected minus found, so subtracting them from the box centre gives the
        // found position. Horizontal rows use local[0] and local[1], vertical rows local[2] for x
        // and local[3] for y.
        set_result_x_position(cx100 - ends + local[0]);
        set_result_y_position(cy100 - results[kResultAcrossOffset] + local[1]);
    }
    else
    {
        set_result_y_position(cy100 - ends + local[3]);
        set_result_x_position(cx100 - results[kResultAcrossOffset] + local[2]);
    }
}

// Mode 4: the chip classifier over the rows' measures and the centre box.
void ClassifyWholePart(const SoicRun& run, AlgResults& results)
{
    int mean = 0, sigma = 0;
    box_hist_mean_sigma(run.cx - run.w / 6, run.cy - run.h / 6, run.cx + run.w / 6,
                        run.cy + run.h / 6, &mean, &sigma, run.dsp, 4);
    // The classifier gets a bare pointer and a count, so a value is known to it by its position
    // alone: changing the order changes what the inputs mean.
    const std::array<int, 13> values{results[kResultEndOffset1],
                                     results[kResultEndOffset2],
                                     results[kResultAcrossOffset],
                                     run.pinMean[0],
                                     run.pinSigma[0],
                                     run.padMean[0],
                                     run.padSigma[0],
                                     run.pinMean[1],
                                     run.pinSigma[1],
                                     run.padMean[1],
                                     run.padSigma[1],
                                     mean,
                                     sigma};
    const int r = mvc_classify(values.data(), static_cast<int>(values.size()), run.name, run.type,
                               results[kResultPresence]);
    // -1 leaves the presence as measured.
    if (r != -1)
        results[kResultPresence] = r;
}

// Before the checks: the row registers cleared, the lead lengths handed to
// the joint labels and the grey image back after a colour display.
void ResetBeforeChecks()
{
    // inspect_2_sided_soic has already taken hx and hy from these registers; reading them after
    // this point would yield the -1 values.
    set_dsp_reg_for_row(-1, -1, -1, -1);
    set_joint_label_offset(Geometry().leads[0], Geometry().leads[1]);
    restore_grey_plane();
}

// The attempts of the two-row inspection: false when it stopped early.
bool RunAttempts(SoicRun& run, AlgResults& results)
{
    // Runs at most two rounds: a row-by-row round clears its own bit before going round again, and
    // a round without that bit returns.
    CurTypeGeometry& g = Geometry();
    for (;;)
    {
        const int mode = g.bodyFlags;
        const bool rowByRow = (mode & 0x10) != 0;
        const bool whiteBody = (mode & 0x20) != 0;
        // A white body (bit 0x20) was located before the attempts, and row-by-row judging does not
        // use this search, so both skip it.
        if (!rowByRow && !whiteBody)
            soic_search_rows(run, results);
        if (!rowByRow && !PresenceCorrectedAndPassed(run, results))
            return false;
        ResetBeforeChecks();
        if (!rowByRow)
            soic_check_rows(run, results);
        else
            soic_judge_rows_singly(run, results);
        SCAN_LOG("inspect_2_sided_soic", "soic %s widthx= %d %d ori= %d, ml1sp= %4d, red=%2d",
                 run.name.c_str(), run.hx, run.hy, run.ori, run.ml1, run.margin);
        // The offsets are built from ml1, ml2 and x100 as the row search leaves them, so they are
        // set just for rounds that ran it.
        if (!rowByRow && !whiteBody)
            SetRowOffsets(run, results);
        if (!rowByRow)
            return true;
        // Drops bit 0x10 for a second round: 0x12 becomes 0x02, which searches both rows together.
        // The caller sets its saved mode again when this function returns true.
        g.bodyFlags = mode & 0xEF;
        // A row-by-row result stands if presence reaches the limit and no joint failed, or if the
        // config value is nonzero; otherwise the second round judges the part anew.
        if ((results[kResultPresence] >= g.presenceLimit && results[kResultSolderJoint] < 1) ||
            get_config_int_o() != 0)
            return true;
        SCAN_LOG("inspect_2_sided_soic", "retry soic %s %s bc= %d", run.name.c_str(),
                 run.type.c_str(), g.bodyFlags);
    }
}

} // namespace

// Cuts towards zero, so 12.9 becomes 12. Callers that need the fraction pass ten times the length,
// as p10 does.
int soic_pixels(int microns, bool alongX)
{
    const double p = alongX ? microns_to_pixels_x(microns) : microns_to_pixels_y(microns);
    return static_cast<int>(p);
}

// A nonzero dsp selects the clipped readers. With n below 1 nothing is read and out keeps what it
// held.
void soic_ruler(const SoicRun& run, bool horizontal, int x, int y, int n, int* out, int step,
                int count)
{
    if (n < 1)
        return;
    if (run.dsp != 0)
    {
        if (horizontal)
            get_h_ruler_clipped(x, y, n, out, 1, step, count);
        else
            get_v_ruler_clipped(x, y, n, out, 1, step, count);
    }
    else if (horizontal)
        get_h_ruler(x, y, n, out, 1, step, count);
    else
        get_v_ruler(x, y, n, out, 1, step, count);
}

int soic_pass()
{
    return kyv::components::component_context().soicPass;
}

void merge_four_sided_results(AlgResults& results, const AlgResults& first,
                              const AlgResults& second)
{
    results[kResultEndOffset1] = first[kResultEndOffset1];
    results[kResultEndOffset2] = first[kResultEndOffset2];
    results[kResultSkew] = first[kResultSkew];
    // One weak pair of rows is enough to lower the whole part: 80 and 35 give 35.
    results[kResultPresence] = std::min(first[kResultPresence], second[kResultPresence]);
    results[kResultAcrossOffset] = second[kResultAcrossOffset];
    results[kResultBridging] = first[kResultBridging] + second[kResultBridging];
    results[kResultSolderJoint] = first[kResultSolderJoint] + second[kResultSolderJoint];
}

// The rows of the second pass stand at right angles to those of the first, so sizes along x and y
// trade places. A second call undoes the first.
void swap_soic_xy_settings()
{
    CurTypeGeometry& g = Geometry();
    std::array<int, 4>& local = scan_thread_components().soicLocalOffsets;
    std::swap(local[0], local[1]);
    std::swap(local[2], local[3]);
    std::swap(g.leads[0], g.leads[1]);
    std::swap(g.pads[0], g.pads[1]);
}

// A divisor of 0 gives the plain sum, and integer division cuts the fraction: 3 and 4 over 2 give
// 3. The field must be a valid index, as it is not checked.
void average_result_field(AlgResults& results, const AlgResults& a, const AlgResults& b, int field,
                          int divisor)
{
    const auto i = static_cast<std::size_t>(field);
    results[i] = divisor != 0 ? (a[i] + b[i]) / divisor : a[i] + b[i];
}

int proc_soic(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
              const std::string& type, AlgResults& results)
{
    SCAN_ENTER("proc_soic", "type %8s ", type.c_str());
    if (name.find('_') != std::string::npos)
    {
        SetPitchFromType();
        return JudgeRowOfLargerPart(x1, y1, x2, y2, dsp, ori, name, type, results);
    }
    // Both passes start from the caller's values. The merge writes seven fields, and the others in
    // results stay as the caller had them.
    AlgResults second = results;
    AlgResults first = results;
    CurTypeGeometry& g = Geometry();
    // One zero count is enough to send the part down the two-row path below.
    if (std::all_of(g.numPins.begin(), g.numPins.end(), [](int n) { return n != 0; }))
    {
        const int east = g.numPins[2];
        const int west = g.numPins[3];
        g.numPins[2] = g.numPins[3] = 0;
        scan_thread_components().soicPass = 1;
        // An early stop returns 0, which leaves the side bit clear, so the axes are exchanged just
        // for a finished run that reports east or west rows.
        if ((inspect_2_sided_soic(x1, y1, x2, y2, dsp, ori, name, type, first) &
             kSoicEastWestSide) != 0)
            swap_box_axes(first);
        g.numPins[0] = g.numPins[1] = 0;
        g.numPins[2] = east;
        g.numPins[3] = west;
        swap_soic_xy_settings();
        scan_thread_components().soicPass = 2;
        if ((inspect_2_sided_soic(x1, y1, x2, y2, dsp, ori, name, type, second) &
             kSoicEastWestSide) != 0)
            swap_box_axes(second);
        merge_four_sided_results(results, first, second);
        // Must go back to 0, or the next part's presence test would be skipped as if it were still
        // inside a pass.
        scan_thread_components().soicPass = 0;
        SCAN_EXIT("proc_soic", "type %8s ", type.c_str());
        return 1;
    }
    if ((inspect_2_sided_soic(x1, y1, x2, y2, dsp, ori, name, type, results) & kSoicEastWestSide) !=
        0)
        swap_box_axes(results);
    SCAN_EXIT("proc_soic", "type %8s ", type.c_str());
    return 0;
}

int inspect_2_sided_soic(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                         const std::string& type, AlgResults& results)
{
    SCAN_ENTER("inspect_2_sided_soic", "type %8s ", type.c_str());
    CurTypeGeometry& g = Geometry();
    SoicRun run;
    run.x1 = x1;
    run.y1 = y1;
    run.x2 = x2;
    run.y2 = y2;
    run.dsp = dsp;
    run.ori = ori;
    run.name = name;
    run.type = type;
    // Kept because RunAttempts may clear bit 0x10 in the shared geometry.
    const int savedMode = g.bodyFlags;
    get_soic_skip_counts(g.camdata[2], &run.s1, &run.s2);
    run.w = x2 - x1;
    run.h = y2 - y1;
    run.cx = (x1 + x2) / 2;
    run.cy = (y1 + y2) / 2;
    if (name.find('_') != std::string::npos)
        return JudgeRowOfLargerPart(x1, y1, x2, y2, dsp, ori, name, type, results);
    std::array<int, 4>& local = scan_thread_components().soicLocalOffsets;
    if (is_loc_view_file() != 0)
        get_local_offsets(type.c_str(), &local[0], &local[1], &local[2], &local[3]);
    std::array<int, 2> counts{};
    run.code = get_soic_sides_for_orientation(ori, counts);
    run.lh = (run.code & kSoicRowsHorizontal) != 0;
    run.n1 = counts[0];
    // A second count of 0 is taken as equal to the first: {8, 0} gives 8 and 8.
    run.n2 = counts[1] != 0 ? counts[1] : counts[0];
    if (run.n1 < 1)
    {
        results[kResultPresence] = 0;
        ConsolePrintf("Soic Algorithm Error: Number of Leads = %d\n", run.n1);
        log_printf("Soic Algorithm Error: Number of Leads = %d", run.n1);
        return 0;
    }
    if (run.w < 1 || run.h < 1)
    {
        // No profile has a sample: nothing can be measured.
        results[kResultPresence] = 0;
        log_printf("inspect_2_sided_soic: %s: empty box %d %d %d %d", name.c_str(), x1, y1, x2, y2);
        return 0;
    }
    run.application3 = get_current_application() == 3;
    const RawTypeValues raw = ReadRawTypeValues(type);
    run.leadGapMicrons = raw.leads13;
    run.body8 = std::clamp(raw.body8, 0, 2000);
    // Limited in the shared geometry before ReadCrossProfile tests its bit and MaskEndZones uses
    // it as a percentage, so that share stays between -45 and 33 percent of the profile.
    g.bodyColour = std::clamp(g.bodyColour, -45, 33);

    run.across = run.lh ? run.h : run.w;
    run.along = run.lh ? run.w : run.h;
    // Index 0 holds the x size and 1 the y size, so horizontal rows take la, the size across the
    // rows, from 1 and lw, the size along them, from 0.
    run.la = run.lh ? g.leads[1] : g.leads[0];
    run.lw = run.lh ? g.leads[0] : g.leads[1];
    run.pa = run.lh ? g.pads[1] : g.pads[0];
    // A negative body length (bad type data) would read before the profile.
    run.cml = std::max(static_cast<int>(run.lh ? g.bodyLengthY : g.bodyLengthX), 0);
    run.p10 = soic_pixels(g.leads[4] * 10, run.lh);
    // The same buffers hold profiles across and along the rows, so they must fit the longer side.
    // The spare samples leave room for filters that write past n, as box_filter_fill_ends does by
    // one value.
    const std::size_t room = static_cast<std::size_t>(std::max(run.w, run.h)) + 16;
    for (auto* v : {&run.p, &run.e, &run.e2, &run.f, &run.f2, &run.work})
        v->assign(room, 0);

    ReadCrossProfile(run);
    MaskEndZones(run);
    // Not repeated in the second pass of a four-sided part; the skipped leads are taken off both
    // counts.
    if ((g.bodyFlags & 0x40) != 0 && get_mvc_training_mode() >= 1 &&
        scan_thread_components().soicPass != 2)
        run.padResult = Train_or_classify_pads(x1, y1, x2, y2, name, type, ori, run.n1 - run.s1,
                                               run.n2 - run.s2, run.p10, run.lh ? 1 : 0);
    scan_thread_components().soicPitch = run.p10 / 10;
    {
        int rx1 = 0, ry1 = 0, rx2 = 0, ry2 = 0;
        get_dsp_reg_for_row(&rx1, &ry1, &rx2, &ry2);
        // Half the region in hundredths of a pixel: a width of 200 gives 10000.
        run.hx = 50 * (rx2 - rx1);
        run.hy = 50 * (ry2 - ry1);
    }
    if ((g.bodyFlags & 0x20) != 0)
        soic_locate_white_body(run, results);
    SCAN_LOG("inspect_2_sided_soic",
             "soic: ori= %3d, LH= %d (lh=%d), nl[0]=%d, nl[1]=%d, cx=%5d cy=%5d, pp= %d, BC=%d",
             ori, run.lh ? 1 : 0, run.lh ? 0 : 1, run.n1, run.n2, run.cx * 100, run.cy * 100,
             scan_thread_components().soicPitch, g.bodyFlags);
    smooth121(run.p.data(), run.e.data(), 0, run.across);
    // Leads under 5 pixels across the rows get one smoothing pass, longer ones two. Both branches
    // leave the result in p, where the row search reads it.
    if (run.la < 5)
        std::copy_n(run.e.begin(), run.across, run.p.begin());
    else
        smooth121(run.e.data(), run.p.data(), 0, run.across);
    DecodeProcs(run);

    if (!RunAttempts(run, results))
        return 0;

    g.bodyFlags = savedMode;
    // Compares the restored mode: a part of mode 0x14 whose second round ran as 0x04 is not
    // classified here.
    if (g.bodyFlags == 4)
        ClassifyWholePart(run, results);
    board_run_link().SoicSkewShift(results, run.cml, run.lh);
    edge_angle_degrees(results, run.cml, run.lh ? 1 : 0);
    SCAN_EXIT("inspect_2_sided_soic", "type %8s ", type.c_str());
    return run.code;
}

int proc_single_soic(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                     const std::string& type, AlgResults& results)
{
    if (name.find('_') != std::string::npos)
    {
        SetPitchFromType();
        return JudgeRowOfLargerPart(x1, y1, x2, y2, dsp, ori, name, type, results);
    }
    CurTypeGeometry& g = Geometry();
    const int cx = (x1 + x2) / 2;
    const int cy = (y1 + y2) / 2;
    const RawTypeValues raw = ReadRawTypeValues(type);
    const SingleSoicSide side = single_soic_side(g.numPins, ori);
    // The row reaches one lead gap beyond its outer leads at both ends, taking leads15 as pitch
    // and leads11 as lead width: 8 leads of 400 at 1270 give 1270 * 9 - 400 = 11030 microns.
    int rowLength = raw.leads15 * (side.count + 1) - raw.leads11;
    int rowDepth = 2 * raw.leads12;
    log_printf("LLX = %4d %4d %4d, Leads= %d", raw.leads11, raw.leads12, raw.leads15, side.count);
    log_printf("LLS = %2d %2d %2d %2d, Ori = %3d NORI= %3d", g.numPins[0], g.numPins[1],
               g.numPins[2], g.numPins[3], ori, side.angle);
    // Turns the row box and body offset to the side's angle together with the sign change below.
    // An offset of (10, 4) becomes (4, 10) at 90, (-10, -4) at 180 and (-4, -10) at 270.
    if (side.angle % 180 == 90)
    {
        std::swap(rowLength, rowDepth);
        std::swap(g.bodyOffsetX, g.bodyOffsetY);
    }
    if (side.angle == 180 || side.angle == 270)
    {
        g.bodyOffsetX = -g.bodyOffsetX;
        g.bodyOffsetY = -g.bodyOffsetY;
    }
    const int ox = cx + static_cast<int>(g.bodyOffsetX);
    const int oy = cy + static_cast<int>(g.bodyOffsetY);
    const int halfX = soic_pixels(rowLength / 2, true);
    const int halfY = soic_pixels(rowDepth / 2, false);
    const int bx1 = ox - halfX, bx2 = ox + halfX;
    const int by1 = oy - halfY, by2 = oy + halfY;
    char rowName[96];
    // Builds names such as U1_N8 for name U1, letter N and 8 leads; snprintf cuts a name that does
    // not fit the buffer.
    std::snprintf(rowName, sizeof rowName, "%s_%c%d", name.c_str(), side.letter, side.count);
    if (get_fast_flag() == 0)
        draw_free_label(rowName, bx1, by1 - 16, 0);
    if (side.count == 0)
        return 0;
    // A row box not wholly inside the image is drawn but not judged, and results stay as they came
    // in.
    if (bx1 < 0 || by1 < 0 || bx2 >= XS || by2 >= YS || bx2 <= 0 || by2 <= 0)
    {
        if (get_fast_flag() == 0)
            display_box(bx1, by1, bx2, by2);
        return 0;
    }
    // Negative means no pad result, so the presence from the lead-row judge stands.
    int padResult = -4;
    if ((g.bodyFlags & 0x40) != 0 && get_mvc_training_mode() >= 1)
        padResult =
            Train_or_classify_pads(x1, y1, x2, y2, name, type, ori, side.count, 0, raw.leads15, 0);
    // The older format printed its last value as the literal "6d".
    log_printf("proc_single_soic 2 = %6d %6d %6d 6d", bx1, by1, bx2);
    judge_lead_row(bx1, by1, bx2, by2, dsp, ori, rowName, type, g.padValue6, results, 0);
    // Written after the judge has run, so that the pad result is the one that remains.
    if (padResult >= 0)
        results[kResultPresence] = padResult;
    return 0;
}
