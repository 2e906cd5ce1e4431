/*
 * Gives the scan code plain functions over the one correlation object held in the scan context.
 * Nearly all of them pass their arguments straight to that object, adding the current image plane
 * or the image pitch where a search needs it. The object keeps its template and search parameters
 * between calls, so what one call sets is what later calls work with. The ellipse search is the
 * exception and works on a copy.
 */
#include "engine/inspection/legacy/correlation/CorrelationEntries.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <cassert>

namespace
{

// Built anew for each call, so a search sees the plane and pitch in force at that moment.
CorrImage CurrentImage()
{
    return {vram, image_pitch};
}

} // namespace

FiducialCorrelation& scan_correlation()
{
    ScanContext& context = scan_context();
    // The object is shared state reached without a lock, so calls belong on the scan thread; the
    // assert checks this only in builds without NDEBUG.
    assert(context.OnScanThread());
    return context.correlation;
}

int corr_2d_init()
{
    return scan_correlation().Init();
}

void set_ellipse_parms(FidTemplateParms parms)
{
    scan_correlation().SetEllipseParms(parms);
}

int do_eliptical_template()
{
    return scan_correlation().DoElipticalTemplate();
}

int generate_fid_template_scaled(int w, int h, int b_col, int m_col, int f_col, int shape,
                                 int inner_dark)
{
    return scan_correlation().GenerateScaled(w, h, b_col, m_col, f_col, shape, inner_dark);
}

int generate_fid_template_padded(int w, int h, int b_col, int m_col, int f_col, int shape,
                                 int inner_dark)
{
    return scan_correlation().GeneratePadded(w, h, b_col, m_col, f_col, shape, inner_dark);
}

int init_temp_fid()
{
    return scan_correlation().InitTempFid();
}

int get_cur_temp_fid(int x1, int y1, int x2, int y2, int* cx, int* cy)
{
    return scan_correlation().GetCurTempFid(CurrentImage(), x1, y1, x2, y2, cx, cy);
}

int get_temp_fid(int x1, int y1, int x2, int y2, int* cx, int* cy)
{
    return scan_correlation().GetTempFid(CurrentImage(), x1, y1, x2, y2, cx, cy);
}

// Only the pointer comes from the caller; the image must have its rows image_pitch apart, like the
// engine's own planes.
int corr_search_fixed(int x1, int y1, int x2, int y2, int* cx, int* cy, const unsigned char* image)
{
    return scan_correlation().CorrSearchFixed({image, image_pitch}, x1, y1, x2, y2, cx, cy);
}

int find_ellipse_centre(int x1, int y1, int x2, int y2, int, int* cx, int* cy, int ax, int ay,
                        const unsigned char* image)
{
    constexpr int kBackground = 60;
    constexpr int kRing = 140;
    constexpr int kEllipse = 180;
    // A component's ellipse is searched with a template of its own: the
    // scan's object keeps the fiducial template for the next fiducial.
    FiducialCorrelation ellipse = scan_correlation();
    // The copy is initialised before its template is generated, and a failure of either returns
    // before cx and cy are written.
    if (ellipse.Init() < 0 ||
        ellipse.GeneratePadded(ax, ay, kBackground, kRing, kEllipse, 0, 0) < 0)
        return -1;
    int x = 0;
    int y = 0;
    ellipse.CorrSearchFixed({image, image_pitch}, x1, y1, x2, y2, &x, &y);
    // The search result is in hundredths of a pixel, so it is divided by 100 for the cross and for
    // the caller; 12345 becomes 123, the fraction dropped.
    if (get_fast_flag() == 0)
    {
        display_set_colour(4);
        display_box(x1, y1, x2, y2);
        display_set_colour(2);
        draw_cross(x / 100, y / 100);
    }
    *cx = x / 100;
    *cy = y / 100;
    return 0;
}

int load_corr_search_parms()
{
    // The argument selects the overload that reads the default file; it fills the scan's own
    // parameters in place, and a failed load leaves them as they were.
    return load_corr_search_parms(scan_correlation().SearchParms());
}

int save_corr_search_parms()
{
    return save_corr_search_parms(scan_correlation().SearchParms());
}
