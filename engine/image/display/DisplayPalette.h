#pragma once
// The display's 256-colour palettes and the device-independent bitmap header
// that carries one: 40 header bytes (width, negative height for rows top to
// bottom, 1 plane, bits per pixel, no compression) and 256 entries of blue,
// green, red, 0, then 4 spare zero bytes - 1068 bytes, as the shared display
// surface holds them.

#include <array>
#include <cstdint>

enum DisplayPaletteType : int
{
    PALETTE_GREY = 0,
    PALETTE_NONE = 1,   // 24-bit images: no palette object, first entry black
    PALETTE_RGB332 = 2, // 3-3-2 colour
    PALETTE_PSEUDO = 3, // pseudo-colour ramps
    PALETTE_TYPE_COUNT = 4,
};

struct PaletteColour
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

using PaletteColours = std::array<PaletteColour, 256>;
using BitmapHeaderBytes = std::array<std::uint8_t, 1068>;

// The 256 colours of a palette type (0-3); with `overlayColours` (types other
// than 1) entries 0-8 become black, red, green, blue, yellow, magenta, cyan,
// white, black.
PaletteColours MakePaletteColours(int type, bool overlayColours);

// The bitmap header with the colour table.
BitmapHeaderBytes MakeBitmapHeader(int width, int height, int bitsPerPixel,
                                   const PaletteColours& colours);
