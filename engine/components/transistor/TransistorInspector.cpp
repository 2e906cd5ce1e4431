/*
 * Measures one three-lead transistor per call and writes presence, offsets, skew and position into
 * the component's results. The entry function at the end shifts the box and picks a method from
 * Proc4 and the application. An inspector built for that call starts from nominal lead and pad
 * places, lets the searches move them, then scores them and turns them into offsets. Lead places
 * are kept in pixels and in hundredths of a pixel, and offsets taken from the leads use the
 * hundredths. The picture around the box is saved first and put back at the end, because steps in
 * between may overwrite it.
 */
#include "engine/components/transistor/TransistorInspector.h"

#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/pads/PadClassification.h"
#include "engine/components/transistor/Algtr.h"
#include "engine/components/transistor/PinPadFeatures.h"
#include "engine/components/transistor/TransistorLog.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/views/ColourViews.h"
#include "engine/inspection/legacy/algorithms/BoxImageOps.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/algorithms/EndBox.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/lighting/legacy/LightModes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

// Pixels kept on each side of the box. LocateByBrightSpots overwrites vram up to 3 pixels beyond
// the box, so a smaller margin would leave part of that change behind after the restore.
constexpr int kSaveMargin = 3;
constexpr int kPadClassBit = 0x40;
// The Filter names count from 0 and the Proc names from 1: Filter1 is filter[1], but Proc2 is
// proc[1].
constexpr int kEdgeOffsetsBit = 0x01;  // Filter1
constexpr int kBrightSpotsBit = 0x02;  // Filter1
constexpr int kCommonRefineBit = 0x08; // Proc2

// Compares the whole value and not a bit, so a body mode that also carries kPadClassBit, such as
// 0x44, is not a pin and pad mode.
bool PinPadMode(int bodyMode)
{
    return bodyMode == 4 || bodyMode == 5;
}

} // namespace

bool transistor_orientation_across(int orientation)
{
    return orientation == 90 || orientation == 270;
}

// Accepts only normalised angles: 360 or -90 would be refused, so SetGeometry has to bring the
// angle into 0 to 359 first.
bool transistor_orientation_handled(int orientation)
{
    return orientation == 0 || orientation == 90 || orientation == 180 || orientation == 270;
}

CTransistorInspector::CTransistorInspector(const std::array<int, 4>& shiftedBox, int angle,
                                           int displayFlag, AlgResults& componentResults,
                                           const TransistorType& t)
    : type(t), box(shiftedBox), placementAngle(angle), display(displayFlag),
      results(&componentResults)
{
    // A box given the wrong way round counts as empty here, so a negative extent cannot shrink the
    // arrays.
    const int w = std::max(box[2] - box[0], 0);
    const int h = std::max(box[3] - box[1], 0);
    // Room for every profile the searches take: the box's extent, the
    // leads and pads on either side, three profiles side by side, and the
    // window search's two arrays.
    // The type's lengths come from the library: held to the picture's size
    // so that a wild value cannot ask for a huge array (the searches refuse
    // profiles that do not fit).
    const long long lengths = static_cast<long long>(std::abs(t.leadLenX)) + std::abs(t.leadLenY) +
                              std::abs(t.padLenX) + std::abs(t.padLenY);
    const long long limit = 4LL * (std::max(XS, 0) + std::max(YS, 0)) + 64;
    // With a 40 x 60 box and type lengths adding up to 52 the extent is 60 + 104 = 164, well under
    // the limit of 4544 for a 640 x 480 picture, and each array gets 8 * 164 = 1312 entries. The
    // floor of 16 leaves a tiny part at least 128.
    const long long extent = std::min(std::max(w, h) + 2 * lengths, limit);
    const auto size = static_cast<std::size_t>(8 * std::max(extent, 16LL));
    workA.assign(size, 0);
    workB.assign(size, 0);
    SetGeometry();
}

bool CTransistorInspector::Drawing() const
{
    return transistor_drawing();
}

bool transistor_drawing()
{
    return get_fast_flag() < 1;
}

// Derives size, centre and orientation from the box, the side flags and the placement angle. The
// first flag set, tested in the order north, east, south, west, adds 0, 90, 180 or 270 degrees;
// with none set nothing is added.
void CTransistorInspector::SetGeometry()
{
    width = box[2] - box[0];
    height = box[3] - box[1];
    centreX = (box[0] + box[2]) / 2;
    centreY = (box[1] + box[3]) / 2;
    int add = 0;
    if (type.sideNorth != 1)
        add = type.sideEast == 1 ? 90 : type.sideSouth == 1 ? 180 : type.sideWest == 1 ? 270 : 0;
    // The remainder of a negative angle is negative in C++, so 360 is added and the remainder
    // taken again: -90 becomes 270, and 270 + 180 = 450 becomes 90.
    orientation = ((placementAngle + add) % 360 + 360) % 360;
}

// Puts the lead centres half a body length from the box centre; at 0 degrees the pair has the
// larger y. With centre (100, 80) and a 40 x 30 body the leads stand at (80, 95), (120, 95) and
// (100, 65). An orientation that is not a right angle leaves both lead sets as they were.
void CTransistorInspector::SetNominalLeads()
{
    const int bx = type.BX() / 2;
    const int by = type.BY() / 2;
    const int cx = centreX;
    const int cy = centreY;
    switch (orientation)
    {
    case 0:
        leads = {cx - bx, cx + bx, cy + by, cy + by, cx, cy - by};
        break;
    case 90:
        leads = {cx + bx, cx + bx, cy - by, cy + by, cx - bx, cy};
        break;
    case 180:
        leads = {cx - bx, cx + bx, cy - by, cy - by, cx, cy + by};
        break;
    case 270:
        leads = {cx - bx, cx - bx, cy - by, cy + by, cx + bx, cy};
        break;
    default:
        return;
    }
    // The hundredths must follow the nominal places, because StoreOffsetsAndSkew reads leads100
    // and not leads.
    for (std::size_t i = 0; i < leads.size(); ++i)
        leads100[i] = 100 * leads[i];
}

// Works like SetNominalLeads with each pad a further half pad offset outward: half a body of 20
// and a padOfsX of 10 put the pair 25 pixels either side of the centre at 0 degrees.
void CTransistorInspector::SetNominalPads()
{
    const int bx = type.BX() / 2;
    const int by = type.BY() / 2;
    const int px = type.padOfsX / 2;
    const int py = type.padOfsY / 2;
    const int cx = centreX;
    const int cy = centreY;
    switch (orientation)
    {
    case 0:
        pads = {cx - bx - px, cx + bx + px, cy + by + py, cy + by + py, cx, cy - by - py};
        break;
    case 90:
        pads = {cx + bx + px, cx + bx + px, cy - by - py, cy + by + py, cx - bx - px, cy};
        break;
    case 180:
        // Pads 1 and 2 in the opposite order to leads 1 and 2.
        pads = {cx + bx + px, cx - bx - px, cy - by - py, cy - by - py, cx, cy + by + py};
        break;
    case 270:
        pads = {cx - bx - px, cx - bx - px, cy - by - py, cy + by + py, cx + bx + px, cy};
        break;
    default:
        break;
    }
}

// Clears the whole run of results from the first end offset to the skew, so the numbering of these
// constants must keep that run together.
void CTransistorInspector::ClearOffsets()
{
    for (int i = kResultEndOffset1; i <= kResultSkew; ++i)
        R()[static_cast<std::size_t>(i)] = 0;
}

// Turns the located leads, or the body edges when Filter1 asks for them, into offsets, a position
// and a skew. Either leads100 or bodyEdge1 and bodyEdge2 must be filled beforehand.
void CTransistorInspector::StoreOffsetsAndSkew(int fromEdges)
{
    int rx1 = 0, ry1 = 0, rx2 = 0, ry2 = 0;
    get_dsp_reg_for_row(&rx1, &ry1, &rx2, &ry2);
    // Half the extent in hundredths of a pixel: 41 pixels give 2050, so an odd size loses nothing.
    rowHalfX = 50 * (rx2 - rx1);
    rowHalfY = 50 * (ry2 - ry1);
    const bool across = transistor_orientation_across(orientation);
    const bool fromBodyEdges = (type.filter[1] & kEdgeOffsetsBit) != 0;
    AlgResults& r = R();
    const int x1 = box[0], y1 = box[1], x2 = box[2], y2 = box[3];
    if (fromBodyEdges)
    {
        // A nonzero edge result means the edges lie too far apart for the body span, so the
        // earlier results stay untouched.
        if (fromEdges != 0)
            return;
        r[kResultEndOffset1] = bodyEdge1 - 100 * (across ? y1 : x1);
        r[kResultEndOffset2] = 100 * (across ? y2 : x2) - bodyEdge2;
        r[kResultAcrossOffset] = std::abs(type.leadOfsY);
    }
    else
    {
        // Each offset is the nominal centre minus the measured place, so a lead at a smaller
        // coordinate gives a positive value. The first end offset comes from lead 3, the second
        // from the mean of the pair. With x1 = 100, rowHalfX = 2000 and lead 3 at 11950 it is
        // 10000 + 2000 - 11950 = 50, half a pixel.
        const LeadSet& l = leads100;
        if (across)
        {
            r[kResultEndOffset1] = 100 * y1 + rowHalfY - LeadY(l, 2);
            r[kResultEndOffset2] = 100 * y1 + rowHalfY - (LeadY(l, 0) + LeadY(l, 1)) / 2;
            r[kResultAcrossOffset] =
                100 * x1 + rowHalfX - (LeadX(l, 2) + (LeadX(l, 0) + LeadX(l, 1)) / 2) / 2;
        }
        else
        {
            r[kResultEndOffset1] = 100 * x1 + rowHalfX - LeadX(l, 2);
            r[kResultEndOffset2] = 100 * x1 + rowHalfX - (LeadX(l, 0) + LeadX(l, 1)) / 2;
            r[kResultAcrossOffset] =
                100 * y1 + rowHalfY - (LeadY(l, 2) + (LeadY(l, 0) + LeadY(l, 1)) / 2) / 2;
        }
    }
    // The box position on each axis comes from the offsets measured along
    // that axis: at 90 and 270 degrees the end offsets run along y.
    const int mean12 = (r[kResultEndOffset1] + r[kResultEndOffset2]) / 2;
    if (across)
    {
        set_result_y_position(100 * centreY - mean12);
        set_result_x_position(100 * centreX - r[kResultAcrossOffset]);
    }
    else
    {
        set_result_x_position(100 * centreX - mean12);
        set_result_y_position(100 * centreY - r[kResultAcrossOffset]);
    }
    const int base = fromBodyEdges && !across ? std::abs(type.leadOfsX) : std::abs(type.leadOfsY);
    edge_angle_degrees(r, base, across ? 0 : 1);
    if (fromBodyEdges)
    {
        const int skew = r[kResultSkew];
        const bool tooSkewed = across ? skew > type.skewLimit : std::abs(skew) > type.skewLimit;
        if (edgesValid == 1 && tooSkewed)
            r[kResultSkew] = 0;
        return;
    }
    // The exchange comes after the position and the angle call, so both still work on the values
    // before it. End offsets 40 and 60 with an across offset of 30 become an across offset of 50
    // and two end offsets of 15.
    if (application == kApplicationGeneral && (type.sideEast == 1 || type.sideWest == 1))
    {
        const int t = r[kResultAcrossOffset];
        r[kResultAcrossOffset] = (r[kResultEndOffset1] + r[kResultEndOffset2]) / 2;
        r[kResultEndOffset1] = r[kResultEndOffset2] = t / 2;
    }
}

void CTransistorInspector::DrawLeads() const
{
    if (!Drawing())
        return;
    const int hx = type.leadLenX / 2;
    const int hy = type.leadLenY / 2;
    display_set_colour(6);
    for (int i = 0; i < 3; ++i)
        display_box(LeadX(leads, i) - hx, LeadY(leads, i) - hy, LeadX(leads, i) + hx,
                    LeadY(leads, i) + hy);
}

void CTransistorInspector::DrawPads() const
{
    if (!Drawing())
        return;
    const int hx = type.padLenX / 2;
    const int hy = type.padLenY / 2;
    display_set_colour(2);
    for (int i = 0; i < 3; ++i)
        display_box(LeadX(pads, i) - hx, LeadY(pads, i) - hy, LeadX(pads, i) + hx,
                    LeadY(pads, i) + hy);
}

// The edges facing the leads lie one lead length from the lead centres, the other two half a lead
// beyond the pair. Leads at (80, 95), (120, 95) and (100, 65), each 10 x 12, give (75, 77) to
// (125, 83). Leads close together can turn the box over, so a caller that measures must sort the
// corners. On false, out is untouched.
bool transistor_body_box(const LeadSet& l, int lX, int lY, int orientation, std::array<int, 4>& out)
{
    switch (orientation)
    {
    case 0:
        out = {LeadX(l, 0) - lX / 2, LeadY(l, 2) + lY, LeadX(l, 1) + lX / 2,
               (LeadY(l, 0) + LeadY(l, 1)) / 2 - lY};
        return true;
    case 90:
        out = {LeadX(l, 2) + lX, LeadY(l, 0) - lY / 2, (LeadX(l, 0) + LeadX(l, 1)) / 2 - lX,
               LeadY(l, 1) + lY / 2};
        return true;
    case 180:
        out = {LeadX(l, 0) - lX / 2, (LeadY(l, 0) + LeadY(l, 1)) / 2 + lY, LeadX(l, 1) + lX / 2,
               LeadY(l, 2) - lY};
        return true;
    case 270:
        out = {(LeadX(l, 0) + LeadX(l, 1)) / 2 + lX, LeadY(l, 0) - lY / 2, LeadX(l, 2) - lX,
               LeadY(l, 1) + lY / 2};
        return true;
    default:
        return false;
    }
}

void CTransistorInspector::DrawBodyOutline() const
{
    if (!Drawing())
        return;
    // With body-edge offsets a line of the expected edge distance is drawn in place of the box
    // between the leads.
    if ((type.filter[1] & kEdgeOffsetsBit) != 0)
    {
        display_set_colour(3);
        if (transistor_orientation_across(orientation))
        {
            const int x = centreX + type.bodyOfsX;
            const int y = centreY - std::abs(type.leadOfsY) / 2;
            display_line(x, y, x, y + std::abs(type.leadOfsY));
        }
        else
        {
            const int x = centreX + type.bodyOfsX - std::abs(type.leadOfsX) / 2;
            display_line(x, centreY, x + std::abs(type.leadOfsX), centreY);
        }
        display_set_colour(2);
        return;
    }
    std::array<int, 4> b{};
    if (!transistor_body_box(leads, type.leadLenX, type.leadLenY, orientation, b))
        return;
    display_set_colour(2);
    display_box(b[0], b[1], b[2], b[3]);
}

void CTransistorInspector::SaveBoxArea()
{
    savedArea.Save(vram, box[0] - kSaveMargin, box[1] - kSaveMargin, box[2] + kSaveMargin,
                   box[3] + kSaveMargin);
}

// The saved pixels survive a restore, so it can be repeated: CheckJoints restores once and its
// callers again at their end.
void CTransistorInspector::RestoreBoxArea()
{
    savedArea.Restore(vram);
}

// Returns false without touching the results unless the body mode is 4 or 5, so InspectLeads can
// fall back to a score. For relative places the box corner is subtracted: (80, 95) in a box
// starting at (70, 60) is passed as (10, 35).
bool CTransistorInspector::PinPadPresence(const LeadSet& s, bool relative)
{
    if (!PinPadMode(type.bodyMode))
        return false;
    const int ox = relative ? box[0] : 0;
    const int oy = relative ? box[1] : 0;
    const auto at = [&](int i) { return PinPoint{LeadX(s, i) - ox, LeadY(s, i) - oy}; };
    transistor_pin_pad_features(0, 0, orientation, box[0], box[1], box[2], box[3], at(0), at(1),
                                at(2), R(),
                                relative ? PinPadVariant::SinglePlane : PinPadVariant::TwoPlanes);
    return true;
}

// Stores the offsets when the pads are brighter than Filter0, or when Filter1 equals 1 and the
// edge result is not 1; otherwise clears them. The brightness limit is strict: a mean of 120 does
// not pass a Filter0 of 120.
void CTransistorInspector::DecideOffsets(int padMean, int edgesResult)
{
    const int filter0 = type.filter[0];
    if (Drawing())
    {
        char text[32];
        std::snprintf(text, sizeof text, "%d  %d ", filter0, padMean);
        dsp_str(text, box[2], box[3]);
    }
    kTransistorLog.Line("transistor", "  overall mean %3d  limit %d ", padMean, filter0);
    if (filter0 < padMean || (edgesResult != 1 && type.filter[1] == 1))
        StoreOffsetsAndSkew(edgesResult);
    else
    {
        ClearOffsets();
        // The presence value itself then shows that the offsets were cleared.
        if (R()[kResultPresence] == 200)
            R()[kResultPresence] = 201;
    }
}

// Each step reads the leads the step before left: nominal places, LocateByEdges, refinement along,
// then across. The pad mean is taken before all of them, at the nominal pads.
int CTransistorInspector::InspectLeads()
{
    SaveBoxArea();
    const bool joints = application == kApplicationPost || application == kApplicationWave;
    int padMean = 0;
    if (joints)
    {
        SetNominalPads();
        DrawPads();
        padMean = PadMean();
    }
    measureImage = vram;
    SetNominalLeads();
    LocateByEdges();
    const bool common = (type.proc[1] & kCommonRefineBit) != 0;
    RefineLeadsAlong(1, common, leads, leads, type.leadLenX, type.leadLenY, vram, false);
    RefineLeadsAcross(1, common, leads, leads, type.leadLenX, type.leadLenY, vram, false);
    // SetNominalPads has not run for this application, so without this copy DrawPads and
    // LocateByBrightSpots would work on pads that are all zero.
    if (application == kApplicationGeneral)
        pads = leads;
    if ((type.bodyMode & kPadClassBit) != 0)
        R()[kResultPresence] = PadClassPresence();
    else if (!PinPadPresence(leads, true))
        R()[kResultPresence] = joints ? FrameContrastScore(leads) : PresenceScore(leads);
    // Before reflow the located leads are the measurement: their offsets
    // and skew are written as the other placement methods write them.
    if (application == kApplicationGeneral)
        StoreOffsetsAndSkew(0);
    if (joints)
    {
        CheckJoints();
        PinPadPresence(pads, false);
        int edges = 0;
        if ((type.filter[1] & kEdgeOffsetsBit) != 0)
        {
            smooth_colour_rows_into_vram(box[0], box[1], box[2], box[3]);
            edges = MeasureBodyEdges();
        }
        DecideOffsets(padMean, edges);
        if (type.filter[2] > 0)
            CheckBridges();
    }
    DrawPads();
    // Shifts the pads, so it has to follow DrawPads and CheckBridges.
    if ((type.filter[1] & kBrightSpotsBit) != 0)
        LocateByBrightSpots();
    if (Drawing())
    {
        DrawLeads();
        DrawBodyOutline();
    }
    RestoreBoxArea();
    return 0;
}

int inspect_transistor(int x1, int y1, int x2, int y2, int display, int angle, AlgResults& results)
{
    const TransistorType t = current_transistor_type();
    x1 += t.bodyOfsX;
    x2 += t.bodyOfsX;
    y1 += t.bodyOfsY;
    y2 += t.bodyOfsY;
    if (x1 > x2 || y1 > y2)
    {
        kTransistorLog.Line("inspect_transistor", "Transistor body offsets too large");
        return 1;
    }
    if (get_fast_flag() < 1)
    {
        display_set_colour(2);
        display_box(x1, y1, x2, y2);
    }
    const int application = get_current_application();
    // This comes before the size check, so a type with zero lengths still reaches algtr.
    if (t.proc[3] == 0 && application == kApplicationGeneral)
    {
        algtr(x1, y1, x2, y2, display, angle, results);
        return 1;
    }
    // BX() and BY() drop the fraction, so a body length of 0.8 pixels counts as 0 and is refused.
    if (t.BX() == 0 || t.BY() == 0 || t.leadLenX == 0 || t.leadLenY == 0)
    {
        kTransistorLog.Line("inspect_transistor", " Transistor: size doesn't fit the picture");
        return 0;
    }
    CTransistorInspector inspector({x1, y1, x2, y2}, angle, display, results, t);
    // Must be set before a method runs: the constructor leaves it at 0, and the methods choose
    // between lead and joint handling by it.
    inspector.application = application;
    if (!transistor_orientation_handled(inspector.orientation))
    {
        // No nominal places exist for a part between the right angles:
        // nothing is measured and the results stay as they were.
        kTransistorLog.Line("inspect_transistor",
                            "Transistor: orientation %d not inspected (not a right angle)",
                            inspector.orientation);
        return 1;
    }
    // The same number selects different methods: InspectLeads is 2 in the general application but
    // 1 after soldering. In the general application 0 has already gone to algtr, so the template
    // scan takes whatever is neither 1 nor 2. An application that is none of the three measures
    // nothing and still returns 1.
    const int method = t.proc[3];
    if (application == kApplicationGeneral)
    {
        if (method == 2)
            inspector.InspectLeads();
        else if (method == 1)
            inspector.LocateInQuadrants();
        else
            inspector.LocateByTemplateScan();
    }
    else if (application == kApplicationPost || application == kApplicationWave)
    {
        if (method == 1)
            inspector.InspectLeads();
        else
            inspector.InspectJoints();
    }
    return 1;
}
