/*
 * Fits a per-panel affine model to measured fiducials and converts points between logical and
 * table positions with it. The records sit in one shared state, and mapping, scaling and the
 * getters work on the selected one, so a panel has to be selected before its points are mapped. A
 * fit runs on a copy: FitThree builds on FitTwo, and FitSelected stores the copy only on success.
 * Functions that use the records take the geometry mutex first.
 */
#include "engine/board/legacy/geometry/FiducialModel.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/TruncateToInt.h"
#include "engine/board/legacy/geometry/FiducialModelLog.h"
#include "engine/board/legacy/geometry/FiducialModelState.h"
#include "engine/board/legacy/geometry/GeometryLock.h"
#include "engine/board/legacy/geometry/RotationFold.h"
#include "engine/board/legacy/geometry/RunQueries.h"
#include "engine/frame/log/Log.h"

#include <cmath>

namespace
{

using legacy_output::Log;

// Sine of the smallest angle between two directions that still counts as
// not parallel.
constexpr double kParallelSine = 1e-6;
// Scales below this are taken as zero.
constexpr double kSmallestScale = 1e-6;

struct Vec
{
    double x = 0.0, y = 0.0;
    Vec operator+(Vec o) const { return {x + o.x, y + o.y}; }
    Vec operator-(Vec o) const { return {x - o.x, y - o.y}; }
    Vec operator*(double k) const { return {x * k, y * k}; }
    double Dot(Vec o) const { return x * o.x + y * o.y; }
    double Length() const { return std::hypot(x, y); }
    bool operator==(const Vec&) const = default;
};

Vec Of(const double p[2])
{
    return {p[0], p[1]};
}

void Put(double p[2], Vec v)
{
    p[0] = v.x;
    p[1] = v.y;
}

// One fiducial: physical and logical position.
struct Fid
{
    Vec physical, logical;
};

Fid MakeFid(int px, int py, int lx, int ly)
{
    return {{double(px), double(py)}, {double(lx), double(ly)}};
}

bool IsMissing(Vec physical)
{
    return physical == Vec{-1.0, -1.0};
}

// x = a u + g v (Cramer's rule); false when u and v are parallel.
bool Decompose(const fid_model_params& m, Vec x, double& a, double& g)
{
    const double det = m.u[0] * m.v[1] - m.u[1] * m.v[0];
    // Only an exactly zero or non-finite determinant is refused here, and a and g are then left
    // untouched; the tolerance for nearly parallel directions is applied in fid_model_problem.
    if (det == 0.0 || !std::isfinite(det))
        return false;
    a = (x.x * m.v[1] - x.y * m.v[0]) / det;
    g = (m.u[0] * x.y - m.u[1] * x.x) / det;
    return true;
}

bool UsesBasis(const fid_model_params& m)
{
    return (m.type & (kFidModelScaleUOnly | kFidModelAffine)) != 0;
}

bool Map(const fid_model_params& m, Vec q, Vec& out)
{
    const Vec t = Of(m.trans), r0 = Of(m.rot_origin), u = Of(m.u), v = Of(m.v);
    // The fits store trans as physical minus logical reference, so b and e are q's offset from the
    // logical reference. With trans and rot_origin both (10, 20), sine 1, cosine 0 and u_scale 1,
    // q (50, 0) gives b 50, e 0, r (0, 50) and out (10, 70).
    const double b = t.x + q.x - r0.x, e = t.y + q.y - r0.y;
    const Vec r{b * m.cosine - e * m.sine, e * m.cosine + b * m.sine};
    if (!UsesBasis(m))
    {
        out = r0 + r * m.u_scale;
        return true;
    }
    double a = 0.0, g = 0.0;
    if (!Decompose(m, r, a, g))
        return false;
    // The shear works on the unscaled v component and is then scaled along with u; Unmap and the
    // shear formula in FitThree depend on this order.
    if ((m.type & kFidModelAffine) == 0)
        out = r0 + u * (m.u_scale * a) + v * g;
    else
        out = r0 + u * (m.u_scale * (a - m.shear * g)) + v * (m.v_scale * g);
    return true;
}

bool Unmap(const fid_model_params& m, Vec w, Vec& out)
{
    // The inverse divides by the scales, so a record that fid_model_problem rejects is turned down
    // before any arithmetic and out keeps its old value.
    if (fid_model_problem(m) != nullptr)
        return false;
    const Vec t = Of(m.trans), r0 = Of(m.rot_origin), u = Of(m.u), v = Of(m.v);
    const Vec d = w - r0;
    Vec k;
    if (!UsesBasis(m))
        k = d * (1.0 / m.u_scale);
    else
    {
        double a = 0.0, g = 0.0;
        if (!Decompose(m, d, a, g))
            return false;
        if ((m.type & kFidModelAffine) == 0)
            k = u * (a / m.u_scale) + v * g;
        else
        {
            // Undoes Map's affine form, v first because the shear term needs the unscaled v
            // component. With u_scale 2, v_scale 4 and shear 0.5, Map turns components (3, 2) into
            // (4, 8); here gv is 8 / 4 = 2 and the u component is 4 / 2 + 0.5 * 2 = 3.
            const double gv = g / m.v_scale;
            k = u * (a / m.u_scale + m.shear * gv) + v * gv;
        }
    }
    out = {k.x * m.cosine + k.y * m.sine + r0.x - t.x, k.y * m.cosine - k.x * m.sine + r0.y - t.y};
    return true;
}

// A single fiducial: the translation only.
void FitSingle(fid_model_params& m, const Fid& f1)
{
    // Zero angle, unit scales and zero shear reduce each form of Map to q plus trans, so the
    // record works whatever type bits it carries.
    Put(m.trans, f1.physical - f1.logical);
    Put(m.rot_origin, f1.physical);
    m.angle = 0.0;
    refresh_fid_model_angle(m);
    Put(m.u, {1.0, 0.0});
    Put(m.v, {0.0, 1.0});
    m.u_scale = 1.0;
    m.v_scale = 1.0;
    m.shear = 0.0;
    Log("fid_model2: one fiducial, translation %8.1lf %8.1lf only", m.trans[0], m.trans[1]);
}

// The two-fiducial fit into m; the reason when refused, else null.
const char* FitTwo(fid_model_params& m, const Fid& f1, const Fid& f2)
{
    Log("fid_model2: Initialising");
    if (IsMissing(f2.physical))
    {
        FitSingle(m, f1);
        return nullptr;
    }
    Vec p = f1.physical, l = f1.logical;
    if ((m.type & kFidModelMidpoints) != 0)
    {
        p = (f1.physical + f2.physical) * 0.5;
        l = (f1.logical + f2.logical) * 0.5;
    }
    const Vec physicalLine = f2.physical - f1.physical;
    const Vec logicalLine = f2.logical - f1.logical;
    const double dL = logicalLine.Length();
    if (dL == 0.0)
    {
        Log("fid_model2: Warning - fiducials coincide\n");
        Log("log 1 (%8d, %8d), log 2 (%8d, %8d) length %lf", int(f1.logical.x), int(f1.logical.y),
            int(f2.logical.x), int(f2.logical.y), dL);
        return "logical fiducials 1 and 2 coincide";
    }
    const double dP = physicalLine.Length();
    if (dP == 0.0)
        return "physical fiducials 1 and 2 coincide";
    Put(m.trans, p - l);
    Log("fid_model2: log mid %8.1lf %8.1lf phy mid %8.1lf %8.1lf", l.x, l.y, p.x, p.y);
    Log("fid_model2: trans %8.1lf %8.1lf", m.trans[0], m.trans[1]);
    // The difference of two atan2 results can come close to a full turn for lines that almost
    // agree, for example 3.1 - (-3.1) = 6.2, so it is folded before use.
    m.angle = fold_rotation(std::atan2(physicalLine.y, physicalLine.x) -
                            std::atan2(logicalLine.y, logicalLine.x));
    refresh_fid_model_angle(m);
    Put(m.rot_origin, p);
    m.u_scale = 1.0;
    // Two fiducials say nothing about the v scale. Map reads it only with the affine bit set, and
    // FitThree replaces it.
    m.v_scale = 0.0;
    if ((m.type & kFidModelFitU) != 0)
    {
        m.u_scale = dP / dL;
        Log("fid_model2: scaling in u %lf", m.u_scale);
    }
    // u follows the physical line because Map rotates a point before splitting it along u and v. v
    // is u turned by a quarter.
    const Vec u = physicalLine * (1.0 / dP);
    Put(m.u, u);
    Put(m.v, {-u.y, u.x});
    Log("fid_model2: Successfully completed");
    return nullptr;
}

const char* FitThree(fid_model_params& m, const Fid& f1, const Fid& f2, const Fid& f3)
{
    Log("fid_model3: Initialising");
    // Checked before FitTwo, which would accept a missing fiducial 2 and fit the translation only.
    if (IsMissing(f2.physical) || IsMissing(f3.physical))
        return "fiducial 2 or 3 was not found";
    if (const char* problem = FitTwo(m, f1, f2))
        return problem;
    const Vec measured = f3.physical - f2.physical;
    const int type = m.type;
    // Predicts fiducial 3 from the two-fiducial result with its v component unscaled. A leftover
    // affine bit would apply the v scale of 0 from FitTwo and flatten the prediction onto the
    // line.
    m.type = (type & kFidModelFitU) | kFidModelScaleUOnly;
    Vec predicted;
    const bool mapped = Map(m, f3.logical, predicted);
    m.type = type;
    if (!mapped)
        return "the fiducial 1 to 2 line has no direction";
    const Vec p = predicted - f2.physical;
    const Vec v = Of(m.v);
    const double across = p.Dot(v);
    if (std::fabs(across) <= kParallelSine * p.Length())
        return "logical fiducial 3 lies on the fiducial 1 to 2 line";
    m.v_scale = 1.0;
    if ((type & kFidModelFitV) != 0)
    {
        m.v_scale = measured.Dot(v) / across;
        Log("fid_model3: scaling in v by %lf", m.v_scale);
    }
    // ap already contains u_scale, hence the division by it. Take fiducials 1 and 2 at (0, 0) and
    // (100, 0) in both systems and fiducial 3 at logical (100, 50), physical (90, 55), with all
    // terms fitted: p is (0, 50), measured (-10, 55), v_scale 55 / 50 = 1.1 and shear (0 + 10) /
    // 50 = 0.2. Map then gives 100 - 0.2 * 50 = 90 and 1.1 * 50 = 55.
    double ap = 0.0, bp = 0.0, am = 0.0, bm = 0.0;
    Decompose(m, p, ap, bp);
    Decompose(m, measured, am, bm);
    m.shear = (type & kFidModelFitShear) != 0 ? (ap - am) / (bp * m.u_scale) : 0.0;
    // Set before the check, which tests the v scale only with this bit; a measured fiducial 3 on
    // the line gives a fitted v scale of 0 and is refused.
    m.type = type | kFidModelAffine;
    if (const char* problem = fid_model_problem(m))
        return problem;
    Log("fid_model3: Successfully completed");
    return nullptr;
}

// Fits a copy of the selected record and keeps it only when the fit holds.
template <class Fit> int FitSelected(const char* operation, int type, Fit fit)
{
    // The caller must hold the geometry mutex. The copy gets the requested type first, because
    // FitTwo and FitThree choose their terms from it.
    FidModelState& s = fid_model_state();
    fid_model_params work = s.Selected();
    work.type = type;
    if (const char* problem = fit(work))
    {
        Log("%s: fit refused for panel %d: %s", operation, s.selectedPanel, problem);
        LogMessage(operation, "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "fit refused for panel %d: %s", s.selectedPanel, problem);
        return -1;
    }
    s.Selected() = work;
    return 0;
}

void LogFids(const Fid (&f)[3])
{
    for (int i = 0; i < 3; ++i)
        Log("new_fid_model: fid%dlog ( %5d, %5d), fid%dxphy( %5d, %5d)", i + 1, int(f[i].logical.x),
            int(f[i].logical.y), i + 1, int(f[i].physical.x), int(f[i].physical.y));
}

void GetScales(double* uScale, double* vScale)
{
    get_fid_model_scales(uScale, vScale);
}

} // namespace

FidModelState& fid_model_state()
{
    static FidModelState state;
    return state;
}

// Recursive because locked functions call others that lock again: new_fid_model, for one, holds it
// while write_fid_model_log takes it.
std::recursive_mutex& geometry_mutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Map and Unmap read only the stored sine and cosine, so a change of angle needs this call before
// the record is used.
void refresh_fid_model_angle(fid_model_params& m)
{
    m.sine = std::sin(m.angle);
    m.cosine = std::cos(m.angle);
}

const char* fid_model_problem(const fid_model_params& m)
{
    const double values[] = {m.trans[0], m.trans[1], m.rot_origin[0], m.rot_origin[1],
                             m.angle,    m.u[0],     m.u[1],          m.v[0],
                             m.v[1],     m.u_scale,  m.v_scale,       m.shear};
    for (double value : values)
        if (!std::isfinite(value))
            return "a value is not finite";
    if (std::fabs(m.u_scale) < kSmallestScale)
        return "the u scale is zero";
    // Tested only for the affine form, because a two-fiducial fit leaves the v scale at 0.
    if ((m.type & kFidModelAffine) != 0 && std::fabs(m.v_scale) < kSmallestScale)
        return "the v scale is zero";
    if (UsesBasis(m) && std::fabs(m.u[0] * m.v[1] - m.u[1] * m.v[0]) < kParallelSine)
        return "u and v are parallel";
    return nullptr;
}

void set_fid_model(int level, int clean)
{
    GeometryLock lock(geometry_mutex());
    FidModelState& s = fid_model_state();
    s.level = level;
    s.selected = 0;
    s.Selected().type = level;
    Log("set_fid_model: Setting new fiducial model to level %d clean= %d, Map= %x", level, clean,
        s.selected);
    // Without clean only the type changes: record 0 keeps its last translation, angle and scales.
    if (clean == 0)
        return;
    fid_model_params& m = s.Selected();
    m = fid_model_params{};
    m.type = level;
    m.cosine = 1.0;
    Put(m.u, {1.0, 0.0});
    Put(m.v, {0.0, 1.0});
    m.u_scale = 1.0;
    m.v_scale = 1.0;
    log_fids(fid_model_identity_log_path().c_str(), m, 0);
    Log("set_fid_model: setting identity mapping");
}

int get_fid_model_level()
{
    GeometryLock lock(geometry_mutex());
    // A three-fiducial fit adds kFidModelAffine to the type, so after one a level of 58 reads back
    // as 122.
    return fid_model_state().Selected().type;
}

int new_fid_model(int px1, int py1, int lx1, int ly1, int px2, int py2, int lx2, int ly2, int px3,
                  int py3, int lx3, int ly3, int panel)
{
    GeometryLock lock(geometry_mutex());
    FidModelState& s = fid_model_state();
    LogMessage("new_fid_model", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING, "panel %d", panel);
    Log("new_fid_model: initialising for panel %d Map %x ScT= %d", panel, s.selected, s.level);
    const Fid f[3] = {MakeFid(px1, py1, lx1, ly1), MakeFid(px2, py2, lx2, ly2),
                      MakeFid(px3, py3, lx3, ly3)};
    LogFids(f);
    // A panel outside the table leaves the selection alone. A valid one stays selected even when
    // the fit is then refused.
    if (panel >= 0 && panel < kFidModelPanels)
    {
        s.selected = panel;
        s.selectedPanel = panel;
        Log("New setpanel [%d] : xo= %7d, yo= %7d", panel, int(s.Selected().trans[0]),
            int(s.Selected().trans[1]));
    }
    int result = 0;
    // Equal logical positions for fiducials 2 and 3 select the two-fiducial fit. Both fits start
    // from the configured level, so an affine bit from an earlier fit does not carry over.
    if (f[2].logical == f[1].logical)
        result = FitSelected("new_fid_model", s.level,
                             [&](fid_model_params& m) { return FitTwo(m, f[0], f[1]); });
    else
        result = FitSelected("new_fid_model", s.level,
                             [&](fid_model_params& m) { return FitThree(m, f[0], f[1], f[2]); });
    if (result == 0)
        write_fid_model_log(panel);
    LogMessage("new_fid_model", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "%d", result);
    return result;
}

int fid_model2(int px1, int py1, int lx1, int ly1, int px2, int py2, int lx2, int ly2)
{
    GeometryLock lock(geometry_mutex());
    const Fid f1 = MakeFid(px1, py1, lx1, ly1), f2 = MakeFid(px2, py2, lx2, ly2);
    return FitSelected("fid_model2", fid_model_state().Selected().type,
                       [&](fid_model_params& m) { return FitTwo(m, f1, f2); });
}

int fid_model3(int px1, int py1, int lx1, int ly1, int px2, int py2, int lx2, int ly2, int px3,
               int py3, int lx3, int ly3)
{
    GeometryLock lock(geometry_mutex());
    const Fid f1 = MakeFid(px1, py1, lx1, ly1), f2 = MakeFid(px2, py2, lx2, ly2),
              f3 = MakeFid(px3, py3, lx3, ly3);
    return FitSelected("fid_model3", fid_model_state().Selected().type,
                       [&](fid_model_params& m) { return FitThree(m, f1, f2, f3); });
}

int fid_model_map(const double logical[2], double physical[2])
{
    GeometryLock lock(geometry_mutex());
    Vec out = Of(logical);
    const bool mapped = Map(fid_model_state().Selected(), Of(logical), out);
    Put(physical, mapped ? out : Of(logical));
    return mapped ? 1 : 0;
}

int fid_model_unmap(const double physical[2], double logical[2])
{
    GeometryLock lock(geometry_mutex());
    Vec out = Of(physical);
    const bool unmapped = Unmap(fid_model_state().Selected(), Of(physical), out);
    Put(logical, unmapped ? out : Of(physical));
    return unmapped ? 1 : 0;
}

int set_Fid_panel_num(int panel, const char* name)
{
    // A panel out of range leaves the selection as it was, and the caller cannot tell its 0 from
    // selecting panel 0.
    if (panel < 0 || panel >= kFidModelPanels)
        return 0;
    GeometryLock lock(geometry_mutex());
    FidModelState& s = fid_model_state();
    s.selected = panel;
    s.selectedPanel = panel;
    Log("new_fid_model - set_Fid_panel_num to %d, Map= %x XT= %7.0f %7.0f <%s>", panel, s.selected,
        s.Selected().trans[0], s.Selected().trans[1], name != nullptr ? name : "");
    return panel;
}

void getnewfidvalues(int* xOffset, int* yOffset, double* xScale, double* yScale, double* rotation)
{
    GeometryLock lock(geometry_mutex());
    FidModelState& s = fid_model_state();
    const fid_model_params& m = s.Selected();
    *xOffset = TruncateToInt(m.trans[0]);
    *yOffset = TruncateToInt(m.trans[1]);
    *xScale = m.u_scale;
    *yScale = m.v_scale;
    *rotation = m.angle;
    Log("getnewfidvalues: XS= %7.5f, YS= %7.5f, SCT= %3d, Map= %x", m.u_scale, m.v_scale, m.type,
        s.selected);
}

void get_fid_model_scales(double* uScale, double* vScale)
{
    GeometryLock lock(geometry_mutex());
    const fid_model_params& m = fid_model_state().Selected();
    *uScale = m.u_scale;
    *vScale = m.v_scale;
}

void save_and_clear_scaling(int newType)
{
    GeometryLock lock(geometry_mutex());
    FidModelState& s = fid_model_state();
    fid_model_params& m = s.Selected();
    // There is one saved set, not one per panel: a second call before restore_scaling replaces the
    // first, and the restore goes to whichever record is selected by then.
    s.saved = {m.u_scale, m.v_scale, m.shear, m.type};
    if ((newType & kFidModelValidType) != 0)
    {
        const int oldType = m.type;
        // The affine bit survives so that Map keeps the three-fiducial form: type 122 with newType
        // 3 becomes 67, and the shear is cleared below because 3 lacks kFidModelFitShear.
        m.type = newType | (oldType & kFidModelAffine);
        Log("save_and_clear_scaling: old scale type: %3d. New scale type: %3d", oldType, m.type);
    }
    else
        Log("save_and_clear_scaling: something fishy with new scale type: %3d", newType);
    if ((newType & kFidModelFitShear) == 0)
        m.shear = 0.0;
    m.u_scale = 1.0;
    m.v_scale = 1.0;
}

void restore_scaling()
{
    GeometryLock lock(geometry_mutex());
    FidModelState& s = fid_model_state();
    fid_model_params& m = s.Selected();
    m.u_scale = s.saved.uScale;
    m.v_scale = s.saved.vScale;
    m.shear = s.saved.shear;
    m.type = s.saved.type;
}

void dump_new_panels()
{
    GeometryLock lock(geometry_mutex());
    FidModelState& s = fid_model_state();
    const int lastPanel = last_fiducial_panel();
    LogMessage("dump_new_panels", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "cur_panel = %d, max_panel = %d, mapping = %x", s.selectedPanel, lastPanel,
               s.selected);
    Log("Dump new panels, Cp= %d MP= %d, Map= %x", s.selectedPanel, lastPanel, s.selected);
    for (int i = 0; i < 4; ++i)
    {
        Log("setpanel [%d] : Xo= %7.0f Yo= %7.0f", i, s.table[i].trans[0], s.table[i].trans[1]);
        Log("setpanel [%d] : XO= %7.0f Yo= %7.0f - New", i, s.table[i].trans[0],
            s.table[i].trans[1]);
    }
}

fid_model_params fid_model_record(int panel)
{
    GeometryLock lock(geometry_mutex());
    FidModelState& s = fid_model_state();
    return panel >= 0 && panel < kFidModelPanels ? s.table[panel] : s.Selected();
}

int fid_model_selected_panel()
{
    GeometryLock lock(geometry_mutex());
    return fid_model_state().selectedPanel;
}

const FidModelExports& fid_model_exports()
{
    FidModelState& s = fid_model_state();
    // The pointers lead into the shared state itself and stay valid after reset_fid_models, which
    // assigns to the same object.
    static const FidModelExports exports{s.replayFolder,    int(sizeof s.replayFolder),
                                         s.scanFolder,      int(sizeof s.scanFolder),
                                         &s.writeWithScans, &s.suppressLog,
                                         &GetScales};
    return exports;
}

void reset_fid_models()
{
    GeometryLock lock(geometry_mutex());
    // The mutex lives outside the state, so it can stay locked while the state, folder texts and
    // logging flags included, is replaced.
    fid_model_state() = FidModelState{};
}
