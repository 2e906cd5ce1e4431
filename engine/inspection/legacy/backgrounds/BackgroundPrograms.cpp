/*
 * Measures the brightness around fiducial 1 and switches between the two forms of a board program
 * accordingly. handle_black_white_files takes histograms of a box and of a larger box around it,
 * and compares the mean of their difference with a threshold. It leaves the outcome in the shared
 * settings, where handle_black picks it up, derives both program names from the loaded view file
 * and loads the other form if the wrong one is in. The measurement must therefore be stored before
 * handle_black runs.
 */
#include "engine/inspection/legacy/backgrounds/BackgroundPrograms.h"

#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"

#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/lighting/legacy/LightingSetters.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

namespace
{

constexpr const char* kCadPrefix = "cad/";
constexpr const char* kPlacementExtension = ".plx";
constexpr int kLedsOn = 1;
constexpr int kLedsOff = 2;
constexpr int kMeasurementSnaps = 2;
// The base lines lie 160 apart and a bar is at most 150 tall, so the three graphs do not touch.
constexpr std::array<int, 3> kGraphBases{160, 320, 480};
constexpr int kGraphHeight = 150;
constexpr int kGraphColour = 2;

using Histogram = std::array<int, HISTOGRAM_BINS>;

// Hands check_and_load a zero-terminated copy, since it gets a pointer to writable characters and
// the name must stay as it is.
int CheckAndLoad(const std::string& name)
{
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    return check_and_load(text.data());
}

// The 256 bins as vertical bars over the base line, the highest bin
// kGraphHeight pixels tall.
void DrawHistogram(const Histogram& h, int base)
{
    // At least 1, so an empty histogram does not divide by zero.
    const int highest = std::max(1, *std::max_element(h.begin(), h.begin() + 256));
    display_set_colour(kGraphColour);
    for (int bin = 0; bin < 256; ++bin)
    {
        // With a highest bin of 1000, a count of 500 gives 75 pixels. The product is taken in 64
        // bits because counts above 14,316,557 times 150 would overflow an int.
        const long long height =
            static_cast<long long>(h[static_cast<std::size_t>(bin)]) * kGraphHeight / highest;
        display_line(bin, base, bin, base - static_cast<int>(height));
    }
}

// The lighting is set first so that the images are taken under it, and the snaps to be measured
// come after the wait for the table.
void MeasureAtFirstFiducial()
{
    const int leds = background_settings().multiBackgroundLeds.load();
    if (leds == kLedsOff)
        set_fiducial_lighting_off();
    else if (leds == kLedsOn)
        set_fiducial_lighting_on();
    goto_fid(scan_context().fiducials, 1);
    snap();
    wait_xytable();
    ip_reset_graphics();
    ip_multi_snap(kMeasurementSnaps);
}

} // namespace

BackgroundSettings& background_settings()
{
    static BackgroundSettings settings;
    return settings;
}

// A loadProgram that is set takes the place of the normal loader; its result is returned
// unchanged.
int load_cad_program(const std::string& name)
{
    const BackgroundSettings& s = background_settings();
    return s.loadProgram ? s.loadProgram(name) : CheckAndLoad(name);
}

// "abc.plx" gives green "cad/abc.plx" and white "cad/abcw.plx". "abcw.plx" counts as white and
// gives green "cad/abc", without an extension, and white "cad/abcw.plx".
BackgroundProgramNames background_program_names(const std::string& viewFileName)
{
    BackgroundProgramNames names;
    const std::string name = kCadPrefix + viewFileName;
    // The stem ends at the first dot; without one it is the whole name.
    const std::size_t dot = name.find('.');
    const std::string stem = name.substr(0, dot);
    names.whiteLoaded = stem.size() > std::string(kCadPrefix).size() && stem.back() == 'w';
    if (names.whiteLoaded)
    {
        names.green = stem.substr(0, stem.size() - 1);
        names.white = stem + kPlacementExtension;
    }
    else
    {
        names.green = name;
        names.white = stem + "w" + kPlacementExtension;
    }
    return names;
}

// Relies on whiteBoard from the last measurement, but a nonzero dsp asks for the white program
// whatever was measured.
void handle_black(int dsp)
{
    BackgroundSettings& s = background_settings();
    const BackgroundProgramNames names = background_program_names(get_view_file_name());
    const int whiteBoard = s.whiteBoard.load();
    SCAN_LOG("handle_black", "Handleblack: file= <%s%s>, Green= <%s>, White= <%s>, ciw= %d, wb= %d",
             kCadPrefix, get_view_file_name(), names.green.c_str(), names.white.c_str(),
             names.whiteLoaded ? 1 : 0, whiteBoard);
    // The names carry the "cad/" prefix, while the loader and plx_cad_path get them without it.
    const std::size_t prefix = std::string(kCadPrefix).size();
    if (whiteBoard != 0 || dsp != 0)
    {
        if (names.whiteLoaded)
            return;
        const std::string white = names.white.substr(prefix);
        std::error_code ignored;
        // The error_code form does not throw; a failed query counts as a missing file. The
        // whitened copy has to exist before the load below.
        if (!std::filesystem::exists(kyv::paths::ToNative(plx_cad_path(white)), ignored))
            whiten_plx_file(white);
        load_cad_program(white);
        return;
    }
    if (names.whiteLoaded)
        load_cad_program(names.green.substr(prefix));
}

int handle_black_white_files(int x1, int y1, int x2, int y2, int percent, int dsp)
{
    BackgroundSettings& s = background_settings();
    const int multi = s.multiBackgrounds.load();
    SCAN_LOG("handle_black_white_files",
             "multi_backgrounds = %d, percent = %d, dsp = %d, multi_background_leds= %d", multi,
             percent, dsp, s.multiBackgroundLeds.load());
    if (multi == 0 && dsp == 0)
    {
        SCAN_LOG("handle_black_white_files", "multi backgrounds disabled, returning -1");
        return -1;
    }
    // Everything from here on moves the table and takes images, so the disabled case has to return
    // earlier.
    MeasureAtFirstFiducial();
    // The margin is a percentage of the box size on each side. Box (100, 100)-(200, 180) with 50 %
    // gives dx 50 and dy 40, so the outer box is (50, 60)-(250, 220) before it is held within the
    // image. 64 bits keep the product from overflowing.
    const long long dx = static_cast<long long>(x2 - x1) * percent / 100;
    const long long dy = static_cast<long long>(y2 - y1) * percent / 100;
    Histogram inner{};
    Histogram outer{};
    Histogram ring{};
    hist_box_clipped(x1, y1, x2, y2, inner.data(), dsp);
    hist_box_clipped(static_cast<int>(std::max<long long>(x1 - dx, 0)),
                     static_cast<int>(std::max<long long>(y1 - dy, 0)),
                     static_cast<int>(std::min<long long>(x2 + dx, XS)),
                     static_cast<int>(std::min<long long>(y2 + dy, YS)), outer.data(), dsp);
    // The outer box contains the inner one, so the difference of the counts leaves the ring alone.
    // It is held at 0 so that no bin turns negative.
    for (std::size_t bin = 0; bin < 256; ++bin)
        ring[bin] = std::max(outer[bin] - inner[bin], 0);
    int mean = 0;
    int sigma = 0;
    hist_mean_sigma(ring.data(), 256, &mean, &sigma);
    int threshold = s.threshold.load();
    get_bs_threshold(&threshold);
    // White is stored as the value of multi, not as 1. With threshold 128 a mean of 129 is white
    // and 128 is still green.
    const int white = mean > threshold ? multi : 0;
    s.whiteBoard = white;
    SCAN_LOG("handle_black_white_files",
             "Check Background Area: Mean value =%4d, Sigma=%4d, Thresh=%4d, White = %d, LEDs "
             "Flag = %d",
             mean, sigma, threshold, white, s.multiBackgroundLeds.load());
    if (dsp != 0)
    {
        DrawHistogram(inner, kGraphBases[0]);
        DrawHistogram(outer, kGraphBases[1]);
        DrawHistogram(ring, kGraphBases[2]);
        ConsolePrintf("Check Background Area: Mean value =%4d, Sigma=%4d, Thresh=%4d, White = %d\n",
                      mean, sigma, threshold, white);
        refresh_screen();
    }
    // Reads the whiteBoard value stored above, so it must stay behind the measurement.
    handle_black(dsp);
    SCAN_LOG("handle_black_white_files", "white_board = %d, multi_background_thresh = %d", white,
             threshold);
    return 0;
}
