/*
 * Remembers one process-wide image box and uses it to frame, title and erase the image on the
 * display; it also shows image areas, writes outlines into planes and zeroes planes. Order matters
 * for the box: the corners are set first, then title_last stores where the title went, and
 * erase_last_pgm reads both to know how much to blank. Setting new corners leaves the title values
 * of the previous title in place until title_last runs again.
 */
#include "engine/image/legacy/analysis/ImageBoxes.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/image/links/OlderImageLinks.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

int third_image_present = 0;

namespace
{

LastImageBox theLastBox;

void ZeroPlane(unsigned char* plane, int pitch)
{
    // Clears the full pitch of each row, including any bytes beyond XS.
    if (plane && YS > 0 && pitch > 0)
        std::memset(plane, 0, static_cast<std::size_t>(YS) * static_cast<std::size_t>(pitch));
}

} // namespace

LastImageBox& last_image_box()
{
    return theLastBox;
}

void set_last_image_box(int x1, int y1, int x2, int y2)
{
    theLastBox.x1 = x1;
    theLastBox.y1 = y1;
    theLastBox.x2 = x2;
    theLastBox.y2 = y2;
}

void get_last_title_box(int* x1, int* y1, int* x2, int* y2)
{
    if (x1)
        *x1 = theLastBox.x1;
    if (y1)
        *y1 = theLastBox.y1;
    if (x2)
        *x2 = theLastBox.x2;
    if (y2)
        *y2 = theLastBox.y2;
}

int title_last(const char* title, int boxColour, int textColour)
{
    const std::string text = title ? title : "";
    const int length = static_cast<int>(text.size());
    // Centres the text at 8 pixels per character: a box from 100 to 300 and 10 characters give 200
    // - 40 = 160. A title that would start left of the screen starts at 4 instead.
    int x = (theLastBox.x1 + theLastBox.x2) / 2 - 4 * length;
    if (x < 0)
        x = 4;
    theLastBox.titleX = x;
    display_set_colour(boxColour);
    display_box(theLastBox.x1, theLastBox.y1, theLastBox.x2, theLastBox.y2);
    display_set_colour(textColour);
    int bottom = theLastBox.y2;
    // Keeps the title on the display when the box reaches low: with YS = 480 and y2 = 470 the text
    // goes to row 460. The frame is already drawn and the title position stored when the check
    // below returns -1.
    if (bottom > YS - 24)
        bottom = YS - 24;
    theLastBox.titleWidth = 4 * length;
    if (bottom < -6)
    {
        log_printf("title_last error, oy2 = %d", bottom);
        return -1;
    }
    log_printf("title_last <%s> at %3d %3d", text.c_str(), x, bottom + 4);
    dsp_str(text.c_str(), x, bottom + 4);
    return 0;
}

void erase_last_pgm()
{
    const LastImageBox& box = theLastBox;
    if (box.y1 < 0 || box.x2 < 1)
        return;
    const int left = std::max(std::min(box.x1, box.titleX - 4), 0);
    // titleWidth is 4 per character, so this reaches 36 pixels per character past titleX, at least
    // to the box edge and at most to XS - 1.
    const int right = std::min(std::max(box.titleX + 9 * box.titleWidth, box.x2), XS - 1);
    // The 31 rows below the box take in the title; this limit keeps the last of them, y2 + 31, at
    // or above row YS - 1.
    const int y2 = std::min(box.y2, YS - 32);
    log_printf("erase_last_pgm (%3d,%3d) to (%3d,%3d)", left, box.y1, right, y2 + 31);
    if (right > left)
    {
        const std::vector<unsigned char> zeros(static_cast<std::size_t>(right - left), 0);
        for (int y = box.y1; y <= y2 + 31; ++y)
            display_put_row(left, y, right - left, zeros.data());
    }
    clear_screen();
}

void show_image_area(const unsigned char* image, int x1, int y1, int x2, int y2)
{
    if (older_image_services().FastFlag() != 0 || !image)
        return;
    x1 = std::clamp(x1, 0, std::max(XS, 0));
    // The lower limit is the clamped x1, so reversed corners give an empty area instead of a
    // negative width.
    x2 = std::clamp(x2, x1, std::max(XS, 0));
    y1 = std::clamp(y1, 0, std::max(YS, 0));
    y2 = std::clamp(y2, y1, std::max(YS, 0));
    for (int y = y1; y < y2; ++y)
        display_put_row(x1, y, x2 - x1, image + static_cast<std::ptrdiff_t>(y) * image_pitch + x1);
}

void fill_rect_outline(unsigned char* image, int x1, int y1, int x2, int y2, int value)
{
    // With fewer than 2 columns or rows the upper limits below would fall under 0, and std::clamp
    // is undefined when its limits are reversed.
    if (!image || XS < 2 || YS < 2)
        return;
    x1 = std::clamp(x1, 0, XS - 2);
    x2 = std::clamp(x2, 0, XS - 1);
    y1 = std::clamp(y1, 0, YS - 2);
    y2 = std::clamp(y2, 0, YS - 1);
    const auto at = [image](int x, int y) -> unsigned char&
    { return image[static_cast<std::ptrdiff_t>(y) * image_pitch + x]; };
    for (int x = x1; x <= x2; ++x)
    {
        at(x, y1) = static_cast<unsigned char>(value);
        at(x, y2) = static_cast<unsigned char>(value);
    }
    for (int y = y1; y < y2; ++y)
    {
        at(x1, y) = static_cast<unsigned char>(value);
        at(x2, y) = static_cast<unsigned char>(value);
    }
}

void draw_border_ring(unsigned char* image, int x1, int y1, int x2, int y2, int value)
{
    fill_rect_outline(image, x1, y1, x2, y2, value);
}

void draw_border_rings(unsigned char* image, unsigned char* second, int x1, int y1, int x2, int y2,
                       int value, int count)
{
    // Rings that grow past the image collapse onto its edge: with x1 = 1, rings 1 and 2 both draw
    // their left side in column 0. A null plane is skipped by fill_rect_outline.
    for (int i = 0; i < count; ++i)
    {
        draw_border_ring(image, x1 - i, y1 - i, x2 + i, y2 + i, value);
        draw_border_ring(second, x1 - i, y1 - i, x2 + i, y2 + i, value);
        if (vram3)
            draw_border_ring(vram3, x1 - i, y1 - i, x2 + i, y2 + i, value);
    }
}

void clear_images(int bits)
{
    if (bits & 1)
        ZeroPlane(gram, gram_pitch);
    if (bits & 2)
        ZeroPlane(vram, image_pitch);
    if (bits & 4)
        ZeroPlane(vram2, image_pitch);
    if (bits & 8)
        ZeroPlane(vram3, image_pitch);
    // Runs for any bits, even 0.
    clear_graphics_list();
}
