#pragma once
// Debugging views of the colour planes of the older inspection: a plane or a
// derived colour rendering shown whole, or the image classified through the
// three-dimensional colour tables; and the shading correction of the three
// colour planes over a box.

// The view of the type (0-19, see the source); any other type shows nothing.
int redisplay_saved_image(int type);
void colour_remap_box(int x1, int y1, int x2, int y2);
