/*
 * Records the graphics drawn over the image in one global list, so that they can be erased,
 * redrawn or written to a file. add_graphic allocates the list at first use and tries to extend
 * the last record before it takes a new slot. A replay walks the records in the order they were
 * added and draws them through the display API, with recording suspended so that the list does not
 * change under the loop.
 */
#include "engine/image/display/GraphicsList.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/image/display/DisplayApi.h"
#include "platform/paths/Paths.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

namespace
{

struct GraphicsList
{
    std::unique_ptr<GraphicItem[]> items;
    int count = 0;
    // Points into items, which is not reallocated once made, so it stays valid until the list is
    // cleared.
    GraphicItem* last = nullptr; // the merge target
    bool suspended = false;
};

GraphicsList theList;

bool IsHorizontalLineEndingAt(const GraphicItem& item, int x, int y)
{
    // x1 is the last pixel of the line itself, so the point that continues it lies at x1 + 1.
    return item.kind == 'l' && item.y0 == y && item.y1 == y && x == item.x1 + 1;
}

// Merges the new primitive into the record added last; true when it did.
bool MergeWithLast(int x0, int y0, int x1, int y1, char kind, signed char colour)
{
    GraphicItem* last = theList.last;
    if (!last)
        return false;
    if (kind == 'f')
    {
        if (x0 == last->x1 && y0 == last->y0 && y1 == last->y1 && colour == last->colour)
        {
            last->x1 = static_cast<std::int16_t>(x1);
            return true;
        }
        return false;
    }
    if (kind != 'p' || colour != last->colour)
        return false;
    // Only a horizontal line grows: moving the end of a slanted one would
    // change its slope.
    if (IsHorizontalLineEndingAt(*last, x0, y0))
    {
        last->x1 = static_cast<std::int16_t>(x0);
        return true;
    }
    // Two neighbouring points become a line, which the test above then extends: points at 10, 11
    // and 12 of one row end as a single line from 10 to 12. Points added from right to left stay
    // separate.
    if (last->kind == 'p' && last->y0 == y0 && x0 == last->x0 + 1)
    {
        last->kind = 'l';
        last->x1 = static_cast<std::int16_t>(x0);
        last->y1 = static_cast<std::int16_t>(y0);
        return true;
    }
    return false;
}

} // namespace

int alloc_text_shadow()
{
    // An existing list counts as success and keeps its records, so add_graphic can call this each
    // time.
    if (theList.items)
        return 0;
    theList.items.reset(new (std::nothrow) GraphicItem[GRAPHICS_LIST_SLOTS]);
    if (!theList.items)
    {
        LogMessage("alloc_text_shadow", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "Cannot allocate the overlay graphics list of %d records", GRAPHICS_LIST_SLOTS);
        return -1;
    }
    return 0;
}

int add_graphic(int x0, int y0, int x1, int y1, char kind, int colour)
{
    if (theList.suspended)
        return -1;
    if (kind == 'p')
    {
        if (colour == 0)
            return -1;
    }
    else if (x0 == x1 && y0 == y1)
    {
        return -1;
    }
    if (alloc_text_shadow() != 0)
        return -1;

    // Colour 255 is stored as -1 where char has 8 bits; the replay reads the byte unsigned and
    // gets 255 back. Merging compares this stored form.
    const auto storedColour = static_cast<signed char>(colour);
    if (MergeWithLast(x0, y0, x1, y1, kind, storedColour))
        return 0;

    GraphicItem& item = theList.items[static_cast<std::size_t>(theList.count)];
    item = GraphicItem{static_cast<std::int16_t>(x0),
                       static_cast<std::int16_t>(y0),
                       static_cast<std::int16_t>(x1),
                       static_cast<std::int16_t>(y1),
                       kind,
                       storedColour};
    theList.last = &item;
    // At the maximum the count stops, so each later record that is not merged overwrites the slot
    // at that index. Replay and saving stop at the count and do not reach it.
    if (theList.count < GRAPHICS_LIST_MAX_COUNT)
        ++theList.count;
    return 0;
}

void suspend_graphics_recording()
{
    theList.suspended = true;
}

void resume_graphics_recording()
{
    theList.suspended = false;
}

void clear_graphics_list()
{
    theList.count = 0;
    // Without this the next primitive could be merged into a dropped record and never be counted.
    theList.last = nullptr;
}

void save_and_clear_colour()
{
    display_set_colour(0);
}

void restore_colour()
{
    // The colour in use before the replay is not kept, so a replay ends with colour 0.
    display_set_colour(0);
}

void replay_graphics(int mode)
{
    save_and_clear_colour();
    suspend_graphics_recording();
    for (int i = 0; i < theList.count; ++i)
    {
        const GraphicItem& item = theList.items[static_cast<std::size_t>(i)];
        // The colour byte is read unsigned, so 255 selects 7 as it was drawn.
        const int colour =
            mode == GRAPHICS_REPLAY_ERASE ? 0 : static_cast<unsigned char>(item.colour);
        display_set_colour(colour);
        switch (item.kind)
        {
        case 'b':
            display_box(item.x0, item.y0, item.x1, item.y1);
            break;
        // For an ellipse x0, y0 hold the centre and x1, y1 the two radii.
        case 'e':
            display_ellipse(item.x0, item.y0, item.x1, item.y1);
            break;
        case 'f':
            display_fill_rect(item.x0, item.y0, item.x1, item.y1, colour);
            break;
        case 'l':
            display_line(item.x0, item.y0, item.x1, item.y1);
            break;
        case 'p':
            display_point(item.x0, item.y0);
            break;
        // Records marked 'x' by erase_graphics_in_box end here and are not drawn.
        default:
            break;
        }
    }
    restore_colour();
    // Suspension is a flag and not a counter: recording is on after a replay even if it was
    // suspended before.
    resume_graphics_recording();
}

void erase_graphics()
{
    // The records are needed to draw over the graphics in colour 0, so the list is emptied only
    // afterwards.
    replay_graphics(GRAPHICS_REPLAY_ERASE);
    clear_graphics_list();
}

void redraw_graphics()
{
    replay_graphics(GRAPHICS_REPLAY_REDRAW);
}

int save_graphics(const char* path)
{
    if (!path)
        return -1;
    std::FILE* file = std::fopen(kyv::paths::ToNative(path).c_str(), "w");
    if (!file)
        return -1;
    for (int i = 0; i < theList.count; ++i)
    {
        const GraphicItem& item = theList.items[static_cast<std::size_t>(i)];
        // A line in colour 7 from (10, 20) to (110, 20) is written as "l 7  10  20 110 20"; a
        // point has no second pair. The colour is written signed, and records marked 'x' are
        // written too.
        std::fprintf(file, "%c %d %3d %3d", item.kind, static_cast<int>(item.colour), item.x0,
                     item.y0);
        if (item.kind == 'p')
            std::fputc('\n', file);
        else
            std::fprintf(file, " %d %d\n", item.x1, item.y1);
    }
    ConsolePrintf("\nSaving %d graphics to %s", theList.count, path);
    // The error state has to be read before fclose, which ends the use of the stream. fclose
    // itself can still fail when it writes out the buffer, so both results count.
    const bool written = !std::ferror(file);
    return std::fclose(file) == 0 && written ? 0 : -1;
}

int save_graphics_journal()
{
    // Written under a temporary name first, so a failed save leaves an existing shadow.grj
    // untouched.
    const int result = save_graphics("xxx.yyy");
    if (result != 0)
        return result;
    std::error_code error;
    std::filesystem::rename(kyv::paths::ToNative("xxx.yyy"), kyv::paths::ToNative("shadow.grj"),
                            error);
    return error ? -1 : 0;
}

void erase_graphics_in_box(int x0, int y0, int x1, int y1)
{
    for (int i = 0; theList.items && i < theList.count; ++i)
    {
        GraphicItem& item = theList.items[static_cast<std::size_t>(i)];
        const bool point = item.kind == 'p';
        const int xb = point ? item.x0 : item.x1;
        const int yb = point ? item.y0 : item.y1;
        // Only a record wholly inside the box, edges included, is marked. It keeps its slot, so
        // the count and the other indexes do not change, and nothing is redrawn here.
        if (item.x0 >= x0 && xb <= x1 && item.y0 >= y0 && yb <= y1)
            item.kind = 'x';
    }
}

int graphics_list_count()
{
    return theList.count;
}

const GraphicItem* graphics_list_item(int index)
{
    const bool counted = index >= 0 && index < theList.count;
    // The slot beyond the counted ones can be read only when the list is full, since add_graphic
    // then writes there.
    const bool spare = index == GRAPHICS_LIST_MAX_COUNT && theList.count == GRAPHICS_LIST_MAX_COUNT;
    if (!theList.items || !(counted || spare))
        return nullptr;
    return &theList.items[static_cast<std::size_t>(index)];
}
