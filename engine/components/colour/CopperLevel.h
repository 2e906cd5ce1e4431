#pragma once
// Bare copper beside a component has a colour of its own that the colour
// measures of the component must not count: inside a box of the three colour
// planes (vram, vram2, vram3) every pixel near the copper colour is painted
// over with a neutral colour. The copper colour, the replacement and the
// distance limit come from the configuration's "REMAP" line, read at start-up
// while the board scan may already run: the level is kept behind a lock.

#include <array>

inline constexpr int kCopperLimitMax = 450;

struct CopperLevel
{
    std::array<int, 3> reference{210, 100, 50};
    std::array<int, 3> replacement{60, 60, 60};
    // Pixels nearer than this to the reference are replaced.
    int limit = 50;
    // 1 once a "REMAP" line or a first recolouring filled the colours.
    int set = 0;
};

// A "REMAP" line with seven numbers (reference colour, replacement colour,
// limit): the colours held to 0..255 and the limit to 0..450; 1. Any other
// line restores the default colours and keeps the limit; 0. Either way the
// level counts as set.
int set_copper_level(const char* line);
CopperLevel copper_level();
// Back to the start-up level (tests).
void reset_copper_level();

// Replaces the copper pixels of [x1, x2) x [y1, y2), cut to the image; the
// number replaced. A type whose Colour value 1 has bit 0x04 has the board
// run's colour-plane routine do it instead, when that routine is there.
int RecolourPixelsInArea(int x1, int y1, int x2, int y2);
