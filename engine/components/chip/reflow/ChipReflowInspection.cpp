/*
 * Runs the inspection of a soldered chip and fills the result array step by step. Monoliths leave
 * early on a shorter path; for other chips the ends along the axis are found first, because their
 * centre is needed to measure the ends across it. These positions then feed the offsets and skew,
 * the wave presence, the classifier's vector and the bridge check. The presence can be written
 * several times, each step overruling the one before: the application's own score, the classifier,
 * then the body edges. Ends are kept in hundredths of a pixel and cut to pixels where boxes are
 * placed.
 */
#include "engine/components/chip/reflow/ChipReflowInspection.h"

#include "engine/components/boxes/ImagePairs.h"
#include "engine/components/chip/measures/ChipBody.h"
#include "engine/components/chip/measures/PlaneProfile.h"
#include "engine/components/chip/reflow/ChipEnds.h"
#include "engine/components/chip/reflow/ChipPresence.h"
#include "engine/components/chip/reflow/Monolith.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/joints/BridgeTracking.h"
#include "engine/components/joints/ChipJointsPost.h"

#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/frame/log/Logger.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/offsets/SkewCorrections.h"
#include "engine/lighting/legacy/LightModes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

constexpr kyv::log::Logger kChipPrLog("inspection", LOG_LEVEL_GENERAL);

constexpr int kPostReflow = 9;
constexpr int kWave = 12;
// The type's values are numbered from 1 and the geometry's array from 0, so CAMDATA 1 is
// camdata[0] and CAMDATA 3 is camdata[2].
constexpr int kMonolithBit = 0x10;     // CAMDATA 1
constexpr int kExtrapolatedBit = 0x01; // CAMDATA 3
constexpr int kPolarityBit = 0x02;     // CAMDATA 3
constexpr int kBodyEdgeBit = 0x01;     // BODY value 5
constexpr int kClassifierBit = 0x04;   // BODY value 6
constexpr int kVectorOnlyMode = 6;     // BODY value 6
constexpr int kDefaultJointThreshold = -150;
constexpr int kOwnBridgeThreshold = 100; // NUM_PINS east from it: the bridge threshold
constexpr int kResultBodyEdges = 15;
constexpr int kNoBrightnessCheck = 255;

bool Soldered(int application)
{
    return application == kPostReflow || application == kWave;
}

// The chip's two ends along its axis (x100): the profile along the axis
// through the box centre of gram, its lead zones suppressed, box-filtered
// by a lead length and searched for two leads a body less a lead apart.
struct AxisEnds
{
    int p1 = 0;
    int p2 = 0;
    int centre = 0; // pixels
};

AxisEnds MeasureAxisEnds(const std::string& type, int x1, int y1, int x2, int y2, bool alongX)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const int body = chip_type_length(alongX ? g.bodyLengthX : g.bodyLengthY);
    const int leadAlong = chip_type_length(alongX ? g.leads[0] : g.leads[1]);
    const int leadAcross = chip_type_length(alongX ? g.leads[1] : g.leads[0]);
    const int search = alongX ? g.searchWidth : g.searchHeight;
    const int a1 = alongX ? x1 : y1;
    const int n = alongX ? x2 - x1 : y2 - y1;
    const int across = alongX ? y2 - y1 : x2 - x1;
    std::vector<int> p = alongX ? plane_profile(gram, true, x1, (y1 + y2) / 2, n, 2, across / 2)
                                : plane_profile(gram, false, (x1 + x2) / 2, y1, n, 2, across / 2);
    AxisEnds e;
    if (!p.empty())
    {
        suppress_chip_profile_end_zones(type, x1, y1, x2, y2, leadAcross, (search - body) / 2 - 3,
                                        p, !alongX);
        std::vector<int> filtered(p.size(), 0);
        std::vector<int> work(p.size(), 0);
        // Filtering over a lead length makes a lead peak at its centre, so the pair is sought a
        // body less a lead apart: 50 for a body of 60 with leads of 10.
        box_filter(filtered.data(), p.data(), 0, n, leadAlong);
        // A lead longer than the body (bad type data) pairs nothing apart.
        e.p1 = tpfmsp(filtered.data(), work.data(), n, std::max(body - leadAlong, 0), 0);
    }
    // Moves p1 from the first lead's centre, counted from the box edge, to the chip's outer end in
    // the image: 2500 with the box at 100 and a lead of 10 becomes 2500 + 10000 - 500 = 12000,
    // pixel 120.
    e.p1 += 100 * a1 - 50 * leadAlong;
    // The second end is placed one body length on and not measured by itself, so an error in p1
    // shifts both ends and the centre alike.
    e.p2 = e.p1 + 100 * body;
    e.centre = (e.p1 / 100 + e.p2 / 100) / 2;
    return e;
}

// Drawing only, no result depends on it. The boxes reach inwards from the chip's ends by one lead.
void DrawEndBoxes(const AxisEnds& e, int q1, int q2, bool alongX)
{
    if (get_fast_flag() != 0)
        return;
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const int lx = chip_type_length(g.leads[0]);
    const int ly = chip_type_length(g.leads[1]);
    display_set_colour(5);
    if (alongX)
    {
        display_box(e.p1 / 100, q1 / 100 - ly / 2, e.p1 / 100 + lx, q1 / 100 + ly / 2);
        display_box(e.p2 / 100 - lx, q2 / 100 - ly / 2, e.p2 / 100, q2 / 100 + ly / 2);
    }
    else
    {
        display_box(q1 / 100 - lx / 2, e.p1 / 100, q1 / 100 + lx / 2, e.p1 / 100 + ly);
        display_box(q2 / 100 - lx / 2, e.p2 / 100 - ly, q2 / 100 + lx / 2, e.p2 / 100);
    }
}

// The expected centre x100 of a + b with the body offset.
int Expected(int a, int b, double bodyOffset)
{
    // The midpoint times 100 keeps its half pixel: 100 and 151 give 12550. The offset loses its
    // fraction before it is scaled, so 1.9 adds 100.
    return 50 * (a + b) + 100 * static_cast<int>(bodyOffset);
}

void WriteOffsets(int x1, int y1, int x2, int y2, bool alongX, const AxisEnds& e, int q1, int q2,
                  AlgResults& r)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const int across = alongX ? Expected(y1, y2, g.bodyOffsetY) : Expected(x1, x2, g.bodyOffsetX);
    const int along = alongX ? Expected(x1, x2, g.bodyOffsetX) : Expected(y1, y2, g.bodyOffsetY);
    // Expected less measured, so a chip lying towards larger coordinates gets negative offsets.
    r[kResultEndOffset1] = across - q1;
    r[kResultEndOffset2] = across - q2;
    r[kResultAcrossOffset] = along - (e.p1 + e.p2) / 2;
    // The subtraction is reversed with the axis so that a turn in one direction has the same sign
    // in both orientations. Both arguments of the angle are in hundredths: a d of 600 over a body
    // of 60 is a slope of 0.1. The cast drops the angle's fraction.
    const int d = alongX ? r[kResultEndOffset2] - r[kResultEndOffset1]
                         : r[kResultEndOffset1] - r[kResultEndOffset2];
    const int body = chip_type_length(alongX ? g.bodyLengthX : g.bodyLengthY);
    r[kResultSkew] = static_cast<int>(atan2_degrees(d, 100.0 * body));
}

// The body is located before set_ipl_roi_box changes gram; the combined image serves the joints.
// The body edges are recorded here without touching the presence, and no bridge check follows.
int MonolithPath(const std::string& type, int x1, int y1, int x2, int y2, int dsp, int ori,
                 int application, int threshold, const unsigned char* grey,
                 const unsigned char* second, AlgResults& r)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    r[kResultPresence] = locate_monolith(type, x1, y1, x2, y2, r, dsp);
    // The joint inspection is given both end offsets as 0. The located values are saved here and
    // put back afterwards, otherwise the zeros would be reported as the chip's offsets.
    const int end1 = r[kResultEndOffset1];
    const int end2 = r[kResultEndOffset2];
    r[kResultEndOffset1] = r[kResultEndOffset2] = 0;
    if (Soldered(application))
    {
        set_ipl_roi_box(gram, grey, second, x1, y1, x2, y2);
        chip_joint_inspect_post(type, x1, y1, x2, y2, threshold, ori, dsp, r);
    }
    r[kResultEndOffset1] = end1;
    r[kResultEndOffset2] = end2;
    if ((g.bodyColour & kBodyEdgeBit) != 0)
        r[kResultBodyEdges] = check_chip_body_edges(x1, y1, x2, y2, ori);
    kChipPrLog.Exiting("proc_chip_pr");
    return 0;
}

} // namespace

int proc_chip_pr(const std::string& type, int x1, int y1, int x2, int y2, int dsp, int ori,
                 const unsigned char* grey, const unsigned char* second, AlgResults& results)
{
    // 1.
    kChipPrLog.Entering("proc_chip_pr");
    scan_context().road.dispatch.orientationMeasureFlag = 0;
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const int application = get_current_application();
    // The type holds the threshold without its sign: 120 becomes -120, and 0 means not set and
    // gives -150.
    const int threshold = g.numPins[1] == 0 ? kDefaultJointThreshold : -g.numPins[1];

    // 2, 3.
    if ((g.camdata[0] & kMonolithBit) != 0)
        return MonolithPath(type, x1, y1, x2, y2, dsp, ori, application, threshold, grey, second,
                            results);
    // Has to come before the ends are measured, because the profile along the axis reads gram.
    if (Soldered(application))
        set_ipl_roi_box(gram, grey, second, x1, y1, x2, y2);
    // Placed after the monolith branch, which therefore keeps the caller's dsp.
    if (in_database_editor())
        dsp = 1;

    // 4 to 8: ends, offsets and skew.
    const bool alongX = angle_is_90_or_270(ori);
    const AxisEnds e = MeasureAxisEnds(type, x1, y1, x2, y2, alongX);
    int q1 = 0, q2 = 0;
    // The polarity bit is passed on unshifted and arrives as 0 or 2, so it has to be tested for
    // nonzero, not for 1.
    if ((g.camdata[2] & kExtrapolatedBit) != 0)
        measure_chip_ends_extrapolated(second, x1, y1, x2, y2, e.centre, ori,
                                       g.camdata[2] & kPolarityBit, &q1, &q2);
    else
        measure_chip_ends_cap(x1, y1, x2, y2, e.centre, ori, &q1, &q2);
    DrawEndBoxes(e, q1, q2, alongX);
    WriteOffsets(x1, y1, x2, y2, alongX, e, q1, q2, results);

    // 9: presence and joints by the application.
    const int along = e.centre;
    // The mean of two values in hundredths, in whole pixels: 8050 and 8150 give 81.
    const int across = (q1 + q2) / 200;
    // An application other than these two is logged and writes no presence or joints here, but the
    // steps below still run.
    if (application == kPostReflow)
    {
        results[kResultPresence] = post_chip_presence(x1, y1, x2, y2, ori);
        chip_joint_inspect_post(type, x1, y1, x2, y2, threshold, ori, dsp, results);
    }
    else if (application == kWave)
    {
        kChipPrLog.Line("proc_chip_pr", "proc_chip_pr. About to call chip_joint_inspect_wave");
        chip_joint_inspect_post(type, x1, y1, x2, y2, threshold, ori, dsp, results);
        results[kResultPresence] = wave_chip_presence(type, x1, y1, x2, y2, along, across, ori);
    }
    else
        kChipPrLog.Line("proc_chip_pr", "proc_chip_pr: Bad inspection mode: %d", application);

    // 10: the chip classifier.
    if ((g.bodyFlags & kClassifierBit) != 0 && g.bodyFlags != kVectorOnlyMode)
    {
        // Flag values 4, 5 and 7 come here; 6 carries the bit too and is shut out by value. The
        // vector uses the joint zones after wave soldering as well.
        ChipPostVector values{};
        const int count = chip_feature_vector(x1, y1, x2, y2, along, across, ori, values);
        const CurrentComponent& c = scan_context().road.component;
        // The presence scored so far is handed to the classifier and then replaced by what it
        // returns.
        results[kResultPresence] =
            mvc_classify(values.data(), count, c.name, type, results[kResultPresence]);
    }

    // 11: the body edges overrule the presence.
    if (application != kWave)
    {
        // Written into the shared geometry before the edge check, so the 255 remains there after
        // this call.
        if (g.numPins[0] < 1)
            g.numPins[0] = kNoBrightnessCheck;
        results[kResultBodyEdges] = check_chip_body_edges(x1, y1, x2, y2, ori);
        if (results[kResultBodyEdges] == 1)
        {
            // Lifts a presence below the limit to just above it and leaves others alone: with a
            // limit of 40, 25 becomes 41, while 40 and 55 stay. The joint result is cleared too,
            // so the chip's joints no longer count against it.
            if (results[kResultPresence] < g.presenceLimit)
                results[kResultPresence] = g.presenceLimit + 1;
            results[kResultSolderJoint] = 0;
            kChipPrLog.Exiting("proc_chip_pr", "body edges seen: presence %d",
                               results[kResultPresence]);
            return 0;
        }
    }

    // 12: bridges after wave soldering.
    if (application == kWave)
    {
        // Below 100 the joint threshold is used without its sign, so the default of -150 gives
        // 150.
        const int bridgeThreshold =
            g.numPins[2] >= kOwnBridgeThreshold ? g.numPins[2] : std::abs(threshold);
        const int lx = chip_type_length(g.leads[0]);
        const int ly = chip_type_length(g.leads[1]);
        const int j1a = e.p1 / 100, j2a = e.p2 / 100;
        const int j1c = q1 / 100, j2c = q2 / 100;
        // Both calls pass x before y for each end. The position along the axis therefore comes
        // first when the axis runs along x, and second when it runs along y.
        results[kResultBridging] = alongX
                                       ? check_chip_joint_bridges(x1, y1, x2, y2, lx, ly, j1a, j1c,
                                                                  j2a, j2c, ori, bridgeThreshold)
                                       : check_chip_joint_bridges(x1, y1, x2, y2, lx, ly, j1c, j1a,
                                                                  j2c, j2a, ori, bridgeThreshold);
    }
    kChipPrLog.Exiting("proc_chip_pr");
    return 1;
}
