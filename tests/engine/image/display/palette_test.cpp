/*
 * Checks the colour tables built for each palette type and the bitmap header that carries them.
 * MakePaletteColours yields the entries, with overlay colours laid over the first ones on request,
 * and MakeBitmapHeader packs such a table behind the header fields as raw bytes.
 */
#include "engine/image/display/DisplayPalette.h"

#include <gtest/gtest.h>

namespace
{

TEST(DisplayPalette, TypesHoldTheirColourRamps)
{
    const PaletteColours grey = MakePaletteColours(PALETTE_GREY, false);
    EXPECT_EQ(grey[200].red, 200);
    EXPECT_EQ(grey[200].blue, 200);

    const PaletteColours rgb = MakePaletteColours(PALETTE_RGB332, false);
    // Red is the top three bits, green the next three and blue the low two, each moved to the top
    // of its byte: 3 << 6 = 0xC0.
    EXPECT_EQ(rgb[0xFF].red, 0xE0);
    EXPECT_EQ(rgb[0xFF].green, 0xE0);
    EXPECT_EQ(rgb[0xFF].blue, 0xC0);
    EXPECT_EQ(rgb[0x1D].green, (0x1C << 3) & 0xFF);

    const PaletteColours pseudo = MakePaletteColours(PALETTE_PSEUDO, false);
    // The ramps move by 4 per entry, and the cases sit around the turning points. Entry 97 has red
    // 7 and blue 255 - 4 = 251.
    struct Case
    {
        int entry, red, green, blue;
    } cases[] = {
        {0, 0, 0, 131},     {30, 0, 0, 251},      {31, 0, 0, 255},    {32, 0, 3, 255},
        {97, 7, 255, 251},  {127, 127, 255, 131}, {159, 255, 255, 3}, {160, 255, 255, 0},
        {161, 255, 251, 0}, {224, 255, 0, 0},     {225, 251, 0, 0},   {255, 131, 0, 0},
    };
    for (const Case& c : cases)
    {
        const PaletteColour& p = pseudo[static_cast<std::size_t>(c.entry)];
        EXPECT_EQ(p.red, c.red) << "entry " << c.entry;
        EXPECT_EQ(p.green, c.green) << "entry " << c.entry;
        EXPECT_EQ(p.blue, c.blue) << "entry " << c.entry;
    }
}

TEST(DisplayPalette, OverlayColoursReplaceTheFirstNineEntriesExceptWithoutPalette)
{
    const PaletteColours grey = MakePaletteColours(PALETTE_GREY, true);
    EXPECT_EQ(grey[1].red, 255);
    EXPECT_EQ(grey[1].green, 0);
    EXPECT_EQ(grey[4].green, 255);
    EXPECT_EQ(grey[6].blue, 255);
    EXPECT_EQ(grey[6].red, 0);
    EXPECT_EQ(grey[8].red, 0);
    // Entry 9 is the first one that keeps its grey.
    EXPECT_EQ(grey[9].red, 9);

    const PaletteColours none = MakePaletteColours(PALETTE_NONE, true);
    EXPECT_EQ(none[1].red, 0);
}

TEST(DisplayPalette, BitmapHeaderIsTopDownWithTheColourTable)
{
    const BitmapHeaderBytes h =
        MakeBitmapHeader(2352, 2000, 8, MakePaletteColours(PALETTE_GREY, true));
    auto word = [&](std::size_t at)
    {
        // Bytes are stored lowest first; the top one is made unsigned so that shifting it by 24
        // cannot overflow.
        return static_cast<std::int32_t>(h[at] | (h[at + 1] << 8) | (h[at + 2] << 16) |
                                         (static_cast<std::uint32_t>(h[at + 3]) << 24));
    };
    EXPECT_EQ(word(0), 40);
    EXPECT_EQ(word(4), 2352);
    // A negative height marks rows stored from the top down.
    EXPECT_EQ(word(8), -2000);
    EXPECT_EQ(h[12], 1);
    EXPECT_EQ(h[14], 8);
    EXPECT_EQ(word(16), 0);
    // Entry 1 (red) as blue, green, red, 0; entry 200 grey.
    EXPECT_EQ(h[40 + 4 * 1 + 0], 0);
    EXPECT_EQ(h[40 + 4 * 1 + 2], 255);
    EXPECT_EQ(h[40 + 4 * 200 + 1], 200);
    EXPECT_EQ(h[40 + 4 * 200 + 3], 0);
    // The table ends at 40 + 256 * 4 = 1064, so this is the first byte after it.
    EXPECT_EQ(h[1064], 0);
}

} // namespace
