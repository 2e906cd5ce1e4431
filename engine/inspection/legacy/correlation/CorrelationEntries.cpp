#include "engine/inspection/legacy/correlation/CorrelationEntries.h"

#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <cassert>

namespace
{

CorrImage CurrentImage()
{
    return {vram, image_pitch};
}

} // namespace

FiducialCorrelation& scan_correlation()
{
    ScanContext& context = scan_context();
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

int corr_search_fixed(int x1, int y1, int x2, int y2, int* cx, int* cy, const unsigned char* image)
{
    return scan_correlation().CorrSearchFixed({image, image_pitch}, x1, y1, x2, y2, cx, cy);
}

int load_corr_search_parms()
{
    return load_corr_search_parms(scan_correlation().SearchParms());
}

int save_corr_search_parms()
{
    return save_corr_search_parms(scan_correlation().SearchParms());
}
