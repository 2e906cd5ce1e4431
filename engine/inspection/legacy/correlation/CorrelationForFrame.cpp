/*
 * Passes the start-up's and the fiducial location's virtual calls on to the older code's free
 * functions, whose int status comes back unchanged, so an optional returned here holds a value
 * even when that value is a failure code.
 */
#include "engine/inspection/legacy/correlation/CorrelationForFrame.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/correlation/CorrelationEntries.h"
#include "engine/inspection/legacy/views/ViewLighting.h"
#include "engine/inspection/legacy/views/ViewSnaps.h"
#include "engine/lighting/legacy/LightModes.h"

int InspectionStartupForFrame::LoadCorrSearchParms()
{
    return load_corr_search_parms();
}

int InspectionStartupForFrame::SaveCorrSearchParms()
{
    return save_corr_search_parms();
}

std::optional<int> InspectionStartupForFrame::SnapsPerView()
{
    return get_number_of_snaps();
}

std::optional<int> CorrelationForFiducials::InitCorrelation()
{
    return corr_2d_init();
}

std::optional<int> CorrelationForFiducials::BuildTemplate()
{
    return do_eliptical_template();
}

std::optional<int> CorrelationForFiducials::Search(int x1, int y1, int x2, int y2, int* cx, int* cy)
{
    // The correlation keeps its own copy of the fast setting and decides by it whether to draw and
    // print the result, so the copy is renewed before the search starts.
    scan_correlation().SetDisplaySpeed(scan_context().fiducials.settings.fast);
    return get_cur_temp_fid(x1, y1, x2, y2, cx, cy);
}

std::optional<int> CorrelationForFiducials::SnapEndAndMove(int n, int move)
{
    return new_snap_end_and_move(n, move);
}

std::optional<int> CorrelationForFiducials::AcquireColourFiducialImage()
{
    const int previous = get_current_application();
    set_current_application(0);
    const int status = colour_fire_view_lights_and_acquire_images(0);
    // The status is held while the application is put back, so a failed acquisition restores it
    // too.
    set_current_application(previous);
    return status;
}
