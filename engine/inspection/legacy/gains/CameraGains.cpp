/*
 * Keeps one locked set of camera brightness, contrast and gain values and sends the normal or
 * special set to the image hardware. Values arrive through the two line parsers, either from
 * load_inspection_gains or from a caller that marks them as the fiducial file's; that mark decides
 * whether they are saved with the board and whether a reload replaces them. The same lock guards
 * the view and camera offsets, which are only stored and handed back here.
 */
#include "engine/inspection/legacy/gains/CameraGains.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/gains/GainLines.h"
#include "engine/inspection/legacy/split/SplitChildren.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/log/Console.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/lighting/legacy/LightingSetters.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace
{

constexpr int kViewOffsetLimit = 10000;

struct GainSettings
{
    int normalBrightness = 0, normalContrast = 0;
    int specialBrightness = 0, specialContrast = 0;
    int thirdBrightness = 0, thirdContrast = 0;
    int normalGain = 0, specialGain = 0, thirdGain = 0;
    // Set once load_inspection_gains accepts a gain line; a direct call of parse_gain_line_g
    // leaves it alone. While it is false no gain is sent to the camera.
    bool gotGain = false;
    int fromFile = 0; // 1 while the fiducial file supplied the values
    bool loaded = false;
    int viewXOfs = 0, viewYOfs = 0;
    int cameraX = 0, cameraY = 0;
};

// Start-up, the board load (fiducial file) and the scan thread all reach
// the settings; one lock keeps each change whole.
std::recursive_mutex& GainsMutex()
{
    // It must be recursive: load_inspection_gains holds it while calling the parsers and
    // set_normal_gain, which lock it again.
    static std::recursive_mutex mutex;
    return mutex;
}

GainSettings& Gains()
{
    static GainSettings settings;
    return settings;
}

bool GainsNeedFiducialLighting()
{
    return needs_fiducial_lighting(scan_context().road.component.type);
}

// Without withGain the camera keeps whatever gain it had.
void GainsApply(int brightness, int contrast, bool withGain, int gain)
{
    ip_set_brightness(brightness);
    ip_set_contrast(contrast);
    if (withGain)
        ip_set_gain(gain);
}

} // namespace

int parse_gain_line_c(const std::string& line, int fromFile)
{
    // The line is read in full before a setting changes, so a refused line cannot leave half a
    // set. The first word is not checked: "c 10 20 30 40 50 60" and the same line with "s" both
    // give normal brightness 10 and contrast 20.
    const std::optional<std::array<int, 6>> v = read_six_value_gain_line(line);
    if (!v)
    {
        SCAN_LOG("parse_gain_line_c", "gain line refused: %.100s", line.c_str());
        return -1;
    }
    std::lock_guard lock(GainsMutex());
    GainSettings& g = Gains();
    g.normalBrightness = (*v)[0];
    g.normalContrast = (*v)[1];
    g.specialBrightness = (*v)[2];
    g.specialContrast = (*v)[3];
    g.thirdBrightness = (*v)[4];
    g.thirdContrast = (*v)[5];
    g.fromFile = fromFile;
    return 1;
}

int parse_gain_line_g(const std::string& line, int fromFile)
{
    const std::optional<std::array<int, 3>> v = read_gain_line(line);
    if (!v)
    {
        SCAN_LOG("parse_gain_line_g", "gain line refused: %.100s", line.c_str());
        return -1;
    }
    std::lock_guard lock(GainsMutex());
    GainSettings& g = Gains();
    g.normalGain = (*v)[0];
    g.specialGain = (*v)[1];
    g.thirdGain = (*v)[2];
    // The mark is shared with the six-value line, so the line parsed last decides the source
    // recorded for both.
    g.fromFile = fromFile;
    return 1;
}

int load_inspection_gains(int force)
{
    std::lock_guard lock(GainsMutex());
    GainSettings& g = Gains();
    // A repeated call returns here without sending anything to the camera. A failed open does not
    // set loaded, so a later call tries again.
    if (g.loaded && force == 0)
        return 1;
    // Binary mode may leave a carriage return at the end of a line; the line reader strips it.
    std::ifstream in(gains_file(), std::ios::binary);
    if (!in)
    {
        ConsolePrintf("\n Error opening Inspection Gain Settings File (%s)!\n\a", gains_file());
        older_console().WaitKey();
        return -1;
    }
    std::string line;
    while (std::getline(in, line))
    {
        if (line.size() > kGainLineChars)
        {
            SCAN_LOG("load_inspection_gains", "%s: a line longer than 100 characters refused",
                     gains_file());
            continue;
        }
        // The six-value line starts with "s" in this file, while save_inspection_gains writes it
        // with "c"; lines with other first letters are passed over.
        if (line.starts_with("g"))
        {
            if (parse_gain_line_g(line, 0) == 1)
                g.gotGain = true;
        }
        else if (line.starts_with("s"))
            parse_gain_line_c(line, 0);
    }
    // Runs even when no line was accepted, and then sends the values already held.
    set_normal_gain();
    g.loaded = true;
    return 1;
}

void reload_inspection_gains()
{
    std::lock_guard lock(GainsMutex());
    // Accepted lines are stored with source 0, so a second reload does nothing until the fiducial
    // file supplies values again.
    if (Gains().fromFile == 1)
        load_inspection_gains(1);
}

std::string save_inspection_gains()
{
    std::lock_guard lock(GainsMutex());
    const GainSettings& g = Gains();
    if (g.fromFile != 1)
        return {};
    char text[200];
    // Nine ints of at most 11 characters plus the fixed text need about 120 characters, so 200
    // cannot overflow.
    std::snprintf(text, sizeof text, "! Gains\nc %d %d %d %d %d %d\ng %d %d %d\n",
                  g.normalBrightness, g.normalContrast, g.specialBrightness, g.specialContrast,
                  g.thirdBrightness, g.thirdContrast, g.normalGain, g.specialGain, g.thirdGain);
    return text;
}

void set_normal_gain()
{
    std::lock_guard lock(GainsMutex());
    const GainSettings& g = Gains();
    SCAN_LOG("set_normal_gain",
             "gains: normal_brightness = %3d,  normal_contrast = %3d, got_gain = %d,  "
             "normal_gain = %d",
             g.normalBrightness, g.normalContrast, g.gotGain ? 1 : 0, g.normalGain);
    SCAN_LOG("set_normal_gain", "gains: NB= %3d,  NC= %3d, GG= %d,  NG= %d", g.normalBrightness,
             g.normalContrast, g.gotGain ? 1 : 0, g.normalGain);
    GainsApply(g.normalBrightness, g.normalContrast, g.gotGain, g.normalGain);
}

void get_normal_gain(int* contrast, int* brightness, int* gain)
{
    std::lock_guard lock(GainsMutex());
    const GainSettings& g = Gains();
    *contrast = g.normalContrast;
    *brightness = g.normalBrightness;
    *gain = g.normalGain;
}

void set_component_gains()
{
    // The current component's type picks the set. The normal path leaves before the lock below, as
    // set_normal_gain takes its own.
    if (!GainsNeedFiducialLighting())
    {
        set_normal_gain();
        return;
    }
    std::lock_guard lock(GainsMutex());
    const GainSettings& g = Gains();
    GainsApply(g.specialBrightness, g.specialContrast, g.gotGain, g.specialGain);
}

void set_board_view_ofs(int xOfs, int yOfs)
{
    std::lock_guard lock(GainsMutex());
    GainSettings& g = Gains();
    // Widened first because the absolute value of the smallest int does not fit an int. Each axis
    // is judged alone: 10000 stays, 10001 becomes 0.
    g.viewXOfs = std::abs(static_cast<long long>(xOfs)) > kViewOffsetLimit ? 0 : xOfs;
    g.viewYOfs = std::abs(static_cast<long long>(yOfs)) > kViewOffsetLimit ? 0 : yOfs;
    SCAN_LOG("set_board_view_ofs", "view_x_ofs = %d, view_y_ofs = %d", g.viewXOfs, g.viewYOfs);
}

void get_board_view_ofs(int* xOfs, int* yOfs)
{
    std::lock_guard lock(GainsMutex());
    *xOfs = Gains().viewXOfs;
    *yOfs = Gains().viewYOfs;
}

void set_camera_offsets(int x, int y)
{
    std::lock_guard lock(GainsMutex());
    // Stored as given, without the limit that applies to the view offsets.
    Gains().cameraX = x;
    Gains().cameraY = y;
}

void get_camera_offsets(int* x, int* y)
{
    std::lock_guard lock(GainsMutex());
    *x = Gains().cameraX;
    *y = Gains().cameraY;
}

int snap_test_image()
{
    // The lighting has to be set before the snap for the image to be taken under it. The result
    // reports only whether a frame store is present.
    set_primary_application_lighting();
    ip_check_frame_store(0);
    snap();
    return frame_store_present() == 1 ? 1 : -1;
}

void reset_camera_gains()
{
    std::lock_guard lock(GainsMutex());
    // This also clears loaded, so the next load reads the file again; the camera itself is not
    // touched.
    Gains() = GainSettings{};
}
