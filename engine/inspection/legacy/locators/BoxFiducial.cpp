// The box fiducial: a square mark's centre from three filtered profiles.

#include "engine/inspection/legacy/locators/EdgeLocators.h"

#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"

#include <algorithm>
#include <vector>

int boxfid(int x1, int y1, int x2, int y2, int hx, int hy, int bright, int* xOut, int* yOut)
{
    const int w = std::clamp(x2 - x1, 1, kEdgeProfileMax);
    const int h = std::clamp(y2 - y1, 1, kEdgeProfileMax);
    const int cx = (x1 + x2) / 2;
    const int e = std::clamp(2 * hx + 1, 1, w);
    const int f = std::clamp(2 * hy + 1, 1, h);
    std::vector<int> profile(static_cast<std::size_t>(std::max(w, h)) + 1, 0);
    std::vector<int> filtered(profile.size(), 0);
    std::vector<int> work(profile.size(), 0);

    get_v_ruler(cx, y1, h, profile.data(), 1, std::max(w / 7, 1), 7);
    smooth3_twice(profile.data(), h);
    // Whole samples: the top of the mark.
    const int top = filter_and_find_extreme(filtered.data(), profile.data(), 0, h, f, bright, 0);

    get_h_ruler(x1, y1 + top + f / 2, w, profile.data(), 1, 2, std::max(f / 2, 1));
    smoother(profile.data(), work.data(), w, 3);
    const int xs = filter_and_find_extreme(filtered.data(), work.data(), 0, w, e, bright, 1);

    get_v_ruler(x1 + e / 2 + xs / 100, y1, h, profile.data(), 1, 2, std::max(e / 2, 1));
    smoother(profile.data(), work.data(), h, 3);
    const int ys = filter_and_find_extreme(filtered.data(), work.data(), 0, h, f, bright, 1);
    SCAN_LOG("boxfid", "box fiducial: xs= %d, ys= %d", xs, ys);

    *xOut = xs + 50 * e + 100 * x1;
    *yOut = ys + 100 * y1 + 50 * f;
    if (get_fast_flag() == 0)
    {
        display_set_colour(1);
        display_line(*xOut / 100 - 4, *yOut / 100, *xOut / 100 + 4, *yOut / 100);
        display_line(*xOut / 100, *yOut / 100 - 4, *xOut / 100, *yOut / 100 + 4);
    }
    // The filtered value at the found place is a sum of f samples of a
    // strength-3 smoothing (nine times the grey): divided by 9 f it is the
    // grey level, which keeps the presence within 0-1000.
    const int at = std::clamp(ys / 100 + f / 2, 0, h - 1);
    const int v = std::clamp(filtered[static_cast<std::size_t>(at)] / (9 * f), 0, 256);
    const int presence = bright != 0 ? v * 1000 / 256 : (256 - v) * 1000 / 256;
    if (get_fast_flag() == 0)
        ConsolePrintf("%3d %3d %4d\n", *xOut, *yOut, presence);
    return presence;
}
