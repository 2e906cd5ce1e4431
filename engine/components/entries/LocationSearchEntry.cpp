/*
 * Locates a part by correlating along the box and reports the score as presence and the distance
 * of the peak from the middle as the offset across. corr_line must run before the kernel and peak
 * position are read.
 */
#include "engine/components/entries/LocationSearchEntry.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <cstdlib>

int search_location_entry(int x1, int y1, int x2, int y2, int dsp, int ori, AlgResults& results)
{
    CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    // Makes both lead sizes odd in the shared geometry: 6 becomes 7, 7 stays.
    g.leads[0] |= 1;
    g.leads[1] |= 1;
    display_set_colour(3);
    const bool across = angle_is_90_or_270(ori);
    corr_set_smoothing(across ? g.leads[0] : g.leads[1]);
    const int score = corr_line(x1, y1, x2, y2, 1, 0, 0);
    int kernel[4] = {};
    get_corr_kernel(kernel);
    const int extent = across ? x2 - x1 : y2 - y1;
    // Times 50 is half the free length in hundredths: 60 less 10 and 10 gives 2000, or 20 pixels.
    results[kResultAcrossOffset] =
        (extent - std::abs(kernel[1]) - std::abs(kernel[0])) * 50 - corr_peak_position;
    if (dsp > 1 && get_fast_flag() == 0)
        display_box(x1, y1, x2, y2);
    results[kResultPresence] = score;
    results[kResultEndOffset1] = 0;
    results[kResultEndOffset2] = 0;
    results[kResultSkew] = 0;
    return 1;
}
