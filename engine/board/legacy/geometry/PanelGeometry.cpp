/*
 * Fits a transform from CAD to table positions out of up to three fiducials and converts positions
 * both ways with it. trans_parm_3 fits on a copy of the shared state and commits it only on
 * success, as the current transform and as the panel's table entry. putpanel later copies an entry
 * back to current, and the conversions read only the current one. While a fiducial model is in
 * force, conversions and panel choice go to the model instead. The public functions that touch the
 * state take the recursive geometry lock; the helpers ending in Locked expect it to be held
 * already.
 */
#include "engine/board/legacy/geometry/PanelGeometry.h"

#include "engine/board/legacy/CameraPixels.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/TruncateToInt.h"
#include "engine/board/legacy/geometry/FiducialModel.h"
#include "engine/board/legacy/geometry/GeometryLock.h"
#include "engine/board/legacy/geometry/PanelGeometryState.h"
#include "engine/board/legacy/geometry/RotationFold.h"
#include "engine/board/legacy/geometry/RunQueries.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/log/Log.h"
#include "engine/image/legacy/OlderUtilities.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace
{

using legacy_output::Console;
using legacy_output::Log;

constexpr double kDegreesPerRadian = 57.295780490442965;
// Scale mode that sets none of the scale bits (compare_scaled_position).
constexpr int kUnscaledMode = 40;

// a - b of two ints, held in the int range.
int Difference(int a, int b)
{
    // Subtracting as doubles avoids int overflow, which would be undefined for far apart values.
    return TruncateToInt(static_cast<double>(a) - b);
}

bool IsMissing(int x, int y)
{
    return x == -1 && y == -1;
}

bool ModelInForce()
{
    return get_fid_model_level() != 0;
}

// Step 2: puts the right angle of the logical fiducials at fiducial 2 and the
// leg with the smaller x extent between fiducials 1 and 2. True when any
// fiducial moved.
bool OrderFiducials(OrderedFiducial (&f)[3])
{
    for (int i = 0; i < 3; ++i)
    {
        // Each line runs from the previous fiducial to this one, with fiducial 3 before fiducial
        // 1, so the three lines close the triangle.
        const OrderedFiducial& from = f[i == 0 ? 2 : i - 1];
        f[i].lineAngle = safe_atan2(static_cast<double>(f[i].ly) - from.ly,
                                    static_cast<double>(f[i].lx) - from.lx) *
                         kDegreesPerRadian;
    }
    Log("Fids: Line   angles: %4.0f %4.0f %4.0f", f[0].lineAngle, f[1].lineAngle, f[2].lineAngle);
    // The turn at a fiducial is the direction of the line leaving it less that of the line
    // arriving.
    f[0].vertexAngle = f[1].lineAngle - f[0].lineAngle;
    f[1].vertexAngle = f[2].lineAngle - f[1].lineAngle;
    f[2].vertexAngle = f[0].lineAngle - f[2].lineAngle;
    Log("Fids: Vertex angles: %4.0f %4.0f %4.0f, Total = %4.0f", f[0].vertexAngle, f[1].vertexAngle,
        f[2].vertexAngle, f[0].vertexAngle + f[1].vertexAngle + f[2].vertexAngle);
    int best = 190, vertex = 0;
    for (int i = 0; i < 3; ++i)
    {
        // Measures how far the turn is from a multiple of 90 degrees, from 0 to 45. Adding 360
        // keeps the remainder from going negative: a turn of -100 becomes 260, 260 % 90 is 80, and
        // folding gives 10.
        int e = (static_cast<int>(f[i].vertexAngle) + 360) % 90;
        if (e > 45)
            e = 90 - e;
        // The strict comparison keeps the first fiducial on a tie.
        if (e < best)
        {
            best = e;
            vertex = i;
        }
    }
    Log("Fids right angle vertex found at %d", vertex + 1);
    bool moved = false;
    if (vertex != 1)
    {
        // Whole records are swapped, so each logical position stays with its own physical one.
        std::swap(f[vertex], f[1]);
        Log("Fids: Swapping %d and %d, size %d", vertex + 1, 2, 32);
        moved = true;
    }
    // Widened to long long so that the difference of two ints cannot overflow.
    const long long x12 = std::llabs(static_cast<long long>(f[0].lx) - f[1].lx);
    const long long x23 = std::llabs(static_cast<long long>(f[1].lx) - f[2].lx);
    // The fit takes the y scale from pair 1 to 2 and the x scale from pair 2 to 3, so the leg with
    // more x extent has to be the second one.
    if (x23 < x12)
    {
        std::swap(f[0], f[2]);
        Log("FidX(1 -> 2) = %lld, FidX(2 -> 3) = %lld, Swapping fids 1 and 3", x12, x23);
        moved = true;
    }
    else
        Log("FidX(1 -> 2) = %lld, FidX(2 -> 3) = %lld, NOT Swapping fids 1 and 3", x12, x23);
    if (moved)
        Log("Fids: Updating new fiducial locations");
    return moved;
}

// The computation of trans_parm_3 on a copy of the state.
class TransformFit
{
public:
    // The fit starts from the current transform, so values it does not recompute, such as an
    // already set skew or scale mode, carry over. The state is held by reference and is written
    // during the fit, so the caller must pass a copy that it can throw away.
    TransformFit(PanelGeometryState& s, const OrderedFiducial (&f)[3]) : s_(s), t_(s.current)
    {
        for (int i = 0; i < 3; ++i)
            f_[i] = f[i];
    }

    // The reason the fiducials give no transform, or null.
    const char* Run()
    {
        Reset();
        // Ordering needs a third logical position of its own; with fiducial 3 placed on fiducial 2
        // there is no triangle to examine.
        if (s_.swap != 0 && (f_[2].lx != f_[1].lx || f_[2].ly != f_[1].ly))
            OrderFiducials(f_);
        for (int i = 0; i < 3; ++i)
            s_.work[i] = f_[i];
        // Offsets must come before the pairs, because PairOneTwo compares the offsets of fiducials
        // 2 and 3.
        Offsets();
        if (!IsMissing(f_[1].px, f_[1].py))
        {
            // Coinciding points have no direction, so no rotation could be taken from them.
            if (f_[0].lx == f_[1].lx && f_[0].ly == f_[1].ly)
                return "logical fiducials 1 and 2 coincide";
            if (f_[0].px == f_[1].px && f_[0].py == f_[1].py)
                return "physical fiducials 1 and 2 coincide";
            PairOneTwo();
        }
        FoldRotation();
        if (!IsMissing(f_[2].px, f_[2].py))
            PairTwoThree();
        MidpointReference();
        ScaleMode();
        // Runs after the scale mode is chosen and before the check below, so a scale that the
        // control bits switch off is 1 and cannot fail the check.
        ApplyTranControl();
        if (!Usable(t_.x_scale) || !Usable(t_.y_scale) || !Usable(t_.radial_scale))
            return "a scale of the transform is zero";
        return nullptr;
    }

private:
    static bool Usable(double scale) { return std::isfinite(scale) && scale != 0.0; }

    void Reset()
    {
        t_.rotation = 0.0;
        s_.physicalAngle = 0.0;
        s_.logicalAngle = 0.0;
    }

    void Offsets()
    {
        // An offset is logical minus physical, and cad_to_machine subtracts it. A fiducial with lx
        // = 100000 and px = 99000 has offset 1000, and its CAD position maps back to 99000.
        t_.x_offset = Difference(f_[0].lx, f_[0].px);
        t_.y_offset = Difference(f_[0].ly, f_[0].py);
        s_.fid2OffsetX = Difference(f_[1].lx, f_[1].px);
        s_.fid2OffsetY = Difference(f_[1].ly, f_[1].py);
        fid3OffsetX_ = Difference(f_[2].lx, f_[2].px);
        fid3OffsetY_ = Difference(f_[2].ly, f_[2].py);
        t_.reference_x = f_[0].lx;
        t_.reference_y = f_[0].ly;
        Log("Fid1: O X = %6d, O Y = %6d, Microns", t_.x_offset / 100, t_.y_offset / 100);
        Log("Fid2: O2X = %6d, O2Y = %6d, Microns", s_.fid2OffsetX / 100, s_.fid2OffsetY / 100);
        Log("Fid3: O3X = %6d, O3Y = %6d, Microns", fid3OffsetX_ / 100, fid3OffsetY_ / 100);
    }

    bool SameFidTwoThree() const
    {
        // Equal offsets also occur when fiducial 3 merely repeats fiducial 2; the skew correction
        // of pair 1 to 2 is then left out.
        return s_.fid2OffsetX == fid3OffsetX_ && s_.fid2OffsetY == fid3OffsetY_;
    }

    void PairOneTwo()
    {
        const double ldx = double(f_[1].lx) - f_[0].lx, ldy = double(f_[1].ly) - f_[0].ly;
        const double pdx = double(f_[1].px) - f_[0].px;
        double pdy = double(f_[1].py) - f_[0].py;
        if (!SameFidTwoThree())
        {
            // Uses the skew from before this fit, since PairTwoThree computes the new one only
            // later.
            if ((s_.tranControl & kSkewSubtractFromPair12) != 0)
                pdy -= std::tan(t_.skew) * pdx;
            if ((s_.tranControl & kSkewAddToPair12) != 0)
                pdy += std::tan(t_.skew) * pdx;
        }
        s_.physicalAngle = safe_atan2(pdy, pdx);
        s_.logicalAngle = safe_atan2(ldy, ldx);
        Log("Fid 2->1: ldx = %7.0f, pdx = %7.0f, Diff = %5.0f", ldx * 0.01, pdx * 0.01,
            (pdx - ldx) * 0.01);
        Log("Fid 2->1: ldy = %7.0f, pdy = %7.0f, Diff = %5.0f, Want LdY", ldy * 0.01, pdy * 0.01,
            (pdy - ldy) * 0.01);
        if (ldy != 0.0)
        {
            // A logical leg of 10000000 measured as 10010000 gives a scale of 1.001.
            t_.y_scale = std::fabs(pdy) / std::fabs(ldy);
            // The y leg's lean away from the y axis, which PairTwoThree combines with the x leg's
            // tilt to get the skew.
            s_.yLegTilt = safe_atan2(pdx, ldy);
            // Later code only asks whether this is zero, which tells ScaleMode that no y leg was
            // measured.
            ldy12_ = ldy;
        }
        else
            t_.y_scale = 1.0;
        // Without a measured third fiducial all scales are neutral, and only offset and rotation
        // come from the fit.
        if (f_[2].px == -1)
        {
            t_.radial_scale = 1.0;
            t_.y_scale = 1.0;
            t_.x_scale = 1.0;
        }
        else
        {
            // The radial scale compares the distances between fiducials 1 and 3, the two ends of
            // the legs.
            const double logical =
                std::hypot(double(f_[2].lx) - f_[0].lx, double(f_[2].ly) - f_[0].ly);
            const double physical =
                std::hypot(double(f_[2].px) - f_[0].px, double(f_[2].py) - f_[0].py);
            t_.radial_scale = logical != 0.0 ? physical / logical : 1.0;
        }
        t_.rotation = s_.physicalAngle - s_.logicalAngle;
        Console("    Y-Axis CAD Mapping Factor :  %f\n", t_.y_scale);
        Console("    Radius CAD Mapping Factor :  %f\n", t_.radial_scale);
        // The fitted transform is not yet in the state, so the text is made from a copy that
        // contains it.
        PanelGeometryState shown = s_;
        shown.current = t_;
        Console("%s\n", panel_transform_text(shown).c_str());
    }

    void FoldRotation()
    {
        Log("Fidx: PA = %7.4f LA = %7.4f SKa = %7.4f", s_.physicalAngle, s_.logicalAngle,
            t_.rotation);
        // The difference of two directions can be close to a full turn although they nearly agree:
        // 3.1 - (-3.1) is 6.2 for directions about 0.08 apart. The raw value is therefore folded
        // before use.
        t_.rotation = fold_rotation(t_.rotation);
        Log("Fidx: PA2= %7.4f LA = %7.4f SKa = %7.4f", s_.physicalAngle, s_.logicalAngle,
            t_.rotation);
    }

    void PairTwoThree()
    {
        const double ldx = double(f_[2].lx) - f_[1].lx, ldy = double(f_[2].ly) - f_[1].ly;
        const double pdx = double(f_[2].px) - f_[1].px, pdy = double(f_[2].py) - f_[1].py;
        Log("Fid 3->2: ldx = %7.0f, pdx = %7.0f, Diff = %5.0f, Want LdX", ldx * 0.01, pdx * 0.01,
            (pdx - ldx) * 0.01);
        Log("Fid 3->2: ldy = %7.0f, pdy = %7.0f, Diff = %5.0f", ldy * 0.01, pdy * 0.01,
            (pdy - ldy) * 0.01);
        Log("Fid Ska4 ska1 = %8.5f ska2 = %8.5f, Xka4= %8.5f", s_.yLegTilt, s_.xLegTilt,
            s_.yLegTilt + s_.xLegTilt);
        if (ldx != 0.0)
        {
            t_.x_scale = std::fabs(pdx) / std::fabs(ldx);
            s_.xLegTilt = safe_atan2(pdy, ldx);
            // A pure rotation cancels here: with both legs running in the positive direction, a
            // turn of 0.002 tilts the y leg by about -0.002 and the x leg by about 0.002. What
            // remains is how far the legs are from square.
            t_.skew = s_.xLegTilt + s_.yLegTilt;
            // A skew beyond 0.01 radians either way is dropped, not limited: tilts of -0.002 and
            // 0.005 keep 0.003, while a sum of 0.015 becomes 0.
            if (t_.skew < -0.01 || t_.skew > 0.01)
            {
                Log("Fidx: Sk1= %8.5f, Sk2= %8.5f, SK=%8.5f Dsk= %8.5f ska4 zeroed", s_.yLegTilt,
                    s_.xLegTilt, t_.rotation, t_.skew);
                t_.skew = 0.0;
            }
            // The x scale now covers this distance, so the radial factor returns to 1 and does not
            // scale it a second time.
            t_.radial_scale = 1.0;
            ldx23_ = ldx;
        }
        else
        {
            // With no x extent the axis scales are given up and the radial scale from PairOneTwo
            // stays; ldx23_ remains 0, which leads ScaleMode to the radial mode.
            t_.x_scale = 1.0;
            t_.y_scale = 1.0;
        }
        Log("Fidx: Sk1= %8.5f, Sk2= %8.5f, SK=%8.5f Dsk= %8.5f, for %s", s_.yLegTilt, s_.xLegTilt,
            t_.rotation, t_.skew, get_view_file_name());
        Console("    X-axis CAD Mapping Factor :  %f\n", t_.x_scale);
    }

    void MidpointReference()
    {
        // Applies only when pair 2 to 3 gave no x leg and the control bit asks for it.
        if (ldx23_ != 0.0 || (s_.tranControl & kMidpointReference) == 0)
            return;
        // Summed as long long, so two large ints cannot overflow before the halving.
        const auto half = [](long long a, long long b) { return TruncateToInt((a + b) / 2); };
        // Until here the offset and reference are those of fiducial 1; averaging both with
        // fiducial 2 keeps them a matching pair. Offsets of 1000 and 1200 become 1100.
        t_.x_offset = half(t_.x_offset, s_.fid2OffsetX);
        t_.y_offset = half(t_.y_offset, s_.fid2OffsetY);
        t_.reference_x = half(f_[1].lx, t_.reference_x);
        t_.reference_y = half(f_[1].ly, t_.reference_y);
        Log("Fidx: cliff !! %7d %7d %7d %7d", t_.x_offset, t_.y_offset, t_.reference_x,
            t_.reference_y);
    }

    void ScaleMode()
    {
        // A mode of 8 or more is kept as it was set. Below that it is chosen anew: separate x and
        // y scales need both legs, otherwise the radius is used.
        if (t_.scale_mode < 8)
            t_.scale_mode = ldy12_ != 0.0 && ldx23_ != 0.0 ? kScaleX | kScaleY : kScaleRadius;
        Log("Fidx: ScX= %8.5f, ScY= %8.5f, SR=%8.5f Ska= %8.5f, %d", t_.x_scale, t_.y_scale,
            t_.radial_scale, t_.rotation, t_.scale_mode);
    }

    void ApplyTranControl()
    {
        const int tc = s_.tranControl;
        // Each cleared bit replaces the fitted value with its neutral one, so the conversions need
        // not test these four bits.
        if ((tc & kKeepRadialScale) == 0)
            t_.radial_scale = 1.0;
        if ((tc & kKeepYScale) == 0)
            t_.y_scale = 1.0;
        if ((tc & kKeepXScale) == 0)
            t_.x_scale = 1.0;
        if ((tc & kKeepRotation) == 0)
            t_.rotation = 0.0;
    }

public:
    const panel_transform& Transform() const { return t_; }

private:
    PanelGeometryState& s_;
    panel_transform t_;
    OrderedFiducial f_[3];
    int fid3OffsetX_ = 0, fid3OffsetY_ = 0;
    double ldy12_ = 0.0; // |ldy| of pair 1 to 2, 0 when skipped
    double ldx23_ = 0.0; // |ldx| of pair 2 to 3, 0 when skipped
};

void LogStoredEntry(int panel, const panel_transform& t)
{
    Log("Setpanel [%d] : xo= %7d, yo= %7d ScX= %7.5f R= %7.5f Sk= %6.4f, Ska4= %6.4f, DoSc= %d "
        "- Set",
        panel, t.x_offset, t.y_offset, t.x_scale, t.radial_scale, t.rotation, t.skew, t.scale_mode);
}

void CadToMachineLocked(int x, int y, int* mx, int* my)
{
    PanelGeometryState& s = panel_geometry_state();
    // Whole microns become hundredths, the unit of the offsets and references.
    const double X = 100.0 * x, Y = 100.0 * y;
    if (ModelInForce())
    {
        const double logical[2] = {X, Y};
        double physical[2] = {X, Y};
        fid_model_map(logical, physical);
        *mx = TruncateToInt(physical[0]);
        *my = TruncateToInt(physical[1]);
        return;
    }
    const panel_transform& t = s.current;
    // Before any fiducials are located, the position passes through with only the change of unit.
    if (no_fiducials_yet(t))
    {
        *mx = TruncateToInt(X);
        *my = TruncateToInt(Y);
        return;
    }
    const double dx = X - t.reference_x, dy = Y - t.reference_y;
    s.lastCadDx = dx;
    double r = std::hypot(dx, dy);
    const double a = safe_atan2(dy, dx);
    // The radial scale acts on the distance before rotation, while the x and y scales act after
    // it, along the table axes. MachineToCadLocked depends on this order.
    if ((t.scale_mode & kScaleRadius) != 0)
        r *= t.radial_scale;
    double px = r * std::cos(a + t.rotation);
    double py = r * std::sin(a + t.rotation);
    // The skew term uses the unrotated CAD distance dx. If both bits are set, the sine form wins.
    if ((s.tranControl & kSkewBySine) != 0)
        py += std::sin(t.skew) * dx;
    else if ((s.tranControl & kSkewByTangent) != 0)
        py += std::tan(t.skew) * dx;
    // With reference 1000000, offset 500, no rotation, dy = 0 and an x scale of 1.001, x = 20000
    // microns gives dx = 1000000 and px = 1001000, so the table position is 1001000 + 1000000 -
    // 500 = 2000500.
    if ((t.scale_mode & kScaleX) != 0)
        px *= t.x_scale;
    if ((t.scale_mode & kScaleY) != 0)
        py *= t.y_scale;
    *mx = TruncateToInt(px + t.reference_x - t.x_offset);
    *my = TruncateToInt(py + t.reference_y - t.y_offset);
}

int MachineToCadLocked(int* cx, int* cy, int x, int y)
{
    // The outputs receive the input in hundredths first, so each early return below leaves them
    // set.
    const double X = 100.0 * x, Y = 100.0 * y;
    *cx = TruncateToInt(X);
    *cy = TruncateToInt(Y);
    if (ModelInForce())
    {
        const double physical[2] = {X, Y};
        double logical[2] = {X, Y};
        if (fid_model_unmap(physical, logical) == 0)
            return -1;
        *cx = TruncateToInt(logical[0]);
        *cy = TruncateToInt(logical[1]);
        return 0;
    }
    const panel_transform& t = panel_geometry_state().current;
    if (no_fiducials_yet(t))
        return 0;
    const bool byX = (t.scale_mode & kScaleX) != 0, byY = (t.scale_mode & kScaleY) != 0;
    const bool byRadius = (t.scale_mode & kScaleRadius) != 0;
    // Only the scales that the mode uses can block the conversion, since the others are never
    // divided by.
    if ((byX && t.x_scale == 0.0) || (byY && t.y_scale == 0.0) ||
        (byRadius && t.radial_scale == 0.0))
        return -1;
    // Works backwards: offset and reference, axis scales, rotation, then radius. A table x of
    // 20005 microns, with the numbers of the forward example, gives gx = 2000500 - 999500 =
    // 1001000, then 1000000 after the scale, and 2000000 once the reference is added.
    double gx = X - (double(t.reference_x) - t.x_offset);
    double gy = Y - (double(t.reference_y) - t.y_offset);
    if (byX)
        gx /= t.x_scale;
    if (byY)
        gy /= t.y_scale;
    double r = std::hypot(gx, gy);
    const double a = safe_atan2(gy, gx) - t.rotation;
    if (byRadius)
        r /= t.radial_scale;
    *cx = TruncateToInt(r * std::cos(a) + t.reference_x);
    *cy = TruncateToInt(r * std::sin(a) + t.reference_y);
    return 0;
}

} // namespace

// Returns the one shared instance, created on first use; the reference stays usable only under the
// geometry lock.
PanelGeometryState& panel_geometry_state()
{
    static PanelGeometryState state;
    return state;
}

bool no_fiducials_yet(const panel_transform& t)
{
    return t.reference_x == -1 && t.reference_y == -1001;
}

int trans_parm_3(int px1, int py1, int lx1, int ly1, int px2, int py2, int lx2, int ly2, int px3,
                 int py3, int lx3, int ly3, int panel)
{
    GeometryLock lock(geometry_mutex());
    LogMessage("trans_parm_3", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, "panel %d", panel);
    PanelGeometryState& s = panel_geometry_state();
    // All work happens on this copy, so a failed fit can return without undoing anything.
    PanelGeometryState work = s;
    // The arguments list the physical position first, but the record holds the logical one first.
    const OrderedFiducial f[3] = {{lx1, ly1, px1, py1}, {lx2, ly2, px2, py2}, {lx3, ly3, px3, py3}};
    TransformFit fit(work, f);
    if (const char* problem = fit.Run())
    {
        Log("trans_parm_3: no transform for panel %d: %s", panel, problem);
        LogMessage("trans_parm_3", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
                   "no transform for panel %d: %s", panel, problem);
        return -1;
    }
    work.current = fit.Transform();
    // A panel outside the table still changes the current transform; it just has no entry to
    // store.
    if (panel >= 0 && panel < kPanelTransforms)
    {
        work.table[panel] = work.current;
        LogStoredEntry(panel, work.current);
    }
    s = work;
    LogMessage("trans_parm_3", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "panel %d", panel);
    return 0;
}

int cad_to_machine(int x, int y, int* mx, int* my)
{
    GeometryLock lock(geometry_mutex());
    CadToMachineLocked(x, y, mx, my);
    return 0;
}

int machine_to_cad(int* cx, int* cy, int x, int y)
{
    GeometryLock lock(geometry_mutex());
    return MachineToCadLocked(cx, cy, x, y);
}

int putpanel(int panel, const char* name, int /*unused*/)
{
    GeometryLock lock(geometry_mutex());
    PanelGeometryState& s = panel_geometry_state();
    const int lastPanel = last_fiducial_panel();
    Log("putpanel Fid [%d] Try for %s MP =%d  GFM= %d", panel, name != nullptr ? name : "",
        lastPanel, get_fid_model_level());
    if (panel < 0 || panel >= kPanelTransforms)
        return 0;
    // A panel beyond the last one with fiducials falls back to panel 0: with last panel 3, a
    // request for 5 uses 0.
    if (lastPanel >= 0 && panel > lastPanel)
        panel = 0;
    // Recorded before the entry is examined, so the current panel changes even if the transform
    // does not.
    s.currentPanel = panel;
    if (ModelInForce())
    {
        set_Fid_panel_num(panel, name);
        return panel;
    }
    const panel_transform& entry = s.table[panel];
    // Both offsets at zero mark an entry as empty. The 0 returned here is also the normal result
    // for panel 0, so callers cannot tell the two apart.
    if (entry.x_offset == 0 && entry.y_offset == 0)
        return 0;
    s.current = entry;
    log_panel_transform();
    return panel;
}

int putpanel_by_name(const char* name)
{
    const char* text = name != nullptr ? name : "";
    int panel = legacy_text::LeadingInt(text);
    // Without local fiducials the names count from the board's first panel number, while the table
    // counts from 0: with first number 1, a name starting with 3 selects entry 2.
    if (local_fiducial_count() == 0)
        panel = Difference(panel, get_first_panel_number());
    return putpanel(panel, text, 0);
}

// Unlike putpanel_by_name, this uses the leading number as the table index without subtracting the
// first panel number.
int set_local_fiducial_block(const char* name)
{
    const char* text = name != nullptr ? name : "";
    const int panel = legacy_text::LeadingInt(text);
    LogMessage("set_local_fiducial_block", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "name = %s", text);
    LogMessage("set_local_fiducial_block", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "panel = %d", panel);
    return putpanel(panel, text, 0);
}

void shift_panel_origin(int dx, int dy)
{
    GeometryLock lock(geometry_mutex());
    panel_transform& t = panel_geometry_state().current;
    // The offset is subtracted in cad_to_machine, so a positive dx moves table positions down by
    // dx hundredths of a micron. The table entry is untouched, and the next putpanel that loads an
    // entry discards the shift.
    t.x_offset = TruncateToInt(static_cast<double>(t.x_offset) + dx);
    t.y_offset = TruncateToInt(static_cast<double>(t.y_offset) + dy);
}

void set_panel_rotation_raw(double rotation)
{
    GeometryLock lock(geometry_mutex());
    // Stored without folding, and only in the current transform, not in the panel's entry.
    panel_geometry_state().current.rotation = rotation;
}

double get_panel_rotation()
{
    GeometryLock lock(geometry_mutex());
    return panel_geometry_state().current.rotation;
}

void get_panel_transform(panel_transform* transform)
{
    if (transform == nullptr)
        return;
    GeometryLock lock(geometry_mutex());
    *transform = panel_geometry_state().current;
}

void set_panel_transform(const panel_transform& transform)
{
    GeometryLock lock(geometry_mutex());
    // Replaces the current transform only; the table keeps its entries.
    panel_geometry_state().current = transform;
    log_panel_transform();
}

void corr_rot(int skew, int tranControl, int swap)
{
    GeometryLock lock(geometry_mutex());
    PanelGeometryState& s = panel_geometry_state();
    // A skew of 150 becomes 0.0015 radians. It lasts until a fit measures an x leg or another
    // transform is loaded.
    if (skew >= 0)
        s.current.skew = skew * 0.00001;
    // The default 47 is 1 + 2 + 4 + 8 + 32: it keeps all three scales and the rotation and applies
    // the skew by tangent.
    s.tranControl = tranControl < 1 ? 47 : tranControl;
    if (swap >= 0)
        s.swap = swap;
    Log("corr_rot: ska4= %6.2f, Tran_Control = %d %x, Swap = %d", s.current.skew, s.tranControl,
        s.tranControl, s.swap);
}

int compare_scaled_position(int x, int y, int* dx, int* dy)
{
    // Held for the whole comparison, because the scaling is switched off in the shared state for a
    // moment and other threads must not convert with it.
    GeometryLock lock(geometry_mutex());
    *dx = 0;
    *dy = 0;
    int sx = 0, sy = 0, ux = 0, uy = 0;
    CadToMachineLocked(x, y, &sx, &sy);
    if (ModelInForce())
    {
        // The model's scaling must be restored before leaving; nothing between the two calls may
        // return early.
        save_and_clear_scaling(get_fid_model_level() | kFidModelValidType);
        CadToMachineLocked(x, y, &ux, &uy);
        restore_scaling();
    }
    else
    {
        int& mode = panel_geometry_state().current.scale_mode;
        const int kept = mode;
        // 40 is 32 + 8, so none of the three scale bits is set and the second conversion applies
        // rotation, skew and offsets alone.
        mode = kUnscaledMode;
        CadToMachineLocked(x, y, &ux, &uy);
        mode = kept;
    }
    // Unscaled minus scaled, so a scale that enlarges a positive distance gives a negative
    // difference.
    const int ddx = Difference(ux, sx), ddy = Difference(uy, sy);
    Log("compare_scaled_position: scaled %d %d unscaled %d %d diff %d %d", sx, sy, ux, uy, ddx,
        ddy);
    const std::optional<CameraPixels> pixels = CameraPixels::Get();
    if (!pixels)
        return -1;
    *dx = pixels->X(ddx);
    *dy = pixels->Y(ddy);
    return 0;
}

const PanelGeometryOperations& panel_geometry_operations()
{
    // Filled by position, so the order must match the members of PanelGeometryOperations.
    static const PanelGeometryOperations operations{&format_panel_transform, &putpanel_by_name,
                                                    &compare_scaled_position, &cad_to_machine};
    return operations;
}

int get_tran_control()
{
    GeometryLock lock(geometry_mutex());
    return panel_geometry_state().tranControl;
}

int get_swap()
{
    GeometryLock lock(geometry_mutex());
    return panel_geometry_state().swap;
}

int get_current_panel()
{
    GeometryLock lock(geometry_mutex());
    return panel_geometry_state().currentPanel;
}

panel_transform panel_transform_entry(int panel)
{
    GeometryLock lock(geometry_mutex());
    // An index outside the table yields a value-initialised transform instead of reading past the
    // array.
    if (panel < 0 || panel >= kPanelTransforms)
        return {};
    return panel_geometry_state().table[panel];
}

void reset_panel_geometry()
{
    GeometryLock lock(geometry_mutex());
    // Assigns into the existing instance, so references to it stay valid while the table, current
    // transform and settings all return to their defaults.
    panel_geometry_state() = PanelGeometryState{};
}
