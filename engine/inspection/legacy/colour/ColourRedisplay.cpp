// Colour plane views for the operator's debugging and the colour remap of a
// saved colour frame.

#include "engine/inspection/legacy/colour/ColourRedisplay.h"

#include "engine/inspection/legacy/colour/Colour3dLuts.h"

#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/image/Shading.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/legacy/views/ColourViews.h"

#include <cstdio>

namespace
{

enum class ViewKind
{
    Plane,
    Rendering,
    Classification,
    CutBack,
    Paste,
};

// One row of the view table: type is the number a caller asks for, kind picks the drawing routine
// in ShowView, and text goes to the console once the view is drawn. CutBack and Paste rows use
// none of the numeric fields, and low, high and write matter to Classification rows alone.
struct ColourView
{
    int type;
    ViewKind kind;
    int value; // the plane, the rendering's component or the mode
    int low, high, write;
    const char* text;
};

// Classification views name their classes as the inclusive range low to
// high - 1.
constexpr ColourView kColourViews[] = {
    {0, ViewKind::Plane, 0, 0, 0, 0, " Red"},
    {1, ViewKind::Plane, 1, 0, 0, 0, " Green"},
    {2, ViewKind::Plane, 2, 0, 0, 0, " Blue"},
    {4, ViewKind::Rendering, 4, 0, 0, 0, " Hue"},
    {5, ViewKind::Rendering, 5, 0, 0, 0, " Sat"},
    {6, ViewKind::Rendering, 9, 0, 0, 0, " NewHue"},
    {8, ViewKind::Rendering, 12, 0, 0, 0, " G>R"},
    {9, ViewKind::Rendering, 13, 0, 0, 0, " G5>R"},
    {10, ViewKind::Rendering, 10, 0, 0, 0, " G+B-R"},
    {11, ViewKind::Rendering, 11, 0, 0, 0, " G+B"},
    {12, ViewKind::Classification, 0, 1, 255, 0, " Seg_raw"},
    {13, ViewKind::CutBack, 0, 0, 0, 0, "CutBack"},
    {14, ViewKind::Paste, 0, 0, 0, 0, "Paste"},
    {15, ViewKind::Classification, 3, 1, 255, 0, " Seg_s3"},
    {16, ViewKind::Classification, 1, 2, 3, 0, " Cutbak1"},
    {17, ViewKind::Classification, 3, 2, 3, 0, " Cutbak3"},
    {18, ViewKind::Classification, 1, 2, 3, 1, " Cutprc1"},
    {19, ViewKind::Classification, 3, 2, 3, 1, " CutPrc3"},
};

void ShowView(const ColourView& view)
{
    switch (view.kind)
    {
    case ViewKind::Plane:
    {
        // The array is built on each call, so it holds the plane pointers of the moment. A Plane
        // row's value indexes it and must stay within 0 to 2. When that pointer is null nothing is
        // drawn, though the caller still prints the row's text.
        const unsigned char* planes[3] = {vram, vram2, vram3};
        if (const unsigned char* plane = planes[view.value]; plane != nullptr)
            show_image_area(plane, 0, 0, XS, YS);
        break;
    }
    case ViewKind::Rendering:
        render_colour_planes(0, 0, XS, YS, view.value);
        break;
    case ViewKind::Classification:
        // Type 16 passes mode 1 with low 2 and high 3, so the range covers class 2 alone; type 12
        // passes 1 and 255, which covers classes 1 to 254.
        classify_colour_box(0, 0, XS, YS, view.value, 1, view.low, view.high, view.write);
        break;
    case ViewKind::CutBack:
        recolour_box(0, 0, XS, YS);
        break;
    case ViewKind::Paste:
        mark_paste_colour_pixels(0, 0, XS, YS);
        break;
    }
}

} // namespace

int redisplay_saved_image(int type)
{
    timestamp_event("Starting redisplay_saved_image %d", type);
    // The loop does not stop at a match, so a type entered twice in the table would draw both rows
    // in table order. Types 3 and 7 have no row: they draw nothing and still return 0.
    for (const ColourView& view : kColourViews)
        if (view.type == type)
        {
            ShowView(view);
            ConsolePrintf("%s", view.text);
        }
    timestamp_event("Ending   redisplay_saved_image %d", type);
    return 0;
}

void colour_remap_box(int x1, int y1, int x2, int y2)
{
    // The corners are clamped before the pixel count and the shading use them.
    ClampRectangleToImage(x1, y1, x2, y2);
    // The count takes x2 and y2 as exclusive: a box from 10,10 to 20,15 is logged as 10 * 5 = 50.
    timestamp_event("starting colour remap for %d pixles", (x2 - x1) * (y2 - y1));
    unsigned char* planes[3] = {vram, vram2, vram3};
    // The loop index is both the position in the array and the plane number given to shade_roi.
    // Skipping a null plane therefore keeps the numbers of the others: without vram2, vram3 is
    // still shaded as plane 2.
    for (int plane = 0; plane < 3; ++plane)
        if (planes[plane] != nullptr)
            shade_roi(x1, y1, x2, y2, planes[plane], plane);
    timestamp_event("ending   colour remap", 0);
}
