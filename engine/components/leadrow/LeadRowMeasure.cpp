/*
 * Measures a row of leads: where each lead sits along the row, where its end lies across it, and
 * how strongly it stands out. A comb of evenly pitched teeth is placed on a profile along the row,
 * each tooth climbs to its own peak, and a cross profile there gives the lead end. One body serves
 * horizontal and vertical rows by working in along and across axes. Settings and edge flags come
 * from the shared lead-row state, which must be filled first, and lead positions are written back
 * to it.
 */
#include "engine/components/leadrow/LeadRowMeasure.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/components/leadrow/LeadComb.h"
#include "engine/components/leadrow/LeadRowSweep.h"
#include "engine/components/leadrow/edges/EdgeLineFit.h"
#include "engine/components/leadrow/edges/LeadEdgeFinder.h"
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
    // Box limits in image pixels; for a vertical row a is y and b is x.
    int a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    int along() const { return a2 - a1; }
    int across() const { return b2 - b1; }
    // Whole-pixel midpoints; the offsets in the output are measured from these.
    int ca() const { return (a1 + a2) / 2; }
    int cb() const { return (b1 + b2) / 2; }
};

// A row fewer pixels across has no lead ends to find.
constexpr int kMinimumAcross = 5;

// Zero stays zero, which the callers read as not set. Other lengths become odd so that a window
// has a middle pixel: 8 becomes 9, 9 stays, and a length below one pixel becomes 1 rather than
// looking unset.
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
    // The two rulers take x before y, so the along and across arguments change places for a
    // vertical row.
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
    // Keeps both bounds inside the profile. The clamp of the tooth that follows needs low not to
    // exceed high.
    low = std::clamp(low, 0, n - 1);
    high = std::clamp(high, 0, n - 1);
    int p = std::clamp(tooth, low, high);
    const auto at = [&](int i) { return f[static_cast<std::size_t>(i)]; };
    // Moves only to a strictly higher sample, so it stops on a plateau and cannot go back and
    // forth. With samples 10, 20, 30, 25 and the tooth at 1 it ends at 2.
    for (;;)
    {
        if (p + 1 <= high && at(p + 1) > at(p))
            ++p;
        else if (p - 1 >= low && at(p - 1) > at(p))
            --p;
        else
            break;
    }
    // Ending on a bound means no peak of its own was found, and the slope may belong to the next
    // lead. The check also guarantees both neighbours that the three-point fit reads.
    if (p <= low || p >= high || p < 1 || p >= n - 1)
        return 100 * std::clamp(tooth, 0, n - 1);
    return 100 * p + peak_offset_3pt(at(p - 1), at(p), at(p + 1));
}

// Compares the mean grey of a window on the lead with one at the joint. The result is positive
// when the lead is the brighter. r is the full width of both windows along the row, centred on a.
int JointContrast(bool horizontal, int a, int e1, int e2, int r, bool up, int boxAcross,
                  JointWindows& windows)
{
    const LeadRowState& s = lead_row_state();
    const bool firstEdge = (s.edgeFlags & 1) != 0;
    // All three at zero means not set: sizes are derived from the box or from the distance between
    // the edges and handed back through windows. With bit 0 of the edge flags and a box of 80,
    // offset is -40, depth 20 and length 8; without it, edges 30 apart give 3, 15 and 6.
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
    // With e1 = 100, offset 3, depth 15 and length 6 the reference is 103 to 118 and the lead 94
    // to 100. An up row is mirrored about e1: 82 to 97 and 100 to 106.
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
    // Averages in a second lead window at the other edge, e2, so both ends of the lead surface
    // count equally.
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
    // Nothing was measured, so there is no mean to store, and the division below would fail.
    if (leads <= 0)
        return;
    // Divides before converting, so fractions of a pixel survive: a sum of 46 over 4 leads is 11.5
    // pixels, or 115 microns at 10 a pixel. The windows lie across the row, hence the y scale for
    // a horizontal row.
    const auto microns = [&](int pixelSum)
    {
        const double pixels = static_cast<double>(pixelSum) / leads;
        return static_cast<int>(
            std::lround(horizontal ? pixels_to_microns_y(pixels) : pixels_to_microns_x(pixels)));
    };
    set_cur_dev_joint_windows(microns(sums.depth), microns(sums.length), microns(sums.offset));
}

// The working state of one lead row's measurement: what MeasureLeadRow
// derives on its way from the row's box to the lead and end offsets, one step
// per method, in the order they run. Lives for one call.
class LeadRowMeasurement
{
public:
    LeadRowMeasurement(const LeadRowInput& in, LeadRowOutput& out, bool horizontal, bool checks);

    // Every step in order; 1 when the row is too small or names no leads,
    // else the leads measured + 1.
    int Run();

private:
    // False when there is nothing to measure.
    bool StartRow();
    void DrawRowBox() const;
    void LocatePadComb();
    void LocateLeadComb();
    void ClimbToLeads();
    void ReadJointWindows();
    void MeasureLeadEnds();
    // False when the lead lies outside the image: the row stops there.
    bool MeasureLeadEnd(int i);
    void JudgeStrength();
    void FitEnds();
    void LogVerticalRow() const;
    void SweepIfChecked();

    // Both refer to the caller's objects; the output must stay alive for the whole run.
    const LeadRowInput& in_;
    LeadRowOutput& out_;
    const bool horizontal_;
    const bool checks_;
    const RowAxes axes_;
    const LeadRowState& state_;
    const LeadRowSettings& settings_;

    int nj_ = 0;
    int w_ = 0, h_ = 0; // along and across the row
    std::vector<int> profile_, work_;
    // Tooth positions in whole pixels from the start of the comb, filled by locate_lead_comb.
    std::array<int, kMaxRowLeads> offsets_{};
    bool pads_ = false;
    // Start of the pad comb, in hundredths of a pixel like comb_; meaningful only when pads_ is
    // true.
    int padComb_ = 0;
    // Lead length in odd pixels along the row, used for smoothing and as the width of the cross
    // profiles.
    int window_ = 1;
    int comb_ = 0;
    std::vector<int> positions_; // x100 from a1
    int depth_ = 0, leadWindow_ = 0, jointOffset_ = 0;
    // Lead ends in image coordinates, in hundredths of a pixel, or kEdgeNotFound.
    std::vector<int> ends_;
    std::vector<int> cross_;
    // Sums over the measured leads, not means; StoreDerivedWindows divides them.
    JointWindows derived_;
    long long contrasts_ = 0;
    int measured_ = 0;
};

LeadRowMeasurement::LeadRowMeasurement(const LeadRowInput& in, LeadRowOutput& out, bool horizontal,
                                       bool checks)
    : in_(in), out_(out), horizontal_(horizontal),
      checks_(checks), axes_{horizontal, horizontal ? in.x1 : in.y1, horizontal ? in.x2 : in.y2,
                             horizontal ? in.y1 : in.x1, horizontal ? in.y2 : in.x2},
      state_(lead_row_state()), settings_(state_.settings)
{
}

// The order matters: LocatePadComb sizes the buffers that LocateLeadComb reuses, the climb needs
// the lead comb, and the sweep needs the finished strength and end offsets. A refused row returns
// 1, the same as a row whose first lead lies off the image.
int LeadRowMeasurement::Run()
{
    if (!StartRow())
        return 1;
    DrawRowBox();
    LocatePadComb();
    LocateLeadComb();
    ClimbToLeads();
    ReadJointWindows();
    MeasureLeadEnds();
    JudgeStrength();
    FitEnds();
    LogVerticalRow();
    SweepIfChecked();
    return measured_ + 1;
}

bool LeadRowMeasurement::StartRow()
{
    // Cleared before the size check, so a refused row does not keep the values of an earlier one.
    out_ = LeadRowOutput{};
    nj_ = in_.nj;
    if (nj_ > kMaxRowLeads)
    {
        // offsets_ is a fixed array, so the count is cut before the comb is located.
        log_printf("lead row of %d leads: the first %d are measured", nj_, kMaxRowLeads);
        nj_ = kMaxRowLeads;
    }
    w_ = axes_.along();
    h_ = axes_.across();
    // The lead-end edge finder reads at least kMinimumAcross samples of a
    // lead's cross profile.
    return !(nj_ < 1 || w_ < 4 || h_ < kMinimumAcross);
}

void LeadRowMeasurement::DrawRowBox() const
{
    if (get_fast_flag() != 0)
        return;
    display_set_colour(horizontal_ ? 2 : 3);
    display_box(in_.x1, in_.y1, in_.x2, in_.y2);
}

// Finds the comb of the pads so the leads can be placed against it. The buffers are sized before
// the early return because the lead comb needs them with or without pads.
void LeadRowMeasurement::LocatePadComb()
{
    profile_.assign(static_cast<std::size_t>(w_), 0);
    work_.assign(static_cast<std::size_t>(w_), 0);
    pads_ = in_.padLine != 0;
    if (!pads_)
        return;
    // A fifth of the box but at least three lines: 60 pixels across give 12, 10 give 3.
    const int lines = std::max(3, h_ / 5);
    if (horizontal_)
        get_h_ruler_clipped(axes_.a1, in_.padLine, w_, profile_.data(), 1, 1, lines);
    else
        get_v_ruler_clipped(in_.padLine, axes_.a1, w_, profile_.data(), 1, 1, lines);
    padComb_ = locate_lead_comb(
        profile_.data(), work_.data(), w_, std::max(OddPixels(in_.padLength, horizontal_), 1), nj_,
        in_.pitchX10, horizontal_, in_.dsp, in_.up ? 50 : 450, offsets_.data());
}

void LeadRowMeasurement::LocateLeadComb()
{
    // The profile is taken an eighth of the box off centre, towards larger coordinates for an up
    // row: 10 pixels for a box of 80, averaged over 26 lines two apart.
    const int bp = in_.up ? axes_.cb() + h_ / 8 : axes_.cb() - h_ / 8;
    RowProfile(axes_, bp, w_, profile_.data(), 2, std::max(h_ / 3, 1));
    // Done before the comb search and the climb, since the climb looks for maxima.
    if (state_.invertProfiles != 0)
        invert_profile(profile_.data(), w_);
    window_ = std::max(OddPixels(in_.leadLength, horizontal_), 1);
    // Overwrites the tooth offsets that the pad comb left; from here on they belong to the leads.
    comb_ = locate_lead_comb(profile_.data(), work_.data(), w_, window_, nj_, in_.pitchX10,
                             horizontal_, in_.dsp, in_.up ? 150 : 550, offsets_.data());
}

// Moves each tooth to its lead's own peak. Neighbouring teeth serve as bounds: a comb at 1550 with
// offsets 0, 20 and 40 puts teeth at 15, 35 and 55, and the middle one may climb only between 15
// and 55.
void LeadRowMeasurement::ClimbToLeads()
{
    std::vector<int> filtered(static_cast<std::size_t>(w_));
    box_filter(filtered.data(), profile_.data(), 0, w_, window_);
    positions_.assign(static_cast<std::size_t>(nj_), 0);
    long long sum = 0;
    for (int i = 0; i < nj_; ++i)
    {
        const int tooth = comb_ / 100 + offsets_[static_cast<std::size_t>(i)];
        const int low = i == 0 ? 1 : comb_ / 100 + offsets_[static_cast<std::size_t>(i - 1)];
        // The last lead has no right neighbour, so its bound stays half a window inside the
        // profile, away from the border of the filter.
        const int high = i == nj_ - 1 ? w_ - window_ / 2 - 1
                                      : comb_ / 100 + offsets_[static_cast<std::size_t>(i + 1)];
        positions_[static_cast<std::size_t>(i)] = ClimbToLead(filtered, tooth, low, high);
        lead_row_state().leadPositions[static_cast<std::size_t>(i)] =
            positions_[static_cast<std::size_t>(i)] / 100;
        sum += positions_[static_cast<std::size_t>(i)];
    }
    // With pads the row offset is the lead comb against the pad comb. Without them it is the mean
    // lead position against the box centre: a box from 100 to 200 and a mean of 5200 give 5200 +
    // 10000 - 15000 = 200, two pixels.
    out_.leadOffsets[0] =
        pads_ ? comb_ - padComb_ : static_cast<int>(sum / nj_) + 100 * axes_.a1 - 100 * axes_.ca();
}

// These windows lie across the row, so they use the other axis's scale. A post-reflow row with
// none of the three set is a training row, whose derived sizes are stored for the type.
void LeadRowMeasurement::ReadJointWindows()
{
    depth_ = OddPixels(in_.jointDepth, !horizontal_);
    leadWindow_ = OddPixels(in_.leadWindow, !horizontal_);
    jointOffset_ = OddPixels(in_.jointOffset, !horizontal_);
    out_.trained = in_.postReflow && depth_ == 0 && leadWindow_ == 0 && jointOffset_ == 0;
}

// Stops at the first lead outside the image, so measured_ counts an unbroken run from lead 0 and
// the later steps can loop up to it.
void LeadRowMeasurement::MeasureLeadEnds()
{
    ends_.assign(static_cast<std::size_t>(nj_), kEdgeNotFound);
    cross_.assign(static_cast<std::size_t>(h_), 0);
    for (int i = 0; i < nj_; ++i)
    {
        if (!MeasureLeadEnd(i))
            break;
        ++measured_;
    }
}

bool LeadRowMeasurement::MeasureLeadEnd(int i)
{
    const int a = axes_.a1 + positions_[static_cast<std::size_t>(i)] / 100;
    const int limit = horizontal_ ? XS : YS;
    // Keeps two pixels clear of the image border along the row.
    if (a < 2 || a >= limit - 2)
    {
        if (horizontal_)
            log_printf("Loc H Row: Error in X position (%d)", a);
        else
            log_printf("Ver line error: Y= %d", a);
        return false;
    }
    CrossProfile(axes_, a, h_, cross_.data(), window_);
    // Either setting inverts the profile once; both together do not cancel out.
    if (state_.invertProfiles != 0 || (state_.edgeFlags & 2) != 0)
        invert_profile(cross_.data(), h_);
    LeadEdgeSearch search;
    search.up = in_.up;
    search.mode = settings_.switches.edgeMode;
    search.edgeThreshold = settings_.edgeThreshold;
    search.edgeFlags = state_.edgeFlags;
    // Describes the direction of the cross profile, which is at right angles to the row.
    search.horizontal = !horizontal_;
    search.x = horizontal_ ? a : axes_.b1;
    search.y = horizontal_ ? axes_.b1 : a;
    search.jointDepth = depth_;
    search.jointOffset = jointOffset_;
    LeadEdgeResult edge;
    const int at = gme(cross_.data(), h_, search, edge);
    // The marker must stay unshifted, or FitEnds would take it for a real position.
    ends_[static_cast<std::size_t>(i)] = at == kEdgeNotFound ? kEdgeNotFound : at + 100 * axes_.b1;
    if (in_.postReflow)
    {
        // A fresh copy for each lead, so sizes derived from one lead do not carry over to the
        // next.
        JointWindows windows{depth_, leadWindow_, jointOffset_};
        // Four fifths of the lead window, 12 pixels for 15, so the grey windows stay inside the
        // lead's edges.
        const int r = 4 * window_ / 5;
        const int c = horizontal_
                          ? lead_joint_contrast_h(a, edge.e1, edge.e2, r, in_.up, h_, windows)
                          : lead_joint_contrast_v(a, edge.e1, edge.e2, r, in_.up, h_, windows);
        // A lead darker than its reference counts as 0 instead of cancelling a good one, but it
        // still counts in the mean.
        contrasts_ += std::max(c, 0);
        derived_.depth += windows.depth;
        derived_.length += windows.length;
        derived_.offset += windows.offset;
    }
    else
        contrasts_ += edge.contrast;
    if (!horizontal_ && get_fast_flag() == 0)
    {
        display_set_colour(3);
        display_line(axes_.b1, a, axes_.b2, a);
    }
    // Slot i + 1, because slot 0 holds the offset of the whole row.
    out_.leadOffsets[static_cast<std::size_t>(i + 1)] =
        positions_[static_cast<std::size_t>(i)] + 100 * axes_.a1 - 100 * axes_.ca();
    return true;
}

// Strength is the mean contrast of the measured leads, or 0 when there are none. After reflow,
// contrasts of 40, 0 and 50 give 30, and with a presence limit of 35 the row has no solder.
void LeadRowMeasurement::JudgeStrength()
{
    out_.leads = measured_;
    out_.strength = measured_ > 0 ? static_cast<int>(contrasts_ / measured_) : 0;
    if (!in_.postReflow)
        return;
    out_.noSolder = out_.strength < settings_.presenceLimit ? 1 : 0;
    // Only a training row changes the type's windows; set windows are left as they are.
    if (out_.trained)
    {
        StoreDerivedWindows(horizontal_, derived_, measured_);
        type_editor_link().InspectCurDevType();
    }
}

// Straightens the ends against each other, then turns them into offsets from the box centre. An
// end still not found takes the centre, so it adds 0 but counts in the mean: 300, not found and
// 600 give 300.
void LeadRowMeasurement::FitEnds()
{
    std::vector<int> fitted(static_cast<std::size_t>(nj_));
    straighten_edge_vector(ends_.data(), measured_, fitted.data(), 400);
    long long endSum = 0;
    for (int i = 0; i < measured_; ++i)
    {
        int& e = fitted[static_cast<std::size_t>(i)];
        if (e == kEdgeNotFound)
            e = 100 * axes_.cb();
        out_.endOffsets[static_cast<std::size_t>(i + 1)] = e - 100 * axes_.cb();
        endSum += out_.endOffsets[static_cast<std::size_t>(i + 1)];
    }
    out_.endOffsets[0] = measured_ > 0 ? static_cast<int>(endSum / measured_) : 0;
}

void LeadRowMeasurement::LogVerticalRow() const
{
    if (horizontal_)
        return;
    log_printf("V Row: N=%3d, Th= %4d, Y=%4d (%4d %4d), M=%4d, Pitch=%5d, pw=%3d, Dx=%d, "
               "DoB= %d, RVP=%d",
               nj_, 0, out_.leadOffsets[0], comb_, padComb_, out_.strength / std::max(window_, 1),
               in_.pitchX10, window_, h_, state_.invertProfiles, 0);
}

// Runs last because the sweep description takes the lead count and the training flag from the
// output.
void LeadRowMeasurement::SweepIfChecked()
{
    if (!checks_)
        return;
    sweep_row_joints_bridges(lead_row_sweep_of(in_, horizontal_, out_), out_.leadOffsets.data(),
                             out_.endOffsets.data());
}

int MeasureLeadRow(const LeadRowInput& in, LeadRowOutput& out, bool horizontal, bool checks)
{
    return LeadRowMeasurement(in, out, horizontal, checks).Run();
}

} // namespace

// Takes the count of leads measured rather than named, so a row cut short at the image border is
// not swept past its last known position. The switches come from the shared state, not from the
// input.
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

// The return value is the number of measured leads plus 1, so 1 means none.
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

// e1 and e2 are y coordinates on the lead's column x. windows is read and also written: when all
// its sizes are 0, the derived ones come back in it.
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
