/*
 * Draws the older code's markers, cross-hairs and profile curves, and copies pixel rows between
 * image buffers. Shapes are broken down into display API calls, and a shape that takes several
 * calls passes on only the last one's result. The profile curve and the row copies write bytes
 * straight into memory, so the display's clipping does not apply to them. The planes, their
 * pitches and XS, YS are shared globals that must be set up before these calls.
 */
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Log.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/links/AcquisitionLink.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

int draw_cross(int x, int y)
{
    display_line(x - 12, y, x + 12, y);
    return display_line(x, y - 12, x, y + 12);
}

int draw_big_cross(int x, int y)
{
    display_line(x - 200, y, x + 200, y);
    return display_line(x, y - 200, x, y + 200);
}

// The four corners lie dx left and right and dy above and below the centre, joined clockwise from
// the left corner.
int draw_diamond(int x, int y, int dx, int dy)
{
    display_line(x - dx, y, x, y - dy);
    display_line(x, y - dy, x + dx, y);
    display_line(x + dx, y, x, y + dy);
    return display_line(x, y + dy, x - dx, y);
}

int draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2)
{
    display_line(x0, y0, x1, y1);
    display_line(x1, y1, x2, y2);
    return display_line(x2, y2, x0, y0);
}

// The colour is selected before the shape is looked at, so an unknown shape draws nothing and
// returns 0 but still leaves the colour changed.
int draw_marker(int x, int y, int dx, int dy, int colour, int shape)
{
    display_set_colour(colour);
    switch (shape)
    {
    case 0:
        return display_ellipse(x, y, dx, dy);
    case 1:
    case 3:
        return display_box(x - dx, y - dy, x + dx, y + dy);
    case 2:
        return draw_diamond(x, y, dx, dy);
    // Shapes 4 and 5 are two quarter boxes that touch at (x, y): upper left and lower right for 4,
    // upper right and lower left for 5.
    case 4:
        display_box(x - dx, y - dy, x, y);
        return display_box(x, y, x + dx, y + dy);
    case 5:
        display_box(x, y - dy, x + dx, y);
        return display_box(x - dx, y, x, y + dy);
    // Rows grow downwards, so y - dy is the upper edge: triangle 6 points up, 7 right, 8 down and
    // 9 left.
    case 6:
        return draw_triangle(x - dx, y + dy, x, y - dy, x + dx, y + dy);
    case 7:
        return draw_triangle(x - dx, y - dy, x + dx, y, x - dx, y + dy);
    case 8:
        return draw_triangle(x - dx, y - dy, x + dx, y - dy, x, y + dy);
    case 9:
        return draw_triangle(x - dx, y, x + dx, y - dy, x + dx, y + dy);
    default:
        return 0;
    }
}

// Accepts the corners in either order. The box is cut to the image before the centre is taken, so
// the ellipse shrinks into the visible part instead of being clipped: x from -20 to 40 becomes 0
// to 40, centre 20, half width 20.
int draw_ellipse_in_box(int x1, int y1, int x2, int y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    if (x2 > XS)
        x2 = XS - 1;
    if (y2 > YS)
        y2 = YS - 1;
    return display_ellipse((x1 + x2) / 2, (y1 + y2) / 2, std::abs(x2 - x1) / 2,
                           std::abs(y2 - y1) / 2);
}

int show_centre_crosshair_only()
{
    // Emptying the graphics list has to come before the lines, or it would take the new cross-hair
    // with it. Its result is ignored: the lines are drawn without a frame store too.
    ip_reset_graphics();
    display_set_colour(1);
    display_line(0, YS / 2, XS - 1, YS / 2);
    return display_line(XS / 2, 0, XS / 2, YS - 1);
}

int show_centre_crosshair()
{
    ip_reset_graphics();
    inspection_view_link().SetViewportByMode(1);
    display_set_colour(1);
    display_line(0, YS / 2, XS - 1, YS / 2);
    return display_line(XS / 2, 0, XS / 2, YS - 1);
}

int refresh_screen()
{
    return display_refresh_with_graphics(0, 0, XS, YS);
}

// Repaints the middle half in each direction; an image of 640 x 480 would give (160, 120) to (480,
// 360).
int refresh_screen_centre()
{
    return display_refresh_with_graphics(XS / 4, YS / 4, 3 * XS / 4, 3 * YS / 4);
}

int clear_display()
{
    const int result = display_clear();
    clear_screen();
    return result;
}

// Returns 0 when the frame store is there and -1 when it is not, so the result must not be used as
// a truth value.
int check_framestore_present(int)
{
    return ip_frame_store_missing(0);
}

int check_framestore_present_0(int)
{
    return ip_frame_store_missing(0);
}

// Both end rows are included and may come in either order: rows 50 and 45 write six pixels. A span
// wholly above or below the image writes nothing and still returns 0; only a missing gram or a
// column outside the image gives -1.
int draw_gram_vertical_line(int x, int rowA, int rowB, int value)
{
    if (!gram || x < 0 || x >= XS)
        return -1;
    int top = std::max(std::min(rowA, rowB), 0);
    // Rows past the image are not written.
    const int bottom = std::min(std::max(rowA, rowB), YS - 1);
    for (int row = top; row <= bottom; ++row)
        gram[static_cast<std::size_t>(row) * static_cast<std::size_t>(gram_pitch) +
             static_cast<std::size_t>(x)] = static_cast<unsigned char>(value);
    return 0;
}

// Joins each value's row to the one before it with a vertical stroke, so steep steps leave no
// gaps; the first stroke starts at baseRow. The caller must own values up to start + count - 1,
// while the columns begin at x whatever start is.
int draw_profile_values(const int* values, int start, int count, int x, int baseRow, int grey,
                        int mode)
{
    if (!values || count <= 0)
        return 0;
    int previous = baseRow;
    int column = x;
    for (int i = start; i < start + count; ++i, ++column)
    {
        // The wider type keeps v * 128 from overflowing. With baseRow 400, 12800 in mode 100 rises
        // 64 rows to row 336; in other modes 100 rises 50 rows to row 350.
        const long long v = values[i];
        const int row = static_cast<int>(mode == 100 ? baseRow - v * 128 / 25600 : baseRow - v / 2);
        if (row > 0 && row < YS && previous < YS)
            draw_gram_vertical_line(column, previous, row, grey);
        // Updated for skipped columns too, so the curve resumes from the true last row and not
        // from the last one drawn.
        previous = row;
    }
    return 0;
}

// Gathers one byte per pixel, pixel_step bytes apart. Position and length are not checked here, so
// the caller keeps the span inside the plane.
int get_vram_row(int x, int y, int n, unsigned char* destination)
{
    if (!vram || !destination || n <= 0)
        return 0;
    const unsigned char* source = vram + static_cast<std::ptrdiff_t>(y) * image_pitch +
                                  static_cast<std::ptrdiff_t>(x) * pixel_step;
    for (int i = 0; i < n; ++i)
        destination[i] = source[static_cast<std::ptrdiff_t>(i) * pixel_step];
    return n;
}

int put_vram_row(int x, int y, int n, const unsigned char* source, unsigned char* target)
{
    if (!source || !target || n <= 0)
        return 0;
    // The source must hold pixel_step bytes per pixel, and the result counts bytes, not pixels: 10
    // pixels at a step of 3 return 30.
    const int bytes = n * pixel_step;
    std::memcpy(target + static_cast<std::ptrdiff_t>(y) * image_pitch +
                    static_cast<std::ptrdiff_t>(x),
                source, static_cast<std::size_t>(bytes));
    return bytes;
}

// The right and bottom edges are excluded. Returns the target row after the last one written, or
// ty when a buffer is missing. Source rows are XS bytes apart, target rows image_pitch.
int copy_image_to_display_block(const unsigned char* source, int x1, int y1, int x2, int y2,
                                unsigned char* target, int tx, int ty)
{
    ClampRectangleToImage(x1, y1, x2, y2);
    int row = ty;
    if (!source || !target)
        return row;
    for (int y = y1; y < y2; ++y, ++row)
        std::memcpy(target + static_cast<std::ptrdiff_t>(row) * image_pitch + tx,
                    source + static_cast<std::ptrdiff_t>(y) * XS + x1,
                    static_cast<std::size_t>(x2 - x1));
    return row;
}

// Copies the rectangle to the same place in another XS-wide image. The two must not overlap, as
// memcpy does not allow it.
int copy_image_rect(unsigned char* target, int x1, int y1, int x2, int y2,
                    const unsigned char* source)
{
    ClampRectangleToImage(x1, y1, x2, y2);
    if (!source || !target)
        return 0;
    for (int y = y1; y < y2; ++y)
        std::memcpy(target + static_cast<std::ptrdiff_t>(y) * XS + x1,
                    source + static_cast<std::ptrdiff_t>(y) * XS + x1,
                    static_cast<std::size_t>(x2 - x1));
    return 0;
}

int alloc_image()
{
    LogMessage("alloc_image", "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
    // Releasing the earlier buffer first lets the step run again without a leak.
    delete[] profile_work_buffer;
    // std::nothrow turns a failed allocation into a null pointer for the check below, and the
    // trailing () zeroes the buffer.
    profile_work_buffer = new (std::nothrow) int[PROFILE_WORK_BUFFER_INTS]();
    LogMessage("alloc_image", "initial", LOG_LEVEL_INITIAL, LOG_NEITHER,
               "alloc image: buffers are 0x%x and 0x%x, Size= %d, XS= %4d YS= %4d",
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(profile_work_buffer)), 0u, 10,
               XS, YS);
    // vram_cache is only tested here and must have been allocated earlier; when it alone is
    // missing, the new work buffer stays allocated.
    if (profile_work_buffer && vram_cache)
    {
        LogMessage("alloc_image", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
        return 0;
    }
    LogMessage("alloc_image", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "%s",
               "Cannot allocate Image buffer");
    return -1;
}
