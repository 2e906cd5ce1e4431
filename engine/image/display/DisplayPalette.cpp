/*
 * Makes the 256 colours of a palette type and packs such a table into the bytes of a bitmap
 * header. A caller passes the result of MakePaletteColours to MakeBitmapHeader; neither function
 * keeps any state.
 */
#include "engine/image/display/DisplayPalette.h"

#include <cstring>

namespace
{

// Pseudo-colour ramp: rises by 4 from `riseStart` over entries
// [rise, flat), stays 255 over [flat, fall), then falls by 4 from 251 over
// [fall, end); 0 elsewhere.
std::uint8_t Ramp(int i, int rise, int riseStart, int flat, int fall, int end)
{
    if (i >= rise && i < flat)
        return static_cast<std::uint8_t>(riseStart + 4 * (i - rise));
    if (i >= flat && i < fall)
        return 255;
    if (i >= fall && i < end)
        return static_cast<std::uint8_t>(251 - 4 * (i - fall));
    return 0;
}

void PutLittle32(std::uint8_t* at, std::int32_t value)
{
    // The unsigned copy gives a negative height its two's complement bytes: -2 is stored as FE FF
    // FF FF. Writing byte by byte keeps the low byte first on any host.
    const auto v = static_cast<std::uint32_t>(value);
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
    at[2] = static_cast<std::uint8_t>(v >> 16);
    at[3] = static_cast<std::uint8_t>(v >> 24);
}

void PutLittle16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

PaletteColours MakePaletteColours(int type, bool overlayColours)
{
    PaletteColours colours{};
    for (int i = 0; i < 256; ++i)
    {
        PaletteColour& c = colours[static_cast<std::size_t>(i)];
        switch (type)
        {
        case PALETTE_GREY:
            c = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                 static_cast<std::uint8_t>(i)};
            break;
        case PALETTE_RGB332:
            // The bits are moved to the top of each channel and the low bits stay 0. Entry 0xB7
            // gives red 0xA0, green 0xA0 and blue 0xC0; entry 255 gives 224, 224, 192 and not full
            // white.
            c.red = static_cast<std::uint8_t>(i & 0xE0);
            c.green = static_cast<std::uint8_t>((i & 0x1C) << 3);
            c.blue = static_cast<std::uint8_t>((i << 6) & 0xFF);
            break;
        case PALETTE_PSEUDO:
            // Blue starts partway up: 131 at entry 0 and 251 at entry 30, then 255 up to entry 96,
            // and down from 251 at 97 to 3 at 159. Ramp's rising part is not reached here, as the
            // left branch takes those entries.
            c.blue = i <= 30 ? static_cast<std::uint8_t>(131 + 4 * i) : Ramp(i, 0, 0, 31, 97, 160);
            c.green = Ramp(i, 32, 3, 95, 161, 224);
            c.red = Ramp(i, 96, 3, 159, 225, 256);
            break;
        default: // PALETTE_NONE: all black
            break;
        }
    }
    // Done after the type's own colours, so it replaces them; entries from 9 on keep the ramp.
    if (overlayColours && type != PALETTE_NONE)
    {
        static constexpr PaletteColour kOverlay[9] = {
            {0, 0, 0},     {255, 0, 0},   {0, 255, 0},     {0, 0, 255}, {255, 255, 0},
            {255, 0, 255}, {0, 255, 255}, {255, 255, 255}, {0, 0, 0},
        };
        for (std::size_t i = 0; i < 9; ++i)
            colours[i] = kOverlay[i];
    }
    return colours;
}

BitmapHeaderBytes MakeBitmapHeader(int width, int height, int bitsPerPixel,
                                   const PaletteColours& colours)
{
    BitmapHeaderBytes header{};
    std::uint8_t* h = header.data();
    PutLittle32(h + 0, 40);
    PutLittle32(h + 4, width);
    PutLittle32(h + 8, -height);
    PutLittle16(h + 12, 1);
    PutLittle16(h + 14, static_cast<std::uint16_t>(bitsPerPixel));
    // compression, image size, resolutions and colour counts stay 0
    for (std::size_t i = 0; i < colours.size(); ++i)
    {
        std::uint8_t* entry = h + 40 + 4 * i;
        entry[0] = colours[i].blue;
        entry[1] = colours[i].green;
        entry[2] = colours[i].red;
        entry[3] = 0;
    }
    return header;
}
