/*
 * Runs the operator's grey card, contrast grid and regional histogram measurements on the image
 * plane in vram, with results drawn over the image and, for most of them, printed on the console.
 * The measurements share the globals vram, XS, YS and image_pitch, and each checks that an image
 * exists before it reads a pixel. All but the flatness check snap fresh images first; that one
 * measures whatever the plane already holds. A return of 0 can mean that nothing was measured.
 */
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/paste/calibration/scales/ScalesFile.h"
#include "engine/paste/intensity/GreyGridMeasure.h"
#include "engine/paste/intensity/IntensityCalibration.h"
#include "engine/paste/intensity/IntensityProfiles.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace
{

std::string Format(const char* format, auto... values)
{
    // Text beyond 159 characters is cut off, not overrun, so this suits short screen labels.
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

bool ImageThere()
{
    return vram != nullptr && XS > 0 && YS > 0;
}

// The viewport's origin and size, centred on the image.
struct Viewport
{
    int x = 0, y = 0, width = 0, height = 0;
};
// A viewport size of zero or less means the whole image, and a larger one is cut to it. A width of
// 600 on an image 640 wide gives x = 20.
Viewport CentredViewport()
{
    Viewport v;
    v.width = viewport_width > 0 ? std::min(viewport_width, XS) : XS;
    v.height = viewport_height > 0 ? std::min(viewport_height, YS) : YS;
    v.x = (XS - v.width) / 2;
    v.y = (YS - v.height) / 2;
    return v;
}

// No bounds check: callers keep x and y inside the image and call ImageThere first.
int Pixel(int x, int y)
{
    return vram[static_cast<std::ptrdiff_t>(y) * image_pitch + x];
}

// The mean over a band of five rows (or columns) around the line.
std::vector<int> RowProfile(int y, int x, int n)
{
    std::vector<int> profile;
    for (int i = 0; i < n; ++i)
    {
        // Rows outside the image are left out of both sum and count, so a line at the edge is
        // averaged over fewer rows instead of being darkened. At y = 0 three rows count.
        int sum = 0, count = 0;
        for (int dy = -2; dy <= 2; ++dy)
            if (y + dy >= 0 && y + dy < YS)
            {
                sum += Pixel(x + i, y + dy);
                ++count;
            }
        profile.push_back(count ? sum / count : 0);
    }
    return profile;
}

std::vector<int> ColumnProfile(int x, int y, int n)
{
    std::vector<int> profile;
    for (int i = 0; i < n; ++i)
    {
        int sum = 0, count = 0;
        for (int dx = -2; dx <= 2; ++dx)
            if (x + dx >= 0 && x + dx < XS)
            {
                sum += Pixel(x + dx, y + i);
                ++count;
            }
        profile.push_back(count ? sum / count : 0);
    }
    return profile;
}

// The statistics come from the raw profile; smoothing serves the drawn curve alone. The row
// argument is an offset from the viewport's top, with the name written 12 pixels above it. Returns
// sigma, where 0 is perfectly flat.
int AnalyseProfile(const char* name, const std::vector<int>& profile, int row, int colour)
{
    const ProfileFlatness f = profile_flatness(profile);
    legacy_output::Console("\n%10s vector: [%3d] [%3d] [%3d], DV= %3d, Mean= %3d, Sigma = %3d\n",
                           name, f.first, f.middle, f.last, f.last - f.first, f.mean, f.sigma);
    const Viewport v = CentredViewport();
    const std::vector<int> smooth = smooth_three_point(profile, 10);
    display_set_colour(colour);
    dsp_str(name, v.x + 10, v.y + row - 12);
    draw_profile_values(smooth.data(), 0, static_cast<int>(smooth.size()), v.x, v.y + row, colour,
                        0);
    return f.sigma;
}

} // namespace

// Hands out the address of one shared int that starts at 0, so a caller that writes through it
// changes the gain for all others. No lock guards it.
int* aperture_gain()
{
    static int gain = 0;
    return &gain;
}

int measure_aperture_mean()
{
    // The table is disabled for the whole measurement, so every way out, including the one without
    // an image, has to call xy_enable_if_required.
    xy_disable();
    ip_select_image_buffer(0);
    // The camera's normal settings belong to the 2-D inspection, which has
    // not published them: the kept gain stays as it is.
    legacy_output::Log("measure_aperture_mean: camera normal gain: not available");
    legacy_output::Console("Camera Aperture + Framestore Gains Setting System rev 1.3\n\n");
    legacy_output::Console("Place  Calibration Grey card under the camera and...\n");
    legacy_output::Console("Adjust Camera Aperture until Mean is within 3 units of %d\n",
                           scales_intensity_values().targetGreyMean);
    legacy_output::Console("Or strike 's' to set the desired grey value ( c(ontrast, a(uto, "
                           "i(nten)\n");
    legacy_output::Console("g(ain, h(elp, I(ntensity map, J(single, K(col C(ontin, A(ll, "
                           "B(all, D(ig I/O\n");
    legacy_output::Console("(r(egional Contrast measure) And then strike 'x' when finished\n\n");
    const Viewport v = CentredViewport();
    clear_display();
    ip_snap_update(2);
    if (!ImageThere())
    {
        xy_enable_if_required();
        return 0;
    }
    int sum = 0;
    for (int i = 0; i < 3; ++i)
    {
        // Three boxes of 200 x 300 pixels side by side. With a viewport 640 wide at x = 0 they
        // start at 30, 210 and 390, so neighbours overlap by 20 pixels. Clamping the corner to the
        // last pixel keeps at least one pixel in each box on a small image, and needs XS and YS
        // above 0, which ImageThere has established.
        const int x1 = std::clamp(i * (v.width - 100) / 3 + v.x + 30, 0, XS - 1);
        const int y1 = std::clamp(v.y + (v.height - 300) / 2, 0, YS - 1);
        const int x2 = std::min(XS, x1 + 200);
        const int y2 = std::min(YS, y1 + 300);
        sum += cell_statistics(vram, image_pitch, x1, y1, x2, y2).mean;
        display_set_colour(i + 1);
        display_box(x1, y1, x2, y2);
    }
    // The plain mean of the three box means: a box cut short by the image edge weighs as much as a
    // full one.
    const int mean = sum / 3;
    display_set_colour(1);
    dsp_str(Format("mean = %d", mean).c_str(), v.x + 50, v.y + 50);
    kyv::timing::SleepFor(std::chrono::milliseconds(150));
    refresh_screen();
    // A stop or kill request ends the loop after its first pass.
    xy_enable_if_required();
    return mean;
}

int grey_card_flatness()
{
    legacy_output::Console("\n\n\nThis function should be applied to a smooth piece of grey "
                           "card\n\n");
    clear_display();
    if (!ImageThere() || XS < 8 || YS < 8)
        return 0;
    // Starting at 2 and taking XS - 4 pixels leaves out two pixels at each end; the minimum of 8
    // above keeps at least four in the profile. The horizontal sigma is the result, the vertical
    // one is just shown.
    const int horizontal = AnalyseProfile("Horizontal", RowProfile(YS / 2, 2, XS - 4), 30, 1);
    AnalyseProfile("Vertical", ColumnProfile(XS / 2, 2, YS - 4), 200, 2);
    refresh_screen();
    return horizontal;
}

int contrast_grid_measure()
{
    legacy_output::Console("\n\n\nThis function should be applied to a Contrast Grid\n\n");
    clear_display();
    ip_snap_update(3);
    const Viewport v = CentredViewport();
    const int x1 = v.x + v.width / 5;
    const int x2 = v.x + v.width * 4 / 5;
    const int y1 = v.y + v.height / 5;
    const int y2 = v.y + v.height * 4 / 5;
    // A span of at least 17 makes the step below at least 1; with a step of 0 the loop would never
    // end.
    if (!ImageThere() || x2 - x1 < 17 || y2 - y1 < 17)
    {
        legacy_output::Console("The contrast region is smaller than 17 pixels: not measured\n");
        return 0;
    }
    display_set_colour(1);
    display_box(x1, y1, x2, y2);
    int total = 0;
    for (bool horizontal : {true, false})
    {
        legacy_output::Console(horizontal ? "\n\nHorizontal Contrasts\n\n"
                                          : "\n\nVertical Contrasts\n\n");
        // Integer division can give more than 17 lines: a span of 200 has a step of 11 and 19
        // lines. The average therefore divides by the lines counted.
        const int step = horizontal ? (y2 - y1) / 17 : (x2 - x1) / 17;
        int sum = 0, count = 0;
        for (int at = horizontal ? y1 : x1; at < (horizontal ? y2 : x2); at += step)
        {
            std::vector<int> profile;
            if (horizontal)
                for (int x = x1; x < x2; ++x)
                    profile.push_back(Pixel(x, at));
            else
                for (int y = y1; y < y2; ++y)
                    profile.push_back(Pixel(at, y));
            const int contrast = profile_contrast(profile);
            legacy_output::Console("%3d ", contrast);
            sum += contrast;
            ++count;
        }
        legacy_output::Console(" ->%3d\n", count ? sum / count : 0);
        total += count ? sum / count : 0;
    }
    refresh_screen();
    return total / 2;
}

// The result is what appears on the screen; the return value is 0 whether or not anything was
// measured.
int regional_histograms()
{
    clear_display();
    ip_snap_update(2);
    if (!ImageThere())
        return 0;
    constexpr int kCells = 7;
    const int cw = XS / kCells;
    const int ch = YS / kCells;
    if (cw <= 2 || ch <= 2)
        return 0;
    for (int r = 0; r < kCells; ++r)
        for (int k = 0; k < kCells; ++k)
        {
            const int x1 = k * cw;
            // Each cell gives up its last two columns and rows, leaving a gap to its neighbour.
            // That is why cells of 2 pixels or less are refused above: they would be empty.
            const int x2 = std::min(XS - 2, (k + 1) * cw - 2);
            const int y1 = r * ch;
            const int y2 = std::min(YS - 2, (r + 1) * ch - 2);
            std::vector<int> histogram(256, 0);
            for (int y = y1; y < y2; ++y)
                for (int x = x1; x < x2; ++x)
                    ++histogram[static_cast<std::size_t>(Pixel(x, y))];
            const int mean = cell_statistics(vram, image_pitch, x1, y1, x2, y2).mean;
            display_set_colour(2);
            display_box(x1, y1, x2, y2);
            const std::vector<int> smooth = smooth_three_point(histogram, 4);
            // Two neighbouring grey values share a bin, so the valley and the T label are in bins,
            // not grey values: T 60 stands for greys 120 and 121. The loop needs smooth to keep
            // all 256 entries.
            std::vector<int> bins(128);
            for (std::size_t i = 0; i < bins.size(); ++i)
                bins[i] = smooth[2 * i] + smooth[2 * i + 1];
            const int valley = histogram_valley(bins);
            // At least 1, so that the division for the bar height cannot be by zero.
            const int tallest = std::max(1, *std::max_element(bins.begin(), bins.end()));
            display_set_colour(1);
            for (int i = 0; i < 128 && x1 + i < x2; ++i)
            {
                // The tallest bar stops 16 pixels below the cell's top, leaving room for the
                // label. In a cell 66 pixels high the tallest bar is 50 and a bin half as full
                // gets 25. Bins beyond the cell's right edge are not drawn.
                const int height = bins[static_cast<std::size_t>(i)] * (y2 - y1 - 16) / tallest;
                display_line(x1 + i, y2, x1 + i, y2 - height);
            }
            display_set_colour(4);
            display_line(x1 + valley, y1, x1 + valley, y2);
            display_set_colour(1);
            dsp_str(Format("M=%3d, T %3d", mean, valley).c_str(), x1 + 2, y1 + 2);
        }
    refresh_screen();
    return 0;
}
