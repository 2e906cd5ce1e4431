/*
 * Keeps one zoom level for the whole process, steps it up or down and holds the display centred on
 * the mouse while a button stays down; a separate helper prints text beside the current inspection
 * box. The level is atomic and stored before the mouse loop starts, so display_zoom_level answers
 * the new level while step_display_zoom is still following the mouse.
 */
#include "engine/inspection/legacy/navigation/DisplayZoom.h"

#include "engine/inspection/legacy/board/ScanContext.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/OlderMouse.h"

#include <array>
#include <atomic>
#include <cstring>

namespace
{

constexpr int kMinZoomLevel = 1;
constexpr int kMaxZoomLevel = 4;
// Indexed by the level itself; entry 0 only pads the table, since levels start at 1.
constexpr std::array<int, kMaxZoomLevel + 1> kZoomFactor{1, 1, 2, 4, 8};
constexpr int kLabelCharWidth = 8;
constexpr int kLabelGap = 8;
constexpr int kLabelLineHeight = 16;

std::atomic<int>& ZoomLevel()
{
    static std::atomic<int> level{kMinZoomLevel};
    return level;
}

} // namespace

int display_zoom_level()
{
    return ZoomLevel().load();
}

void label_box(const char* text, int line)
{
    const CurrentComponent& box = scan_context().road.component;
    const int length = static_cast<int>(std::strlen(text));
    // Three characters take 3 * 8 + 8 = 32 pixels: a box at x1 = 100 puts the text at 68, while x1
    // = 20 gives -12 and the text moves to the right of the box.
    int x = box.x1 - kLabelCharWidth * length - kLabelGap;
    if (x < 0)
        x = box.x2 + kLabelGap;
    dsp_str(text, x, box.y1 + kLabelLineHeight * line);
}

void step_display_zoom(int x, int y, int flags)
{
    int level = ZoomLevel().load();
    if ((flags & 1) != 0)
        ++level;
    if ((flags & 2) != 0)
        --level;
    if (level <= kMinZoomLevel)
    {
        ZoomLevel() = kMinZoomLevel;
        display_set_zoom(1);
        display_set_pan(0, 0);
        return;
    }
    if (level > kMaxZoomLevel)
        level = kMaxZoomLevel;
    ZoomLevel() = level;
    const int factor = kZoomFactor[static_cast<std::size_t>(level)];
    for (;;)
    {
        // At factor 4 a viewport 640 wide shows 160 image pixels, so the pan starts 80 pixels left
        // of x.
        display_set_pan(x - viewport_width / (2 * factor), y - viewport_height / (2 * factor));
        display_set_zoom(factor);
        int buttons = 0;
        get_mouse_image_position(&x, &y, &buttons);
        if (buttons == 0)
            return;
    }
}
