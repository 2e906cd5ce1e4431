#pragma once
// The colour of a box of the colour planes (vram red, vram2 green, vram3
// blue): picked into the colour pick list, or named from it. Boxes are
// given by their centre and size; sizes are held to 1..1280 pixels.

struct BoxColourMeans
{
    int red = 0, green = 0, blue = 0;
    int redSigma = 0, greenSigma = 0, blueSigma = 0;
};

struct BoxHsl
{
    int hue = 0, saturation = 0, lightness = 0;
};

// The means (rounded) and sigmas of the box's colour profile: down the
// middle column averaged over the box's width when the box is higher than
// wide, else along the middle row averaged over its height. With draw the
// box is drawn in colour 4. False (all 0) without the colour profiles.
bool measure_box_colour_means(int cx, int cy, int w, int h, BoxColourMeans& means, bool draw);
// The hue, saturation and lightness means of red and green over the box's
// last row inside the image (the rows read over the held width).
BoxHsl measure_box_last_row_hsl(int cx, int cy, int w, int h);

// Picks the box's colour into the list: the new entry count; -1 (nothing
// changed) when the main list holds 1000 entries.
int train_colour_pick_entry(int cx, int cy, int w, int h);
// The colour code 0-5 of the box by the picked colours.
int name_box_colour(int cx, int cy, int w, int h);
