#pragma once
// The synthetic grey-level templates fiducials are matched against: an
// ellipse, rectangle, diamond, quadrant cross or triangle of a fiducial value
// inside an optional ring on a background, smoothed once. A cell of -1 is
// "don't care" and is left out of every score.

inline constexpr int kMaxFidTemplateSide = 600;
inline constexpr int kMaxFidTemplateCells = kMaxFidTemplateSide * kMaxFidTemplateSide;

// The template and search parameters of a fiducial, in the order the older
// code passes them.
struct FidTemplateParms
{
    int tdx = 50;    // template width, pixels
    int tdy = 50;    // template height, pixels
    int fid_x = 14;  // half-width of the inner shape
    int fid_y = 14;  // half-height of the inner shape
    int ring_x = 12; // half-width of the ring shape
    int ring_y = 12;
    int b_col = 60;     // background value
    int m_col = 180;    // ring value
    int f_col = 240;    // fiducial value
    int zc_mode = 2;    // sub-pixel fallback 1, 2 or 3 (0 counts as 2)
    int inner_dark = 0; // half-size of a central don't-care shape, 0 none
    int do_rct = 0;     // 0-9 shape, 10-11 bright spot, 12+ box fiducial
};

// Draws the template of shape `shape` into templ (tdx x tdy cells, rows tdx
// apart): 0 ellipse, 1 and 3 rectangle, 2 diamond, 4 and 5 quadrant cross, 6
// to 9 triangle pointing up, right, down, left. Shapes of 10 and above draw
// nothing. -1 (the template untouched) when it would not fit the 600 x 600
// cells or has no cell; else 0.
int generate_fid_template(int tdx, int tdy, int fid_x, int fid_y, int ring_x, int ring_y, int b_col,
                          int m_col, int f_col, int* templ, int inner_dark, int shape);
