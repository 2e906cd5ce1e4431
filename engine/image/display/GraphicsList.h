#pragma once
// The overlay graphics list: every primitive the display draws on the
// overlay (boxes, ellipses, filled rectangles, lines, points) is recorded in
// one process-wide list, so that the overlay can be erased, redrawn after the
// image underneath changed, and saved as text ("shadow.grj"). Runs of
// adjacent points merge into lines and abutting filled rectangles into one.
// No lock: the display is driven by one thread at a time.

#include <cstdint>

struct GraphicItem
{
    std::int16_t x0; // first corner x, ellipse centre x, point x
    std::int16_t y0;
    std::int16_t x1; // second corner x, ellipse half-axis x
    std::int16_t y1;
    char kind;          // 'b' box, 'e' ellipse, 'f' filled rectangle, 'l' line, 'p' point
    signed char colour; // overlay colour index (255 is kept as -1)
};

// Records kept: 14999 counted records and one spare slot that takes every
// record once the list is full (replays and saves do not cover it).
inline constexpr int GRAPHICS_LIST_SLOTS = 15000;
inline constexpr int GRAPHICS_LIST_MAX_COUNT = GRAPHICS_LIST_SLOTS - 1;

enum GraphicsReplayMode : int
{
    GRAPHICS_REPLAY_ERASE = 0,
    GRAPHICS_REPLAY_REDRAW = 2,
};

// 0 when recorded or merged, -1 when refused (recording suspended, a point
// in colour 0, a shape whose corners coincide, no storage).
int add_graphic(int x0, int y0, int x1, int y1, char kind, int colour);
void suspend_graphics_recording();
void resume_graphics_recording();
void clear_graphics_list();
// Replays the list in colour 0 (removing it from the display), then empties it.
void erase_graphics();
// Replays the list in the records' own colours.
void redraw_graphics();
void replay_graphics(int mode);
void save_and_clear_colour();
void restore_colour();
// Writes the list as text to path (an engine path); 0, or -1 when the file
// cannot be created or written.
int save_graphics(const char* path);
// Saves the list to "xxx.yyy" in the working folder and renames it to
// "shadow.grj"; the result of the save (or -1 when the rename fails).
int save_graphics_journal();
// Allocates the storage once; 0, or -1 when it cannot be had.
int alloc_text_shadow();

// Marks the records that lie wholly inside the box (image pixels, bounds
// included) as erased (kind 'x'); a point lies in it when its point does.
// Erased records are no longer replayed.
void erase_graphics_in_box(int x0, int y0, int x1, int y1);

// Inspection of the list: the number of counted records, and record i below
// that count, or the spare slot (index GRAPHICS_LIST_MAX_COUNT) once the list
// is full; null otherwise.
int graphics_list_count();
const GraphicItem* graphics_list_item(int index);
