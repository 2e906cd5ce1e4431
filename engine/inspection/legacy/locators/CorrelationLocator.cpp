// The correlation locator of round features: a disc matched at a quarter of
// the resolution.

#include "engine/inspection/legacy/locators/EdgeLocators.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/correlation/CorrelationEntries.h"

#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// The w x h pixels at (x, y) of the current image, rows one after another.
std::vector<unsigned char> SaveBox(int x, int y, int w, int h)
{
    std::vector<unsigned char> saved(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int row = 0; row < h; ++row)
        std::memcpy(saved.data() + static_cast<std::size_t>(row) * w,
                    vram + static_cast<std::ptrdiff_t>(y + row) * image_pitch + x,
                    static_cast<std::size_t>(w));
    return saved;
}

void RestoreBox(const std::vector<unsigned char>& saved, int x, int y, int w, int h)
{
    for (int row = 0; row < h; ++row)
        std::memcpy(vram + static_cast<std::ptrdiff_t>(y + row) * image_pitch + x,
                    saved.data() + static_cast<std::size_t>(row) * w, static_cast<std::size_t>(w));
}

// Halves the w x h pixels at (x, y) in place by 2 x 2 means: the result
// lies at (x, y), (w / 2) x (h / 2). Each pixel is written after the four
// it is made of have been read.
void HalveBoxInPlace(int x, int y, int w, int h)
{
    for (int j = 0; j < h / 2; ++j)
    {
        unsigned char* out = vram + static_cast<std::ptrdiff_t>(y + j) * image_pitch + x;
        const unsigned char* top = vram + static_cast<std::ptrdiff_t>(y + 2 * j) * image_pitch + x;
        const unsigned char* bottom = top + image_pitch;
        for (int i = 0; i < w / 2; ++i)
            out[i] = static_cast<unsigned char>(
                (top[2 * i] + top[2 * i + 1] + bottom[2 * i] + bottom[2 * i + 1] + 2) / 4);
    }
}

} // namespace

int locate_by_correlation(int x1, int y1, int x2, int y2, int cx, int cy, int w, int h, int radius,
                          int along, AlgResults& results)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    timestamp_event("Begin_Corr", 0);
    ClampRectangleToImage(x1, y1, x2, y2);
    const int bw = x2 - x1;
    const int bh = y2 - y1;
    // Without a match the box's own centre stands: no offset.
    int foundX = x1 + bw / 8;
    int foundY = y1 + bh / 8;
    if (bw >= 4 && bh >= 4)
    {
        const std::vector<unsigned char> saved = SaveBox(x1, y1, bw, bh);
        HalveBoxInPlace(x1, y1, bw, bh);
        HalveBoxInPlace(x1, y1, bw / 2, bh / 2);
        if (find_ellipse_centre(x1, y1, x1 + bw / 4, y1 + bh / 4, 0, &foundX, &foundY, radius / 4,
                                radius / 4, vram) < 0)
            SCAN_LOG("locate_by_correlation", "no disc template of radius %d: the box centre",
                     radius);
        RestoreBox(saved, x1, y1, bw, bh);
    }
    const int X = x1 + 4 * std::abs(foundX - x1);
    const int Y = y1 + 4 * std::abs(foundY - y1);
    if (get_fast_flag() == 0)
    {
        display_set_colour(1);
        display_ellipse(cx, cy, radius, radius);
        draw_cross(cx, cy);
        display_set_colour(6);
        display_ellipse(X, Y, radius, radius);
        draw_cross(X, Y);
        display_set_colour(5);
    }
    const int leadX = g.leads[0];
    const int leadY = g.leads[1];
    if (leadX != 0 && leadY != 0)
    {
        const int lx = X + g.leads[2];
        const int ly = Y + g.leads[3];
        results[kResultPresence] =
            box_mean_clamped(vram, lx - std::abs(leadX), ly - std::abs(leadY), lx + std::abs(leadX),
                             ly + std::abs(leadY));
    }
    else
    {
        results[kResultPresence] =
            box_mean_clamped(vram, X - w / 10, Y - h / 10, X + w / 10, Y + h / 10);
    }
    const int dx = 100 * (cx - X);
    const int dy = 100 * (cy - Y);
    results[1] = results[2] = along != 0 ? dx : dy;
    results[3] = along != 0 ? dy : dx;
    timestamp_event("End_Corr", 0);
    return 1;
}
