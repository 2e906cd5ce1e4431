/*
 * Samples a horizontal and a vertical grey profile through a point and draws them as bar panels
 * with position and statistics below. display_mip drives it: it limits the point, clears the old
 * panel, then samples, smooths and draws each direction in turn. The settings, the last point and
 * the last panel's bottom live in one shared state, which decides whether a call draws and how
 * much it clears.
 */
#include "engine/image/legacy/views/ProfilePanel.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/OlderConsoleTools.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/image/links/OlderImageLinks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace
{

constexpr int kProfileLength = 64;

struct PanelState
{
    ProfilePanelSettings settings;
    // Negative means no earlier point, which also hides the distance lines.
    int lastX = -1;
    int lastY = -1;
    int lastBottom = 0;
};

PanelState thePanel;

void Text(int x, int y, const char* format, int a, int b)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    dsp_str(text, x, y);
}

} // namespace

ProfilePanelSettings& profile_panel_settings()
{
    return thePanel.settings;
}

// The settings return to their defaults too, not just the remembered point.
void reset_profile_panel()
{
    thePanel = PanelState{};
}

// labelFormat may hold at most one integer conversion, which gets the mean; a format without one
// simply ignores it. A negative offset extends the axis below the base row, where bars of negative
// values go.
int draw_profile_panel(const int* v, int n, int x, int top, int height, int scale,
                       const char* labelFormat, int tickStep, int offset)
{
    // The lower limit of 1 prevents a division by zero here and an endless tick loop below.
    scale = std::max(scale, 1);
    tickStep = std::max(tickStep, 1);
    const int base = top + height / scale;
    if (offset == 0)
    {
        display_set_colour(255);
        display_line(x + n / 2, top - 4, x + n / 2, base + 4);
    }
    display_set_colour(3);
    for (int i = 0; v && i < n; ++i)
        display_line(x + i, base - v[i] / scale, x + i, base);
    display_set_colour(2);
    char label[64];
    std::snprintf(label, sizeof label, labelFormat ? labelFormat : "", vector_mean(v, n));
    const int bottom = base - offset + 8;
    dsp_str(label, x, bottom);
    display_set_colour(255);
    display_line(x, base, x + n, base);
    display_line(x, top, x, base - offset);
    display_set_colour(4);
    // Ticks count down from the top: height 256, scale 2 and step 32 give 256, 192, 128, 64, 0.
    // Height 75, scale 1, step 25 and offset -75 run from 75 down to -75.
    int value = scale * (height / scale);
    for (int row = top; row <= base - offset; row += tickStep, value -= scale * tickStep)
    {
        display_line(x - 10, row, x, row);
        dsp_int3(value, x - 26, row);
    }
    return bottom;
}

void prompt_profile_settings()
{
    ProfilePanelSettings& s = thePanel.settings;
    prompt_two_ints("Image vector Lines    [%d], Delta    [%d] : ", &s.lines, &s.delta);
    prompt_two_ints("\nImage vector H Smooth [%d], V Smooth [%d] : ", &s.horizontalSmoothing,
                    &s.verticalSmoothing);
    // Negative answers become 0 only after both prompts; the ruler spacing is not asked for.
    for (int* value : {&s.lines, &s.delta, &s.horizontalSmoothing, &s.verticalSmoothing})
        *value = std::max(*value, 0);
}

void display_mip(int x, int y, int force)
{
    if (!force)
        return;
    OlderImageServices& services = older_image_services();
    ProfilePanelSettings& s = thePanel.settings;
    const int viewY = services.GetViewport().value_or(std::pair{0, 0}).second;
    const int top = viewY + 20;
    const int left = XS - 104;
    // A low image has no room for the difference panels. Setting delta to 0 changes the shared
    // settings, so it outlasts this call.
    const bool compact = YS < 701;
    if (compact)
        s.delta = 0;
    // Half a profile is 32 pixels, so the 64 samples stay inside the image; the inner max keeps
    // the upper limit from falling below the lower one, which std::clamp requires.
    x = std::clamp(x, 32, std::max(XS - 32, 32));
    y = std::clamp(y, 32, std::max(YS - 32, 32));
    log_printf("display_mip: X= %3d %3d, B%d", x, y, force);
    if (x == thePanel.lastX && y == thePanel.lastY)
        return;
    // A point in the strip above the panel opens the settings prompt instead of being measured;
    // the last point, if there is one, is then drawn again with the new settings.
    if (x > left && y < top)
    {
        prompt_profile_settings();
        if (thePanel.lastX < 0)
            return;
        x = thePanel.lastX;
        y = thePanel.lastY;
        thePanel.lastX = -1; // show it again
    }
    // The text lines reach 84 rows below the last panel's bottom, so 100 more rows cover them.
    const int clearBottom = std::min(std::max(thePanel.lastBottom, top) + 100, YS);
    display_set_colour(0);
    fill_screen_rect(left - 34, top, XS, clearBottom);
    erase_graphics_in_box(left - 34, top, XS, clearBottom);

    std::array<int, kProfileLength> raw{};
    std::array<int, kProfileLength> smooth{};
    std::array<int, kProfileLength> delta{};
    // Draws whatever smooth holds at the time of the call, so each direction must be sampled and
    // smoothed first, and drawn before the next one reuses the buffers.
    const auto panel = [&](int panelTop, const char* label, const char* deltaLabel)
    {
        int bottom =
            draw_profile_panel(smooth.data(), kProfileLength, left, panelTop, 256, 2, label, 32, 0);
        if (s.delta > 0)
        {
            diff_profile_lag(smooth.data(), delta.data(), kProfileLength, s.delta);
            bottom = draw_profile_panel(delta.data(), kProfileLength, left, bottom + 8, 75, 1,
                                        deltaLabel, 25, -75);
        }
        return bottom;
    };
    get_h_ruler(x - kProfileLength / 2, y, kProfileLength, raw.data(), 1, s.spacing, s.lines);
    smoother_n(raw.data(), smooth.data(), kProfileLength, s.horizontalSmoothing);
    panel(top, "Hor: M %3d", "D Hor");
    get_v_ruler(x, y - kProfileLength / 2, kProfileLength, raw.data(), 1, s.spacing, s.lines);
    smoother_n(raw.data(), smooth.data(), kProfileLength, s.verticalSmoothing);
    // With differences one direction takes 302 rows (136 for the profile, 8 gap, 158 for the
    // difference), which fits in 360; without them 136 fit in 180.
    const int bottom = panel(top + (compact ? 180 : 360), "Ver: M %3d", "D Ver");

    display_set_colour(1);
    const int textX = left - 32;
    Text(textX, bottom + 20, " X=%4d Y=%4d", x, y);
    if (thePanel.lastX >= 0)
    {
        const int dx = x - thePanel.lastX;
        const int dy = y - thePanel.lastY;
        Text(textX, bottom + 36, "DX=%4d Y=%4d", dx, dy);
        const auto mx = services.PixelsToMicronsX(dx);
        const auto my = services.PixelsToMicronsY(dy);
        // The micron line is left out unless both conversions give a value.
        if (mx && my)
            Text(textX, bottom + 52, "Mx=%4d y=%4d", static_cast<int>(std::lround(*mx)),
                 static_cast<int>(std::lround(*my)));
    }
    std::array<int, HISTOGRAM_BINS> histogram{};
    int mean = 0;
    int sigma = 0;
    // Statistics of a box reaching 8 pixels each way, then of one reaching 2, shown as sM and sS.
    hist_box_stepped(vram, x - 8, y - 8, x + 8, y + 8, histogram.data(), 1, 0);
    hist_mean_sigma(histogram.data(), 256, &mean, &sigma);
    Text(textX, bottom + 68, " M=%4d S=%4d", mean, sigma);
    hist_box_stepped(vram, x - 2, y - 2, x + 2, y + 2, histogram.data(), 1, 0);
    hist_mean_sigma(histogram.data(), 256, &mean, &sigma);
    Text(textX, bottom + 84, "sM=%4d S=%4d", mean, sigma);

    // Stored only after a full draw, so the distance lines above compare with the previous point.
    thePanel.lastX = x;
    thePanel.lastY = y;
    thePanel.lastBottom = bottom;
    display_refresh_with_graphics(XS - 120, 0, XS, YS);
}
