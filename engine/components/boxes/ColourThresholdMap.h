#pragma once
// The colour threshold map of a box: every pixel painted in a colour that
// tells which image planes reach the threshold (red 1, green 2, blue 4 when
// the third plane is acquired).

// Paints the box (x1 .. x2, y1 .. y2 inclusive); 0 when it refuses (an empty
// box, one that leaves the image, or, with the small-box setting on and the
// type editor closed, one under 50 pixels a side), else 1.
int draw_colour_threshold_map(int x1, int y1, int x2, int y2, int threshold);
