// The progress label the view scan draws on the display after each view,
// and the display viewport it is drawn in.

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/views/DisplayViewport.h"
#include "engine/inspection/legacy/views/KnownBadPanelViews.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int kProgressAreaPixels = 32;
constexpr int kProgressBrightMean = 128;
// Where the label stands in the viewport.
constexpr int kProgressLeft = 8;
constexpr int kProgressTop = 16;

// The mean grey of the displayed picture over the 32 x 32 area at (x, y),
// clipped to the picture; 0 without a picture.
int ProgressAreaMean(int x, int y)
{
    if (gram == nullptr || XS <= 0 || YS <= 0)
        return 0;
    const int step = std::max(pixel_step, 1);
    const int x1 = std::clamp(x, 0, XS);
    const int y1 = std::clamp(y, 0, YS);
    const int x2 = std::min(x1 + kProgressAreaPixels, XS);
    const int y2 = std::min(y1 + kProgressAreaPixels, YS);
    long long sum = 0;
    long long count = 0;
    for (int row = y1; row < y2; ++row)
    {
        const unsigned char* line = gram + static_cast<long long>(row) * gram_pitch;
        for (int col = x1 * step; col < x2 * step; ++col)
            sum += line[col];
        count += static_cast<long long>(x2 - x1) * step;
    }
    return count > 0 ? static_cast<int>(sum / count) : 0;
}

} // namespace

void show_view_progress(int view)
{
    const ScanContext& ctx = scan_context();
    if (c_view < 1 || ctx.scan.inInspect == 0 || ctx.scan.fast != 0 || view < 0 || view >= c_view)
        return;
    int vx = 0;
    int vy = 0;
    get_viewport(&vx, &vy);
    const int x = vx + kProgressLeft;
    const int y = vy + kProgressTop;
    char text[32];
    std::snprintf(text, sizeof text, "%3d %%", view * 100 / c_view);
    // Dark text where the picture is bright.
    display_set_colour(ProgressAreaMean(x, y) > kProgressBrightMean ? 3 : 4);
    dsp_str(text, x, y);
    char bad[kKnownBadEntries + 1];
    if (older_config().autoBadPanel > 1 && known_bad_panels_text(bad, sizeof bad) > 0 &&
        bad[0] != '\0')
        dsp_str(bad, x, y - 16);
    const int failed = ctx.scan.failedComponents;
    if (failed != 0)
    {
        std::snprintf(text, sizeof text, "%3d E", failed);
        display_set_colour(1);
        dsp_str(text, x, y + 14);
    }
    if (is_developer_level())
    {
        std::snprintf(text, sizeof text, "%4d G", ctx.scan.currentRow - failed);
        display_set_colour(2);
        dsp_str(text, x - 8, y + 30);
    }
}
