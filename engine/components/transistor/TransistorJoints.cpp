/*
 * Judges the solder joints of a three-lead transistor after reflow or wave soldering. The main
 * path finds the leads on a thresholded copy, scores them, searches again on the display plane
 * when the score is low, and then runs the joint, bridge and offset steps. The steps share the
 * pads, leads and toe boxes, so each depends on what earlier ones left there; the toe check, for
 * one, fills the boxes the blob check reads. A shared image pointer selects the plane to measure
 * and is switched between steps. Joint verdicts go into a single result, where a later one
 * replaces an earlier one.
 */
#include "engine/components/transistor/TransistorInspector.h"

#include "engine/components/leadrow/SoicBridgeCheck.h"
#include "engine/components/pads/PadClassification.h"
#include "engine/components/transistor/TransistorLog.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/legacy/views/ColourViews.h"
#include "engine/inspection/legacy/algorithms/BoxImageOps.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/lighting/legacy/BrightSpot.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/paste/calibration/Scales.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int kPadClassBit = 0x40;      // BodyMode
// The Proc names count from 1: Proc1 is proc[0] and Proc3 is proc[2].
constexpr int kSeparateBandsBit = 0x01; // Proc1: draw the separate refinement bands
constexpr int kRetryDrawBit = 0x80;     // Proc1
constexpr int kCommonRefineBit = 0x08;  // Proc2
constexpr int kNoLowCheckBit = 0x02;    // Proc3
constexpr int kNoToeCheckBit = 0x04;    // Proc3
constexpr int kNoBallCheckBit = 0x08;   // Proc3
constexpr int kToeMeanBit = 0x10;       // Proc3
constexpr int kPadBlobBit = 0x20;       // Proc3
constexpr int kShowPadsBit = 0x40;      // Proc3
// Equal to kPadBlobBit, but compared with the whole of Proc3. At exactly 32 the toe check still
// runs, because the blob check needs its boxes, while its verdict and printed values are dropped.
constexpr int kToeQuiet = 32;           // Proc3: toe check without verdict or values
constexpr int kEdgeOffsetsBit = 0x01;   // Filter1
constexpr int kBrightSpotsBit = 0x02;   // Filter1
constexpr int kWeakLeadScore = 50;
constexpr int kBrightLeadMean = 140;
constexpr int kRetryPresence = 100;
constexpr int kToeDarkLevel = 150;
constexpr int kBrightSpotCeiling = 224;
constexpr int kThresholdLevel = 180;

// The numbers give no priority; the order of the checks in CheckJoints does.
constexpr int kJointToeOrBlob = 1;
constexpr int kJointBall = 2;
constexpr int kJointLowSolder = 3;

void Show(const char* text, int x, int y, int colour)
{
    if (!transistor_drawing())
        return;
    display_set_colour(colour);
    dsp_str(text, x, y);
}

} // namespace

// Averages the three pad means with equal weight, dropping the fraction: 100, 101 and 103 give 304
// / 3 = 101. It reads vram whatever measureImage points to, and the pads must be set before.
int CTransistorInspector::PadMean() const
{
    const int hx = type.padLenX / 2, hy = type.padLenY / 2;
    int sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += box_mean(LeadX(pads, i) - hx, LeadY(pads, i) - hy, LeadX(pads, i) + hx,
                        LeadY(pads, i) + hy, vram);
    return sum / 3;
}

// Mean of the area between the current leads in measureImage, or 0 when the orientation is not a
// right angle.
int CTransistorInspector::BodyMean() const
{
    std::array<int, 4> b{};
    if (!transistor_body_box(leads, type.leadLenX, type.leadLenY, orientation, b))
        return 0;
    int mean = 0, sigma = 0;
    // Leads close together can turn the box over, so the corners are sorted before measuring.
    BoxMeanSigma(std::min(b[0], b[2]), std::min(b[1], b[3]), std::max(b[0], b[2]),
                 std::max(b[1], b[3]), &mean, &sigma);
    return mean;
}

// Hands over the raw placement angle, not the orientation that has the side flags added.
int CTransistorInspector::PadClassPresence()
{
    const CurrentComponent& c = scan_context().road.component;
    return Train_or_classify_pads(box[0], box[1], box[2], box[3], c.name, c.type, placementAngle, 0,
                                  0, 0, 0);
}

// Returns 0 on every path; the outcome is in the results. The leads are located on the thresholded
// copy, while the joint checks come after vram has been restored.
int CTransistorInspector::InspectJoints()
{
    SaveBoxArea();
    int v = 0;
    SetNominalPads();
    const int PX = type.padLenX, PY = type.padLenY;
    const int lX = type.leadLenX, lY = type.leadLenY;
    // Smallest box round the three pads, the area of the thresholded copy: pad centres at x = 70,
    // 130 and 100 with pads 20 wide span 60 to 140.
    int ex1 = LeadX(pads, 0), ex2 = ex1, ey1 = LeadY(pads, 0), ey2 = ey1;
    for (int i = 1; i < 3; ++i)
    {
        ex1 = std::min(ex1, LeadX(pads, i));
        ex2 = std::max(ex2, LeadX(pads, i));
        ey1 = std::min(ey1, LeadY(pads, i));
        ey2 = std::max(ey2, LeadY(pads, i));
    }
    ex1 -= PX / 2;
    ey1 -= PY / 2;
    ex2 += PX / 2;
    ey2 += PY / 2;
    SetNominalLeads();
    measureImage = vram;
    // Both means are taken while measureImage is vram and the leads are nominal. BodyMean reads
    // measureImage, so taking it after the switch below would measure the copy, which itself needs
    // bodyMean.
    const int padMean = PadMean();
    const int bodyMean = BodyMean();

    // The leads on a thresholded copy of the pad area of the display, in a
    // picture of the object's own (made only for the joints).
    if (XS > 0 && YS > 0)
        privateImage.assign(static_cast<std::size_t>(XS) * static_cast<std::size_t>(YS), 0);
    // Without a valid picture size the copy stays empty and the searches use vram instead.
    measureImage = privateImage.empty() ? vram : privateImage.data();
    if (!privateImage.empty())
        threshold_box_copy(gram, privateImage.data(), ex1, ey1, ex2, ey2, lX + 3, lY + 3,
                           kThresholdLevel, bodyMean);
    // The first pass uses windows of at least a third of a pad, the second one and a half lead
    // lengths, starting from the places the first pass found. A lead 12 wide on a pad 60 wide is
    // searched with 20, then with 18.
    const int wideX = std::max(lX, PX / 3), wideY = std::max(lY, PY / 3);
    RefineLeadsAlong(3, true, leads, leads, wideX, wideY, measureImage, false);
    RefineLeadsAcross(3, true, leads, leads, wideX, wideY, measureImage, false);
    const int hx = lX * 3 / 2, hy = lY * 3 / 2;
    const bool drawBands = (type.proc[0] & kSeparateBandsBit) != 0;
    RefineLeadsAlong(1, false, leads, leads, hx, hy, measureImage, drawBands);
    RefineLeadsAcross(1, false, leads, leads, hx, hy, measureImage, drawBands);

    AlgResults& r = R();
    if ((type.bodyMode & kPadClassBit) != 0)
    {
        r[kResultPresence] = PadClassPresence();
        // A class from 0 to 99 ends the inspection here, with neither joints nor offsets judged.
        // Negative values and values from 100 up carry on.
        if (r[kResultPresence] >= 0 && r[kResultPresence] <= 99)
        {
            RestoreBoxArea();
            return 0;
        }
    }
    else
        r[kResultPresence] = LeadContrastScore(leads);
    measureImage = vram;
    // Below the limit all the leads are located again. Otherwise just the weak ones are refined on
    // vram: a score of 49 is refined, a score of 50 is left alone.
    if (r[kResultPresence] < type.presenceLimit)
    {
        r[kResultPresence] = RetryLeadLocation();
        display_set_colour(3);
    }
    else
    {
        for (int i = 0; i < 3; ++i)
            if (leadScore[static_cast<std::size_t>(i)] < kWeakLeadScore)
            {
                RefineOneLeadAlong(i, 1, leads, leads, hx, hy, vram);
                RefineOneLeadAcross(i, 1, leads, leads, hx, hy, vram);
            }
        display_set_colour(1);
    }
    RestoreBoxArea();
    if (application == kApplicationPost || application == kApplicationWave)
        CheckJoints();
    PinPadPresence(pads, false);
    if (transistor_drawing())
        DrawPads();
    if (type.filter[2] > 0)
        CheckBridges();
    // Comes after DrawPads and CheckBridges because it shifts the pads, and before DecideOffsets
    // because it rewrites leads100, from which the lead offsets are taken.
    if ((type.filter[1] & kBrightSpotsBit) != 0)
        LocateByBrightSpots();
    if (transistor_drawing())
    {
        DrawLeads();
        DrawBodyOutline();
    }
    if ((type.filter[1] & kEdgeOffsetsBit) != 0)
    {
        // Without this measurement v stays 0, which DecideOffsets does not take for edges too far
        // apart.
        smooth_colour_rows_into_vram(box[0], box[1], box[2], box[3]);
        v = MeasureBodyEdges();
    }
    DecideOffsets(padMean, v);
    if ((type.proc[2] & kShowPadsBit) != 0 && transistor_drawing() && !privateImage.empty())
        for (int i = 0; i < 3; ++i)
            copy_box_to_buffer(privateImage.data(), gram, LeadX(pads, i) - PX / 2,
                               LeadY(pads, i) - PY / 2, LeadX(pads, i) + PX / 2,
                               LeadY(pads, i) + PY / 2);
    // The bright-spot and body-edge steps may have changed vram since the earlier restore, so the
    // saved area goes back once more.
    RestoreBoxArea();
    return 0;
}

// Starts again from the nominal places on gram, dropping the leads found on the thresholded copy.
// Returns the presence, which the caller stores. It leaves measureImage on gram, so later steps
// must choose their own plane.
int CTransistorInspector::RetryLeadLocation()
{
    measureImage = gram;
    SetNominalLeads();
    LocateByEdges();
    const bool common = (type.proc[1] & kCommonRefineBit) != 0;
    const bool draw = (type.proc[0] & kRetryDrawBit) != 0;
    const int lX = type.leadLenX, lY = type.leadLenY;
    // The fraction is dropped: a lead length of 12 gives 14.4 and so a window of 14.
    RefineLeadsAlong(1, common, leads, leads, static_cast<int>(1.2 * lX),
                     static_cast<int>(1.2 * lY), gram, draw);
    RefineLeadsAcross(1, common, leads, leads, lX, lY, gram, draw);
    AlgResults& r = R();
    if ((type.bodyMode & kPadClassBit) != 0)
    {
        r[kResultPresence] = PadClassPresence();
        if (r[kResultPresence] >= 0 && r[kResultPresence] <= 99)
            return 0;
    }
    else
        r[kResultPresence] = LeadContrastScore(leads);
    if (r[kResultPresence] >= type.presenceLimit)
        return r[kResultPresence];
    const LeadSet& L = leads;
    // How far the measured lead spacing departs from the body length on each axis. With the pair
    // in a row, leads at x = 80 and 124 and a body length of 40 give a = 4.
    int a = 0, b = 0;
    if (transistor_orientation_across(orientation))
    {
        a = std::abs(LeadX(L, 2) - (LeadX(L, 0) + LeadX(L, 1)) / 2) - type.BX();
        b = std::abs(LeadY(L, 0) - LeadY(L, 1)) - type.BY();
    }
    else
    {
        a = std::abs(LeadX(L, 0) - LeadX(L, 1)) - type.BX();
        b = std::abs(LeadY(L, 2) - (LeadY(L, 0) + LeadY(L, 1)) / 2) - type.BY();
    }
    const bool bright =
        std::all_of(leadMean.begin(), leadMean.end(), [](int m) { return m > kBrightLeadMean; });
    // Bright leads in the right places are accepted despite a low score, provided each departure
    // is under an eighth of the body length: for a length of 40, 4 passes and 5 does not.
    if (bright && type.bodyLenX / 8 > std::abs(a) && type.bodyLenY / 8 > std::abs(b))
        r[kResultPresence] = kRetryPresence;
    return r[kResultPresence];
}

// Each check that fails overwrites the joint result, so the last failure counts: a wave-soldered
// part with low solder and a ball ends as kJointBall. The Proc3 bits 0x02, 0x04 and 0x08 switch
// checks off, but wave soldering runs the toe check regardless of its bit.
void CTransistorInspector::CheckJoints()
{
    AlgResults& r = R();
    const int p3 = type.proc[2];
    const bool wave = application == kApplicationWave;
    const bool reflow = application == kApplicationPost;
    if (wave && (p3 & kNoLowCheckBit) == 0 && CheckLowPads(type.lowLevel) != 0)
        r[kResultSolderJoint] = kJointLowSolder;
    if (wave || (reflow && (p3 & kNoToeCheckBit) == 0))
    {
        measureImage = vram;
        // CheckToes stands first in the condition so that it runs, and fills toeBoxes, even when
        // its verdict is not wanted.
        if (CheckToes(type.toeLevel) != 0 && p3 != kToeQuiet)
            r[kResultSolderJoint] = kJointToeOrBlob;
    }
    // The ball search needs pads of at least 11 pixels both ways.
    if ((wave || reflow) && (p3 & kNoBallCheckBit) == 0 && type.padLenX > 10 && type.padLenY > 10)
    {
        measureImage = vram;
        if (CheckBalls(type.ballLevel) != 0)
            r[kResultSolderJoint] = kJointBall;
    }
    // The blob check compares vram pixel by pixel with the other planes, so the saved pixels go
    // back first.
    RestoreBoxArea();
    if ((p3 & kPadBlobBit) != 0)
        CheckPadBlobs(type.toeLevel);
}

// The darkest pad in vram3 decides: means of 90, 70 and 110 against a limit of 80 give 70 and
// fail. A mean equal to the limit passes.
int CTransistorInspector::CheckLowPads(int t)
{
    const int hx = type.padLenX / 2, hy = type.padLenY / 2;
    // Remembered because BoxMeanSigma reads measureImage, which is pointed at vram3 just for these
    // means.
    const unsigned char* previous = measureImage;
    measureImage = vram3;
    int low = 255;
    for (int i = 0; i < 3; ++i)
    {
        int mean = 0, sigma = 0;
        BoxMeanSigma(LeadX(pads, i) - hx, LeadY(pads, i) - hy, LeadX(pads, i) + hx,
                     LeadY(pads, i) + hy, &mean, &sigma);
        low = std::min(low, mean);
    }
    measureImage = previous;
    char text[32];
    const bool fails = low < t;
    std::snprintf(text, sizeof text, fails ? "low: %d" : "%d", low);
    Show(text, box[0], box[1] + 20, 4);
    return fails ? 1 : 0;
}

// Tests a small box beyond the outer end of each lead; a single failing box fails the component.
// The boxes stay in toeBoxes for CheckPadBlob, so they are set even when the verdict is ignored.
int CTransistorInspector::CheckToes(int t)
{
    display_set_colour(2);
    // The box takes its size from the lead offsets, with 2 pixels standing in for a zero so that
    // it is never empty.
    const int e = type.leadOfsX != 0 ? std::abs(type.leadOfsX) : 2;
    const int f = type.leadOfsY != 0 ? std::abs(type.leadOfsY) : 2;
    const int d = static_cast<int>(microns_to_pixels_x(type.leadPitch));
    const LeadSet& L = leads;
    const int x1 = LeadX(L, 0), x2 = LeadX(L, 1), x3 = LeadX(L, 2);
    const int y1 = LeadY(L, 0), y2 = LeadY(L, 1), y3 = LeadY(L, 2);
    // toeBoxes holds upper left corners in the layout of a LeadSet, so LeadX and LeadY work on it.
    // Toward smaller coordinates the box size is subtracted as well, to keep the gap d on both
    // sides. At 0 degrees with d = 10 and f = 4, a pair lead at y = 95 gets rows 105 to 109 and
    // lead 3 at y = 65 gets 51 to 55.
    switch (orientation)
    {
    case 0:
        toeBoxes = {x1 - e / 2, x2 - e / 2, y1 + d, y2 + d, x3 - e / 2, y3 - d - f};
        break;
    case 90:
        toeBoxes = {x1 + d, x2 + d, y1 - f / 2, y2 - f / 2, x3 - d - e, y3 - f / 2};
        break;
    case 180:
        toeBoxes = {x1 - e / 2, x2 - e / 2, y1 - d - f, y2 - d - f, x3 - e / 2, y3 + d};
        break;
    case 270:
        toeBoxes = {x1 - d - e, x2 - d - e, y1 - f / 2, y2 - f / 2, x3 + d, y3 - f / 2};
        break;
    default:
        return 0;
    }
    const bool quiet = type.proc[2] == kToeQuiet;
    const bool byMean = (type.proc[2] & kToeMeanBit) != 0;
    std::array<bool, 3> failed{};
    for (int i = 0; i < 3; ++i)
    {
        const int tx = LeadX(toeBoxes, i), ty = LeadY(toeBoxes, i);
        if (transistor_drawing())
        {
            display_set_colour(4);
            display_box(tx, ty, tx + e, ty + f);
        }
        int value = 0;
        // The comparisons run in opposite directions because both look for a dark toe: a mean
        // fails above the limit, a count of dark pixels fails below it. With a limit of 10, nine
        // pixels under kToeDarkLevel in gram fail and ten pass.
        if (byMean)
        {
            value = box_mean(tx, ty, tx + e - 1, ty + f - 1, measureImage);
            failed[static_cast<std::size_t>(i)] = value > t;
        }
        else
        {
            value = transistor_count_pixels(gram, tx, ty, tx + e, ty + f,
                                            [](int p) { return p < kToeDarkLevel; });
            failed[static_cast<std::size_t>(i)] = value < t;
        }
        if (!quiet)
        {
            char text[16];
            std::snprintf(text, sizeof text, "%d", value);
            Show(text, tx, ty - f - 10, 5);
        }
    }
    if (std::none_of(failed.begin(), failed.end(), [](bool b) { return b; }))
        return 0;
    if (transistor_drawing() && !quiet)
    {
        display_set_colour(5);
        for (int i = 0; i < 3; ++i)
            if (failed[static_cast<std::size_t>(i)])
                display_box(LeadX(toeBoxes, i), LeadY(toeBoxes, i), LeadX(toeBoxes, i) + e,
                            LeadY(toeBoxes, i) + f);
    }
    return 1;
}

// Does not stop at the first hit, so FindBallsInPad runs on each pad.
int CTransistorInspector::CheckBalls(int t)
{
    const int hx = type.padLenX / 2, hy = type.padLenY / 2;
    int found = 0;
    for (int i = 0; i < 3; ++i)
        if (FindBallsInPad(LeadX(pads, i) - hx, LeadY(pads, i) - hy, LeadX(pads, i) + hx,
                           LeadY(pads, i) + hy, t) != 0)
            found = 1;
    return found;
}

void CTransistorInspector::CheckPadBlobs(int t)
{
    // Each pad with the toe box of the lead on its own side (the pads of
    // leads 1 and 2 change places at 180 degrees).
    for (int p = 0; p < 3; ++p)
    {
        int toe = 2;
        if (p < 2)
        {
            // Sum of the x and y distances; a tie goes to lead 1. Pad 3 needs no search, as its
            // toe box is the third one.
            const auto distance = [&](int lead)
            {
                return std::abs(LeadX(pads, p) - LeadX(leads, lead)) +
                       std::abs(LeadY(pads, p) - LeadY(leads, lead));
            };
            toe = distance(0) <= distance(1) ? 0 : 1;
        }
        CheckPadBlob(LeadX(pads, p), LeadY(pads, p), toe, t);
    }
}

// Compares the pad's pixels across the three planes and, if the vram-only bright ones prevail,
// weighs the rest against the dark pixels of the toe box. A failure goes straight into the joint
// result, so CheckPadBlobs can ignore the return value.
int CTransistorInspector::CheckPadBlob(int px, int py, int toe, int t)
{
    if (vram == nullptr)
        return 0;
    const int hx = type.padLenX / 2, hy = type.padLenY / 2;
    // The planes are indexed directly below, so the pad is clipped to the picture first; a pad
    // wholly outside gives no pixels, and 0 is returned.
    const int x1 = std::max(px - hx, 0), y1 = std::max(py - hy, 0);
    const int x2 = std::min(px + hx, XS), y2 = std::min(py + hy, YS);
    int n = 0, m = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
        {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(XS) +
                                   static_cast<std::size_t>(x);
            const bool grey = vram[at] > t;
            const bool second = vram2 != nullptr && vram2[at] > t;
            const bool third = vram3 != nullptr && vram3[at] > t;
            // n counts pixels bright in vram alone, m those dark in vram but bright in another
            // plane. A missing plane counts as dark.
            if (grey && !third && !second)
                ++n;
            if (!grey && (second || (third_image_present != 0 && third)))
                ++m;
        }
    if (m >= n)
        return 0;
    const int tx = LeadX(toeBoxes, toe), ty = LeadY(toeBoxes, toe);
    // Besides counting, this blackens the dark pixels in gram, whether or not overlays are drawn.
    const int count = transistor_mark_dark_pixels(tx, ty, tx + std::abs(type.leadOfsX),
                                                  ty + std::abs(type.leadOfsY), t);
    if (transistor_drawing())
    {
        display_set_colour(1);
        display_ellipse(px, py, (2 * hx) / 4, (2 * hx) / 4);
    }
    // The halving drops the fraction: m = 21 gives 10, so 11 dark toe pixels fail the joint and 10
    // do not.
    if (m / 2 < count)
    {
        R()[kResultSolderJoint] = kJointToeOrBlob;
        return 1;
    }
    return 0;
}

// Turns a centre and size into corners. Each half drops its fraction, so a width of 9 spans 8
// pixels.
int CTransistorInspector::ShownBridgeCheck(int cx, int cy, int w, int h)
{
    return soic_bridge_check(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, type.filter[3],
                             display, -1, 1);
}

// Builds the gaps to check from the pad places, so it must run before LocateByBrightSpots shifts
// the pads.
void CTransistorInspector::CheckBridges()
{
    const int mode = type.filter[2];
    // For any other mode the bridging result keeps its earlier value.
    if (mode != 1 && mode != 5 && mode != 6)
        return;
    const int W = type.padSpan, P = type.padPitch;
    const bool across = transistor_orientation_across(orientation);
    const LeadSet& Q = pads;
    const int mx = (LeadX(Q, 0) + LeadX(Q, 1)) / 2, my = (LeadY(Q, 0) + LeadY(Q, 1)) / 2;
    const int q1x = LeadX(Q, 0), q2x = LeadX(Q, 1), q3x = LeadX(Q, 2);
    const int q1y = LeadY(Q, 0), q2y = LeadY(Q, 1), q3y = LeadY(Q, 2);
    struct BridgeBox
    {
        int cx, cy, w, h;
    };
    std::vector<BridgeBox> boxes;
    // Modes 1 and 5 check one box midway between the pads of the pair; mode 6 checks two
    // half-length boxes there instead, each midway between a pair pad and pad 3 along the row.
    if (mode == 1 || mode == 5)
        boxes.push_back(across ? BridgeBox{mx, my, P, W} : BridgeBox{mx, my, W, P});
    else if (across)
        boxes.insert(boxes.end(),
                     {{mx, (q1y + q3y) / 2, P, W / 2}, {mx, (q2y + q3y) / 2, P, W / 2}});
    else
        boxes.insert(boxes.end(),
                     {{(q1x + q3x) / 2, q1y, W / 2, P}, {(q2x + q3x) / 2, my, W / 2, P}});
    // Adds the places on either side of pad 3. With the pair at x = 70 and 130, pad 3 at (100, 50)
    // and W = 40, the boxes are centred at (85, 50) and (115, 50), each 20 long.
    if (mode == 5 || mode == 6)
    {
        if (across)
            boxes.insert(boxes.end(),
                         {{q3x, (q1y + q3y) / 2, P, W / 2}, {q3x, (q2y + q3y) / 2, P, W / 2}});
        else
            boxes.insert(boxes.end(),
                         {{(q1x + q3x) / 2, q3y, W / 2, P}, {(q2x + q3x) / 2, q3y, W / 2, P}});
    }
    // Any bridged box fails the component, whichever box comes last.
    int bridged = 0;
    for (const BridgeBox& b : boxes)
        bridged = std::max(bridged, ShownBridgeCheck(b.cx, b.cy, b.w, b.h));
    R()[kResultBridging] = bridged;
}

// Replaces the leads by the bright-spot centroids found around the shifted pads. The shift is made
// in place, so a second call would move the pads again.
void CTransistorInspector::LocateByBrightSpots()
{
    const int PX = type.padLenX, PY = type.padLenY;
    // Half a pad toward the body: pads 1 and 2 one way, pad 3 the other.
    int dx = 0, dy = 0;
    switch (orientation)
    {
    case 0:
        dy = -PY / 2;
        break;
    case 90:
        dx = -PX / 2;
        break;
    case 180:
        dy = PY / 2;
        break;
    case 270:
        dx = PX / 2;
        break;
    default:
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        // Lead 3 lies on the opposite side of the body, so its pad moves the other way. At 0
        // degrees with PY = 15 the pair moves by -7 in y and pad 3 by +7.
        const int sign = i < 2 ? 1 : -1;
        LeadX(pads, i) += sign * dx;
        LeadY(pads, i) += sign * dy;
    }
    // From here the box area of vram holds vram2's pixels until RestoreBoxArea is called.
    copy_box_to_buffer(vram2, vram, box[0] - 3, box[1] - 3, box[2] + 3, box[3] + 3);
    // Caps the level so that a high setting cannot exceed the ceiling: 240 becomes 224, 200 stays.
    const int threshold = std::min(type.brightLevel, kBrightSpotCeiling);
    for (int i = 0; i < 3; ++i)
    {
        int cx = 0, cy = 0;
        bright_spot_centroid(LeadX(pads, i) - PX / 2, LeadY(pads, i) - PY / 2,
                             LeadX(pads, i) + PX / 2, LeadY(pads, i) + PY / 2, threshold, &cx, &cy,
                             1, 0);
        // The centroid is in hundredths of a pixel: 9550 is kept as such in leads100 and becomes
        // 95 in leads.
        LeadX(leads100, i) = cx;
        LeadY(leads100, i) = cy;
        LeadX(leads, i) = cx / 100;
        LeadY(leads, i) = cy / 100;
    }
}

// Finds both ends of the body on one profile through the middle of the box and compares their
// distance with the expected span. Returns 1 when they lie more than a pixel too far apart, and 0
// otherwise, including when nothing could be measured.
int CTransistorInspector::MeasureBodyEdges()
{
    const bool across = transistor_orientation_across(orientation);
    const int x1 = box[0], y1 = box[1], x2 = box[2], y2 = box[3];
    const int n = across ? y2 - y1 : x2 - x1;
    const int span = across ? std::abs(type.leadOfsY) : std::abs(type.leadOfsX);
    // The ruler reads the picture unchecked: a box reaching outside it is
    // not measured.
    if (n < 2 || static_cast<std::size_t>(2 * n) > workA.size() || vram == nullptr || x1 < 0 ||
        y1 < 0 || x2 >= XS || y2 >= YS)
        return 0;
    std::vector<int> profile(static_cast<std::size_t>(n), 0);
    if (across)
        get_v_ruler(x1 + (x2 - x1) / 2, y1, n, profile.data(), 1, 1, 1);
    else
        get_h_ruler(x1, y1 + (y2 - y1) / 2, n, profile.data(), 1, 1, 1);
    // Searching the reversed profile finds the far edge with the same routine, counted from the
    // far end of the box.
    std::vector<int> reversed(profile.rbegin(), profile.rend());
    const int s1 = tpfmsp(profile.data(), workA.data(), n, span, 4);
    const int s2 = tpfmsp(reversed.data(), workA.data(), n, span, 4);
    // Both edges become absolute places in hundredths. A box from 100 to 150 with s1 = 350 and s2
    // = 450 gives 10350 and 14550, so D = 4200.
    bodyEdge1 = 100 * (across ? y1 : x1) + s1;
    bodyEdge2 = 100 * (across ? y2 : x2) - s2;
    const int L = 100 * span;
    const int D = bodyEdge2 - bodyEdge1;
    int result = 0;
    // For a span of 40, L is 4000: a D of 4200 is 200 too long and gives 1, while 4080 is within a
    // pixel and sets edgesValid. A D of 4000 or less does neither.
    if (D > L)
    {
        if (D - L >= 101)
            result = 1;
        else
            edgesValid = 1;
    }
    if (transistor_drawing())
    {
        display_set_colour(2);
        if (across)
            display_box(x1 + std::abs(type.leadOfsX), bodyEdge1 / 100, x2 - std::abs(type.leadOfsX),
                        bodyEdge2 / 100);
        else
            display_box(bodyEdge1 / 100, y1 + std::abs(type.leadOfsY), bodyEdge2 / 100,
                        y2 - std::abs(type.leadOfsY));
    }
    return result;
}
