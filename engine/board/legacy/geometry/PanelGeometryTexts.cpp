// The texts and log lines of the panel geometry.

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/TruncateToInt.h"
#include "engine/board/legacy/geometry/FiducialModel.h"
#include "engine/board/legacy/geometry/GeometryLock.h"
#include "engine/board/legacy/geometry/PanelGeometryState.h"
#include "engine/board/legacy/geometry/RunQueries.h"
#include "engine/frame/log/Log.h"

namespace
{

// Hundredths of a degree per radian.
constexpr double kCentidegreesPerRadian = 5729.578049044297;

} // namespace

// Builds the text from the state it is given and takes no lock itself, so the caller must hold the
// geometry lock for as long as it runs.
std::string panel_transform_text(const PanelGeometryState& s)
{
    const panel_transform& t = s.current;
    // Integer division drops the last two digits towards zero, so 1250 gives 12 and -1250 gives
    // -12. The differences printed later are taken after this cut: 199 and 201 become 1 and 2 and
    // show as -1.
    const int xo = t.x_offset / 100, yo = t.y_offset / 100;
    const int x2 = s.fid2OffsetX / 100, y2 = s.fid2OffsetY / 100;
    // The rotation goes out twice, as stored and in whole hundredths of a degree. The closing R
    // value is the radial scale's distance from 1 in steps of 1/500000, so 1.0001 prints as 50.
    return legacy_text::Format(
        "XO %4d YO %4d (%4d %4d) DXY %4d %4d\nOX %4d %4d SK %7f Sk4 %8.5f SX %8.6f Y %8.6f R "
        "%8.6f %d %d R%.0f\n",
        xo, yo, x2, y2, xo - x2, yo - y2, xo, yo, t.rotation, t.skew, t.x_scale, t.y_scale,
        t.radial_scale, t.scale_mode, TruncateToInt(t.rotation * kCentidegreesPerRadian),
        t.radial_scale * 500000 - 500000);
}

std::string format_panel_transform()
{
    GeometryLock lock(geometry_mutex());
    PanelGeometryState& s = panel_geometry_state();
    if (get_fid_model_level() != 0)
    {
        panel_transform& t = s.current;
        // The addresses are those of the shared current transform, so values stored through them
        // outlast this call and asking for the text can change what later readers see. The radial
        // scale is then set equal to the x scale.
        getnewfidvalues(&t.x_offset, &t.y_offset, &t.x_scale, &t.y_scale, &t.rotation);
        t.radial_scale = t.x_scale;
    }
    return panel_transform_text(s);
}

std::string format_panel_origin()
{
    GeometryLock lock(geometry_mutex());
    const PanelGeometryState& s = panel_geometry_state();
    // Without a fiducial run the last number is -1, so the text ends in "of -1".
    return legacy_text::Format("XO= %5d L1= %6d, Ldx= %.0f P= %d of %d", s.current.x_offset,
                               s.current.reference_x, s.lastCadDx, s.currentPanel,
                               last_fiducial_panel());
}

void log_panel_transform()
{
    GeometryLock lock(geometry_mutex());
    const PanelGeometryState& s = panel_geometry_state();
    const panel_transform& t = s.current;
    legacy_output::Log("old setpanel [%d] : xo= %7d, yo= %7d ScX= %7.5f R= %7.5f Sk= %6.4f, Ska4= "
                       "%6.4f, DoSc= %d",
                       s.currentPanel, t.x_offset, t.y_offset, t.x_scale, t.radial_scale,
                       t.rotation, t.skew, t.scale_mode);
}

void dump_old_panels()
{
    GeometryLock lock(geometry_mutex());
    const PanelGeometryState& s = panel_geometry_state();
    legacy_output::Log("Dump old panels, Cp= %d MaxPanel= %d", 0, last_fiducial_panel());
    // Entries are listed whether or not a panel was stored in them; an untouched one shows zeros.
    for (int i = 0; i < 4; ++i)
    {
        const panel_transform& t = s.table[i];
        LogMessage("dump_old_panels", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "setpanel [%d] : Xo = %7d Yo = %7d, Xl1 = %7d", i, t.x_offset, t.y_offset,
                   t.reference_x);
        LogMessage("dump_old_panels", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "setpanel [%d] : Xo= %7d Yo= %7d, Xl1 = %7d", i, t.x_offset, t.y_offset,
                   t.reference_x);
    }
}
