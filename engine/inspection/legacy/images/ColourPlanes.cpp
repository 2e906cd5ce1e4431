/*
 * Switches the global image pointers between the grey image and the colour planes, and shows the
 * planes beside a titled box. One shared state remembers what each switch replaced, and there are
 * three separate pairs: save and restore of all four buffers, select_colour_plane with
 * restore_grey_plane, and select_colour_measure_plane with the two reset functions. Each switch is
 * to be undone by its own partner, since they keep different records.
 */
#include "engine/inspection/legacy/images/ColourPlanes.h"

#include "engine/inspection/legacy/algorithms/ColourRulers.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"

#include <algorithm>
#include <array>

namespace
{

constexpr int kPlanesSpacing = 32;
constexpr int kPlanesGap = 20;

// The pointers are borrowed: nothing here allocates or frees an image, so the buffers must outlive
// their use. A null replaced means that no plane selection is pending.
struct ColourPlaneState
{
    std::array<unsigned char*, 4> planes{};
    std::array<unsigned char*, 4> saved{};
    bool pointersSaved = false;
    int selectedPlane = 0;
    unsigned char* replaced = nullptr;
    const unsigned char* lastShown = nullptr;
    int measureMode = 0;
};

ColourPlaneState& Planes()
{
    static ColourPlaneState state;
    return state;
}

void ResetColourImage(bool show, int x1, int y1, int x2, int y2)
{
    ColourPlaneState& s = Planes();
    SCAN_LOG(show ? "redisplay_and_reset_colour_image_if_required" : "reset_colour_image",
             show ? "rrci: ccm= %d [ VR %p %p] " : "_rci: ccm= %d [ VR %p %p] ",
             current_colour_main_mode_h, static_cast<void*>(vram), static_cast<void*>(s.planes[0]));
    SCAN_LOG("redisplay_and_reset_colour_image_if_required", "current_colour_main_mode_h = %d",
             current_colour_main_mode_h);
    // Mode 0 means there is no measuring plane to leave, so nothing is shown and lastShown keeps
    // its earlier value.
    if (current_colour_main_mode_h == 0)
    {
        SCAN_LOG("redisplay_and_reset_colour_image_if_required",
                 "current_colour_main_mode_h = 0, returning");
        return;
    }
    if (show && scan_context().scan.fast == 0)
        show_image_area(vram, x1, y1, x2, y2);
    // Showing and remembering must come before the switch below, while vram still points to the
    // measuring plane.
    s.lastShown = vram;
    if (s.planes[0] != nullptr)
        vram = s.planes[0];
    current_colour_main_mode_h = 0;
    SCAN_LOG("redisplay_and_reset_colour_image_if_required", "default return");
}

// The box of a plane shown at its own place shifted by (dx, dy).
void ShowShifted(const unsigned char* plane, int x1, int y1, int x2, int y2, int dx, int dy)
{
    // x2 and y2 are exclusive, and the source box is clipped to the image; the shifted target is
    // not clipped here.
    for (int y = std::max(y1, 0); y < std::min(y2, YS); ++y)
    {
        // Clipping moves source and target together, so pixels keep their place: x1 = -5 with dx =
        // 100 starts at column 100, not 95.
        const int from = std::max(x1, 0);
        const int to = std::min(x2, XS);
        if (to > from)
            display_put_row(from + dx, y + dy, to - from,
                            plane + static_cast<long>(y) * image_pitch + from);
    }
    set_last_image_box(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
}

} // namespace

void set_colour_image_pointers(unsigned char* plane0, unsigned char* plane1, unsigned char* plane2,
                               unsigned char* plane3)
{
    Planes().planes = {plane0, plane1, plane2, plane3};
}

void save_image_pointers_for_colour()
{
    ColourPlaneState& s = Planes();
    // A second save before a restore would record the planes themselves as the originals, so these
    // calls must not be nested.
    s.saved = {vram, vram2, vram3, vram4};
    s.pointersSaved = true;
    unsigned char** buffers[] = {&vram, &vram2, &vram3, &vram4};
    for (std::size_t i = 0; i < s.planes.size(); ++i)
        if (s.planes[i] != nullptr)
            *buffers[i] = s.planes[i];
}

void restore_image_pointers()
{
    ColourPlaneState& s = Planes();
    if (!s.pointersSaved)
        return;
    vram = s.saved[0];
    vram2 = s.saved[1];
    vram3 = s.saved[2];
    vram4 = s.saved[3];
    s.pointersSaved = false;
}

void select_colour_plane(int n)
{
    ColourPlaneState& s = Planes();
    if (n < 0 || n > 3 || s.planes[static_cast<std::size_t>(n)] == nullptr)
        return;
    // Only the first selection records the image: after selecting plane 2 and then 3,
    // restore_grey_plane still returns to the image from before both.
    if (s.replaced == nullptr)
        s.replaced = vram;
    s.selectedPlane = n;
    vram = s.planes[static_cast<std::size_t>(n)];
}

void restore_grey_plane()
{
    ColourPlaneState& s = Planes();
    if (s.replaced != nullptr)
        vram = s.replaced;
    s.replaced = nullptr;
    s.selectedPlane = 0;
}

void set_colour_measure_mode(int mode)
{
    Planes().measureMode = mode;
}

int select_colour_measure_plane()
{
    ColourPlaneState& s = Planes();
    if (do_colour < 1)
        return 0;
    // Plane 2 is required whatever the mode, even when another plane would be measured.
    if (s.planes[2] == nullptr)
        return -2;
    const int mode = s.measureMode;
    // set_colour_measure_mode does not check its value. A mode outside 0 to 3, or one with a null
    // plane, leaves vram as it is but is still recorded and returned.
    if (mode >= 0 && mode <= 3 && s.planes[static_cast<std::size_t>(mode)] != nullptr)
        vram = s.planes[static_cast<std::size_t>(mode)];
    current_colour_main_mode_h = mode;
    return mode;
}

void redisplay_and_reset_colour_image_if_required(int x1, int y1, int x2, int y2)
{
    ResetColourImage(true, x1, y1, x2, y2);
}

void reset_colour_image()
{
    ResetColourImage(false, 0, 0, 0, 0);
}

const unsigned char* last_shown_colour_image()
{
    return Planes().lastShown;
}

int show_colour_planes_of_box(int dx, int dy)
{
    ColourPlaneState& s = Planes();
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    get_last_title_box(&x1, &y1, &x2, &y2);
    const int width = x2 - x1;
    const int height = y2 - y1;
    if (dx != 0)
    {
        if (width > XS / 4)
            return -1;
        // The copy is pushed clear of the original: a box 100 wide with dx = 50 moves by 120. A
        // negative dx also ends up as this positive shift.
        dx = std::max(dx, width + kPlanesGap);
    }
    // Height matters even with dy = 0 when colour is on, because planes are then placed above and
    // below.
    if (dy != 0 || do_colour != 0)
    {
        if (height > YS / 4)
            return -2;
        if (dy != 0)
            dy = std::max(dy, height + kPlanesGap);
    }
    ShowShifted(vram, x1, y1, x2, y2, dx, dy);
    const unsigned char* second = s.planes[2];
    // The range tests must precede the pixel read. A zero at the box's top left corner in plane 2
    // counts as no colour, and only the copy already shown remains.
    if (do_colour == 0 || second == nullptr || x1 < 0 || y1 < 0 || x1 >= XS || y1 >= YS ||
        second[static_cast<long>(y1) * image_pitch + x1] == 0)
        return 0;
    title_last("Red", 2, 2);
    // The vertical shift is taken from the original box, not from dy: a height of 100 puts this
    // plane 132 rows up and plane 3 132 rows down.
    ShowShifted(second, x1, y1, x2, y2, dx, -(height + kPlanesSpacing));
    title_last("Green", 2, 2);
    if (s.planes[3] != nullptr)
    {
        ShowShifted(s.planes[3], x1, y1, x2, y2, dx, height + kPlanesSpacing);
        title_last("Blue", 2, 2);
    }
    return 0;
}

void reset_colour_planes()
{
    // Saved pointers are forgotten without being put back, so vram stays wherever it points.
    Planes() = ColourPlaneState{};
}
