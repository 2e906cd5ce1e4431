// The fiducial types: consistency, the hand-over to the correlation, the
// alternates and their LED settings, and the parameter table of the COM
// fiducial interface.

#include "engine/board/legacy/cad/FiducialTypes.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/board/links/ScaleLink.h"

#include <cmath>
#include <cstdlib>

namespace kyv::cad
{
namespace
{

// Owns the single fiducial record and the operations on it; the editor, the file and the training
// reach it through fiducial_parms. After a change to the current type, check_fiducial_parms brings
// its sizes into line and update_corr_parms passes them on in pixels; the second call is what
// carries a change to the correlation. The list functions work by index on a fixed table, of which
// the first max_fiducial entries are in use.
FiducialParms theFiducialParms;
// The older code's colour mode (set at start-up for a colour display):
// alternative LEDs are then never chosen by the grey levels.
bool fiducialColourMode = false;

int FidPixelsX(int microns)
{
    // Without a scale the micrometre value passes through unchanged; with one, the fraction of a
    // pixel is cut off.
    return static_cast<int>(scale_link().MicronsToPixelsX(microns).value_or(microns));
}
int FidPixelsY(int microns)
{
    return static_cast<int>(scale_link().MicronsToPixelsY(microns).value_or(microns));
}

} // namespace

FiducialParms& fiducial_parms()
{
    return theFiducialParms;
}

void reset_fiducial_parms()
{
    theFiducialParms = FiducialParms{};
}

void set_fiducial_colour_mode(bool on)
{
    fiducialColourMode = on;
}

// The pointer leads into the live record, so a write through it does not run check_fiducial_parms
// or update_corr_parms. The slot is checked against the table size, not the count in use.
// Parameters 16, 17 and 18 all give F_LEDs.
int* fiducial_parameter_address(int parameter, int alternate)
{
    FiducialParms& p = theFiducialParms;
    if (alternate < 0 || alternate >= kMaxFiducialTypes)
        return nullptr;
    FiducialType& t = p.types[static_cast<size_t>(alternate)];
    // The view offsets cross over in this table: the interface's x offset is
    // the file's V_YOFS and its y offset V_XOFS; clients rely on it.
    int* const table[kFiducialParameterCount] = {
        &t.TX,         &t.TY,         &t.PX,       &t.PY,       &t.SX,
        &t.SY,         &t.BCOL,       &t.MCOL,     &t.FCOL,     &t.INNER,
        &p.view_y_ofs, &p.view_x_ofs, &p.search_x, &p.search_y, &p.fiducial_threshold,
        &t.Rect,       &t.F_LEDs,     &t.F_LEDs,   &t.F_LEDs,   &p.force_barcode};
    if (parameter < 0 || parameter >= kFiducialParameterCount)
        return nullptr;
    return table[parameter];
}

} // namespace kyv::cad

using kyv::cad::fiducial_parms;

void check_fiducial_parms()
{
    kyv::cad::FiducialType& t = fiducial_parms().Current();
    // Signs go first, as the comparisons below assume positive sizes; the template comes last, as
    // it depends on the corrected ring.
    for (int* value : {&t.BCOL, &t.MCOL, &t.FCOL, &t.PX, &t.PY, &t.SX, &t.SY, &t.INNER})
        *value = std::abs(*value);
    // With Rect 3 the ring may stay smaller than the centre. For other shapes PX 500 with SX 480
    // gives SX 502.
    if (t.Rect != 3)
    {
        if (t.SX < t.PX)
            t.SX = t.PX + 2;
        if (t.SY < t.PY)
            t.SY = t.PY + 2;
    }
    if (t.INNER >= t.PX)
        t.INNER = t.PX - 2;
    // The template has to span the diameter plus 40: SX 800 raises a TX of 1500 to 1640. PX and PY
    // are tested as well, since with Rect 3 they can be the larger.
    if (2 * t.SX + 40 >= t.TX)
        t.TX = 2 * t.SX + 40;
    if (2 * t.SY + 40 >= t.TY)
        t.TY = 2 * t.SY + 40;
    if (2 * t.PX + 40 >= t.TX)
        t.TX = 2 * t.PX + 40;
    if (2 * t.PY + 40 >= t.TY)
        t.TY = 2 * t.PY + 40;
}

void update_corr_parms()
{
    kyv::cad::FiducialParms& p = fiducial_parms();
    const kyv::cad::FiducialType& t = p.Current();
    legacy_output::Log("i = %d, view_x_ofs = %d, view_y_ofs = %d, force_barcode = %d",
                       p.current_fiducial_type, p.view_x_ofs, p.view_y_ofs, p.force_barcode);
    legacy_output::Log("Updating Fiducial Parms: %3d, %3d, %3d, %3d, %3d, %3d, %3d )", t.TX, t.TY,
                       t.PX, t.PY, t.SX, t.SY, t.INNER);
    using kyv::cad::FidPixelsX;
    using kyv::cad::FidPixelsY;
    // SetEllipseParms gets these by position, so the order must not change. Only sizes are
    // converted; grey levels, ZCMODE and Rect go as they are.
    const std::array<int, 12> values = {FidPixelsX(t.TX),
                                        FidPixelsY(t.TY),
                                        FidPixelsX(t.PX),
                                        FidPixelsY(t.PY),
                                        FidPixelsX(t.SX),
                                        FidPixelsY(t.SY),
                                        t.BCOL,
                                        t.MCOL,
                                        t.FCOL,
                                        t.ZCMODE,
                                        FidPixelsX(t.INNER),
                                        t.Rect};
    inspection_run_link().SetEllipseParms(values);
    inspection_run_link().SetBoardViewOfs(p.view_x_ofs, p.view_y_ofs);
    results_link().SetBarcodeLineMap(p.force_barcode);
}

int set_alternate_fid_parms(int index)
{
    kyv::cad::FiducialParms& p = fiducial_parms();
    if (index < 0 || index >= p.max_fiducial)
        return -1;
    p.current_fiducial_type = index;
    update_corr_parms();
    return index;
}

int max_fiducial()
{
    return fiducial_parms().max_fiducial;
}

int has_different_alternative_leds_status()
{
    const kyv::cad::FiducialParms& p = fiducial_parms();
    for (int i = 1; i < p.max_fiducial; ++i)
    {
        if (p.types[static_cast<size_t>(i)].F_LEDs != p.types[0].F_LEDs)
            return 1;
    }
    return 0;
}

int fiducial_needs_alternative_leds()
{
    const kyv::cad::FiducialType& t = fiducial_parms().Current();
    // 1 forces the alternative LEDs on and 2 forces them off. Otherwise a background darker than
    // the centre asks for them, as 150 against 250 does, unless colour mode is on.
    if (t.F_LEDs == 1)
        return 1;
    if (t.F_LEDs == 2 || kyv::cad::fiducialColourMode)
        return 0;
    return t.BCOL < t.FCOL ? 1 : 0;
}

void get_bs_threshold(int* value)
{
    const int threshold = fiducial_parms().bs_thresh;
    // Only 81 to 249 is handed out; otherwise the caller's number stays, so it should hold a
    // default beforehand.
    if (value != nullptr && threshold > 80 && threshold < 250)
        *value = threshold;
}

void copy_fiducial_type(int from, int to)
{
    kyv::cad::FiducialParms& p = fiducial_parms();
    // Bounded by the table and not by the count, so the editor can fill the slot just past the
    // last type before raising the count.
    if (from < 0 || to < 0 || from >= kyv::cad::kMaxFiducialTypes ||
        to >= kyv::cad::kMaxFiducialTypes)
        return;
    p.types[static_cast<size_t>(to)] = p.types[static_cast<size_t>(from)];
}

int delete_fiducial_type(int index)
{
    kyv::cad::FiducialParms& p = fiducial_parms();
    if (index < 0 || index >= p.max_fiducial)
        return p.max_fiducial;
    // With 3 types and the last one current, deleting index 0 moves 1 and 2 down, takes the
    // current index from 2 to 1 and returns 2. The new count is only returned, so the caller must
    // store it.
    for (int i = index; i + 1 < p.max_fiducial; ++i)
        p.types[static_cast<size_t>(i)] = p.types[static_cast<size_t>(i + 1)];
    if (p.current_fiducial_type == p.max_fiducial - 1 && p.current_fiducial_type > 0)
        --p.current_fiducial_type;
    return p.max_fiducial - 1;
}
