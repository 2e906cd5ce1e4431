/*
 * Locates a component's centre from four marks at the corners of a rectangle around its expected
 * position. do_local_fids places a search window on each corner, collects the found positions and
 * crosses the diagonals. The centre stays in one process-wide state, where the getters read it
 * afterwards. The rectangle's width and height live in the same state and must be set before a
 * run, because they decide where the windows go.
 */
#include "engine/board/legacy/geometry/LocalFiducials.h"

#include "engine/board/legacy/CameraPixels.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/TruncateToInt.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/LightingLink.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/log/Log.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <cmath>

namespace
{

using legacy_output::Log;

struct LocalFiducialState
{
    // Width and height are microns, while the centre is hundredths of a camera pixel, so the two
    // pairs cannot be mixed.
    int width = 0;
    int height = 0;
    int centreX = 0;
    int centreY = 0;
};

LocalFiducialState& State()
{
    static LocalFiducialState state;
    return state;
}

int Exit(const char* text, int result)
{
    LogMessage("do_local_fids", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "%s", text);
    return result;
}

} // namespace

int do_local_fids(int x, int y, int command)
{
    LogMessage("do_local_fids", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "x_centre = %d, y_centre = %d, cmd = %d", x, y, command);
    const LocalFiducialState& s = State();
    const int hw = s.width / 2, hh = s.height / 2;
    // The index order matters: 0 and 3 must be opposite corners, as must 1 and 2, for the
    // diagonals to cross.
    const int markX[4] = {x - hw, x + hw, x - hw, x + hw};
    const int markY[4] = {y - hh, y - hh, y + hh, y + hh};
    // The zeros stay in place for a mark that is not searched; if that happens to all four, the
    // diagonals have no x extent and no centre is stored.
    int foundX[4] = {}, foundY[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        int more[2] = {};
        do_1_local_fid(markX[i], markY[i], &foundX[i], &foundY[i], &more[0], &more[1], command);
    }
    if (!lighting_link().SetFiducialLightingAsNeeded())
        Log("do_local_fids: fiducial lighting not available");
    if (command == -1 || command == -3)
        return Exit("(1) returning 0", 0);
    if (intersect_local_fid_diagonals(foundX, foundY) < 0)
        return Exit("(2) returning 0", 0);
    display_set_colour(1);
    // Hundredths of a pixel become whole pixels for drawing.
    draw_cross(s.centreX / 100, s.centreY / 100);
    return Exit("default returning 1", 1);
}

int do_1_local_fid(int x, int y, int* out1, int* out2, int* out3, int* out4, int command)
{
    LogMessage("do_1_local_fid", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER, "cmd = %d", command);
    InspectionRunLink& run = inspection_run_link();
    const std::optional<std::pair<int, int>> halfWindow = run.FidSearchHalfWindow();
    const std::optional<CameraPixels> pixels = CameraPixels::Get();
    if (!halfWindow || !pixels)
    {
        Log("Local Fiducial: %s not available, returning -1",
            halfWindow ? "camera scales" : "fiducial search window");
        return -1;
    }
    const auto [hx, hy] = *halfWindow;
    const int x1 = pixels->X(static_cast<double>(x) - hx);
    const int y1 = pixels->Y(static_cast<double>(y) - hy);
    const int x2 = pixels->X(static_cast<double>(x) + hx);
    const int y2 = pixels->Y(static_cast<double>(y) + hy);
    display_set_colour(4);
    display_box(x1, y1, x2, y2);
    if (x1 < 0 || x2 > XS)
    {
        Log("Local Fiducial: X Error %d %d", x1, x2);
        legacy_output::Console("Local Fiducial: X Error %d %d\n", x1, x2);
        Log("Local Fiducial error, returning -1");
        return -1;
    }
    Log("LFF: Local %3d %3d %3d %3d", x1, y1, x2, y2);
    if (command != -1)
    {
        // The search works on a copy that starts with the caller's values and is written back
        // afterwards.
        int found[4] = {*out1, *out2, *out3, *out4};
        if (!run.Do1Fid(x1, y1, x2, y2, found, 1, 0, 0))
            Log("Local Fiducial: fiducial search not available");
        *out1 = found[0];
        *out2 = found[1];
        *out3 = found[2];
        *out4 = found[3];
    }
    return 0;
}

int intersect_local_fid_diagonals(const int xs[4], const int ys[4])
{
    const double dx1 = static_cast<double>(xs[3]) - xs[0];
    const double dx2 = static_cast<double>(xs[1]) - xs[2];
    // Rejects marks found in the wrong left-to-right order and keeps the divisions below away from
    // zero.
    if (dx1 < 0.001 || dx2 < 0.001)
        return -1;
    const double s1 = (static_cast<double>(ys[3]) - ys[0]) / dx1;
    const double s2 = (static_cast<double>(ys[1]) - ys[2]) / dx2;
    if (s1 == s2)
        return -1;
    // Solves y0 + s1 * (x - x0) = y1 + s2 * (x - x1) for x. Marks (0,0), (100,0), (0,100),
    // (100,100) give s1 = 1 and s2 = -1, so cx = (0 + 0 + 100 - 0) / 2 = 50 and cy = 50.
    const double cx = (ys[1] + s1 * xs[0] - s2 * xs[1] - ys[0]) / (s1 - s2);
    const double cy = s1 * cx - s1 * xs[0] + ys[0];
    if (!std::isfinite(cx) || !std::isfinite(cy))
        return -1;
    LocalFiducialState& s = State();
    // Adding a half before truncating rounds a positive centre to the nearest unit.
    s.centreX = TruncateToInt(cx + 0.5);
    s.centreY = TruncateToInt(cy + 0.5);
    return 1;
}

int get_local_fid_x()
{
    return State().centreX;
}

int get_local_fid_y()
{
    return State().centreY;
}

void set_local_fid_width(int microns)
{
    State().width = microns;
}

void set_local_fid_height(int microns)
{
    State().height = microns;
}

int* local_fid_width_ptr()
{
    return &State().width;
}

int* local_fid_height_ptr()
{
    return &State().height;
}

void set_loc_file_mode(int mode)
{
    Log("SLF: %d", mode);
    thePlacementTable.location_file_mode = mode != 0;
}
