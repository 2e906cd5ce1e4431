#pragma once
// The measures of one solder joint seen in the three colour planes (vram
// red, vram2 green, vram3 blue when the third image is there): the fillet's
// start and end along the joint, the colour convexity across it, centroids,
// the copper share, the fillet colour score, the minimum-width ratio and
// the bright width. Joint orientations: 0 left, 1 up, 2 right, 3 down.
// Profiles are int arrays of grey levels; every measure stays inside its
// profile and inside the image.

// What the last fillet search left for the joint inspection.
struct FilletSearchState
{
    int replaced = 0;    // +1 start, +2 end replaced by the fitted row edge pair
    int redLowCount = 0; // red samples below 128 inside the fillet
    int greenLowCount = 0;
    int filletLength = 0; // end - start
    // Set by the fillet score under joint colour flag bit 4; -1 when cleared.
    int convexityOverride = -1;
};

FilletSearchState& fillet_search_state();

// The profiles of len samples from (x, y) along a row (h) or down a column
// (v), each sample the mean over `rows` lines `step` apart centred on the
// line, from vram into red, vram2 into second and, when the third image is
// there, vram3 into third; any output may be null. Pixels outside the image
// are left out of a sample's mean (0 when none is inside). A negative x or
// y becomes 2, except that the vertical form starts a negative y at 0 and
// shortens len by as much. Returns the number of samples written.
int get_h_profiles_of_images(int x, int y, int len, int* red, int* second, int* third, int step,
                             int rows, bool draw);
int get_v_profiles_of_images(int x, int y, int len, int* red, int* second, int* third, int step,
                             int rows, bool draw);

// The fillet bounds for orientations 0 and 1 (the rising red edge in the
// last third ends it) and, in the _f form, for 2 and 3 (the falling red edge
// in the first third starts it), and two positions inside it weighted by k
// (k below 1 counts as 2). Row edge vectors are recorded or replayed.
void get_fillet_start_and_end(const int* red, const int* second, int len, int k, int* start,
                              int* end, int* q1, int* q2);
void get_fillet_start_and_end_f(const int* red, const int* second, int len, int k, int* start,
                                int* end, int* q1, int* q2);

// The colour convexity across a joint of height h (count = 3h / 2 samples)
// down column x about y (v) or along row y about x (h); returns the
// position of the brightest band.
int colour_convexity_v(int x, int y, int count, int h, int* top, int* bottom, int* convexity,
                       bool draw);
int colour_convexity_h(int x, int y, int count, int h, int* left, int* right, int* convexity);
// The width-based alternative of the convexity (joint colour flag bits 2, 3).
int blue_convexity(const int* red, const int* second, int n);

// Centroid x10 along the joint of the pixels above the threshold, over the
// box (x, cy - h / 2)-(x + len, cy + h / 2) (h) or its transpose (v); 0
// when no pixel is above it.
int box_centroid_h(const unsigned char* image, int x, int len, int threshold, int* count, int cy,
                   int h);
int box_centroid_v(const unsigned char* image, int y, int len, int threshold, int* count, int cx,
                   int w);

// The share (percent) of the box's lit pixels that are copper coloured; 0
// without the third image.
int copper_result_percent(int x1, int y1, int x2, int y2);
// The fillet colour score of the box and, in df, its minimum-width ratio
// (at most 99); 100 for an empty box.
int fillet_ratio(int x1, int y1, int x2, int y2, int threshold, int ori, int* df);
// 100 x the narrowest lit width at the joint end over the widest at the
// lead end.
int min_width_ratio(int x1, int y1, int x2, int y2, int threshold, int ori);
// The "w" measure: 10 x the mean of the lit maximum profile on the lead's
// side of the fillet over 26; 99 when nothing is lit.
int bright_width(const int* red, const int* second, int len, int start, int end, int ori,
                 int threshold, int* n);
