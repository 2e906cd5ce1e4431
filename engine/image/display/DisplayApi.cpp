/*
 * Plain functions that pass drawing calls to the attached display and translate its 1 or 0 into 0
 * or -1. set_frame_display names a display, and display_attach makes it current and copies its
 * size into the shared geometry variables; until then the forwarded calls return -1. The refresh,
 * colour-plane and command functions have return conventions of their own. Changes to the picture
 * show after one of the refresh functions, or after a zoom, which paints by itself.
 */
#include "engine/image/display/DisplayApi.h"

#include "engine/frame/log/Console.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/ColourDisplay.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <cstdlib>

// Not owned here. Whoever destroys the display must first detach it, by setting the frame display
// to null and calling display_attach again.
CBaseDisplay* theCurrentDisplay = nullptr;

namespace
{

CBaseDisplay* theFrameDisplay = nullptr;

// 0 when the display did it, -1 when it refused or none is attached.
template <class Operation> int Forward(Operation operation)
{
    if (!theCurrentDisplay)
        return -1;
    // The displays return nonzero for success, while callers of these functions expect 0, so the
    // result is inverted here once for all of them.
    return operation(*theCurrentDisplay) ? 0 : -1;
}

} // namespace

void set_frame_display(CBaseDisplay* display)
{
    // Takes effect for drawing only at the next display_attach; until then calls still reach the
    // previous display.
    theFrameDisplay = display;
}

CBaseDisplay* get_frame_display()
{
    return theFrameDisplay;
}

int display_attach(int, int, int, int)
{
    // The arguments are ignored, since the frame display already has its size. With no frame
    // display this detaches the current one, leaves the geometry variables at their last values
    // and still returns 0.
    theCurrentDisplay = theFrameDisplay;
    if (theCurrentDisplay)
    {
        XS = theCurrentDisplay->Width();
        // Both pitches equal the width because image rows follow each other without padding.
        image_pitch = XS;
        gram_pitch = XS;
        YS = theCurrentDisplay->Height();
        viewport_width = theCurrentDisplay->ViewportWidth();
        viewport_height = theCurrentDisplay->ViewportHeight();
        pixel_step = 1;
    }
    return 0;
}

int display_set_scroll(int x, int y)
{
    return Forward([&](CBaseDisplay& d) { return d.SetScroll(x, y); });
}

int display_set_buffer(unsigned char* buffer)
{
    return Forward([&](CBaseDisplay& d) { return d.SetImageBuffer(buffer); });
}

int display_clear()
{
    return Forward([](CBaseDisplay& d) { return d.Clear(); });
}

int display_fill_rect(int x0, int y0, int x1, int y1, int colour)
{
    return Forward([&](CBaseDisplay& d) { return d.FillRect(x0, y0, x1, y1, colour); });
}

int display_line(int x0, int y0, int x1, int y1)
{
    return Forward([&](CBaseDisplay& d) { return d.DrawLine(x0, y0, x1, y1); });
}

void display_put_row(int x, int y, int dx, const unsigned char* grey)
{
    // A row is a rectangle one line high with exclusive ends: x = 10 and dx = 50 fill columns 10
    // to 59. The outcome is dropped, so a refused row goes unnoticed by the caller.
    Forward([&](CBaseDisplay& d) { return d.PutGreyRect(x, y, x + dx, y + 1, grey); });
}

int display_put_pixel_rgb(int x, int y, int red, int green, int blue)
{
    return Forward([&](CBaseDisplay& d) { return d.PutPixelRGB(x, y, red, green, blue); });
}

int display_box(int x0, int y0, int x1, int y1)
{
    return Forward([&](CBaseDisplay& d) { return d.DrawBox(x0, y0, x1, y1); });
}

int display_point(int x, int y)
{
    return Forward([&](CBaseDisplay& d) { return d.DrawPoint(x, y); });
}

int display_erase_point(int x, int y)
{
    return Forward([&](CBaseDisplay& d) { return d.ErasePoint(x, y); });
}

int display_set_colour(int colour)
{
    return Forward([&](CBaseDisplay& d) { return d.SetColour(colour); });
}

int display_ellipse(int cx, int cy, int rx, int ry)
{
    return Forward([&](CBaseDisplay& d) { return d.DrawEllipse(cx, cy, rx, ry); });
}

int display_set_text_size(int sx, int)
{
    return Forward([&](CBaseDisplay& d) { return d.SetTextSize(sx); });
}

int display_set_zoom(int factor)
{
    if (factor == 3)
        factor = 4;
    return Forward([&](CBaseDisplay& d) { return d.SetZoom(factor); });
}

int display_set_pan(int x, int y)
{
    return Forward([&](CBaseDisplay& d) { return d.SetPan(x, y); });
}

int display_refresh_with_graphics(int, int, int, int)
{
    // The graphics are redrawn before the paint so that they are in the buffer when it is shown.
    // The rectangle is ignored and the whole bitmap is painted; 1 is returned even with no display
    // attached.
    redraw_graphics();
    if (theCurrentDisplay)
        theCurrentDisplay->Refresh();
    return 1;
}

int display_refresh(int, int, int, int)
{
    if (theCurrentDisplay)
        theCurrentDisplay->Refresh();
    return 1;
}

int display_colour_refresh()
{
    // The cast gives null both for another kind of display and for none at all, so one test covers
    // the two cases.
    auto* colour = dynamic_cast<CColourDisplay*>(theCurrentDisplay);
    if (!colour)
        return -1;
    // The result is UpdateAll's own, 1 for converted and 0 for absent planes, not the 0 and -1 of
    // the forwarding functions. The paint runs either way and shows what the buffer holds.
    const int updated = colour->UpdateAll();
    colour->Refresh();
    return updated;
}

bool display_show_colour_planes(unsigned char* first, unsigned char* second, unsigned char* third,
                                int width, int height)
{
    auto* colour = dynamic_cast<CColourDisplay*>(theCurrentDisplay);
    // The display reads whole planes of its own size.
    if (!colour || width != colour->Width() || height != colour->Height())
        return false;
    // The three planes are taken as red, green and blue. The display keeps the pointers, so they
    // must outlive this call if display_colour_refresh is used again.
    colour->SetPlanes(first, second, third);
    display_colour_refresh();
    return true;
}

bool display_show_grey(const unsigned char* grey)
{
    auto* colour = dynamic_cast<CColourDisplay*>(theCurrentDisplay);
    if (!colour || grey == nullptr)
        return false;
    // No size is passed, so the caller must supply a plane of the display's full width times
    // height.
    colour->ShowGrey(grey);
    colour->Refresh();
    return true;
}

int display_attach_command(int count, char** words)
{
    // Four words are required because the last one read is words[3].
    if (count < 4 || !words)
        return 0;
    display_attach(std::atoi(words[0]), std::atoi(words[2]), std::atoi(words[3]), 0);
    return 1;
}

int display_dodriver(int count, char** words)
{
    if (count >= 2 && words)
        ConsolePrintf("display dodriver - %s %s\n", words[0], words[1]);
    return 0;
}

int display_needsswitch(int, char**)
{
    ConsolePrintf("Display needsswitch called - NO Operation\n");
    return 0;
}

int display_command_stub(int count, char** words)
{
    if (count >= 1 && words)
        static_cast<void>(std::atoi(words[0]));
    return 0;
}

int fill_screen_rect(int x0, int y0, int x1, int y1)
{
    // std::clamp needs its lower bound not above its upper one, which the inner max ensures when
    // y0 lies below the screen. With YS = 512, rows 0 to 600 become 0 to 512, and rows 600 to 700
    // become the empty 600 to 600.
    y1 = std::clamp(y1, y0, std::max(y0, YS));
    return display_fill_rect(x0, y0, x1, y1, 0);
}

int clear_screen()
{
    // The fill goes through FillRect, which adds an 'f' entry to the graphics list, so the list is
    // cleared afterwards; in the other order that entry would remain and be there at the next
    // redraw.
    fill_screen_rect(0, 0, XS, YS);
    clear_graphics_list();
    return 0;
}
