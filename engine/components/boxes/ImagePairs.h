#pragma once
// Operations on two older image planes over a box: their per-pixel maximum
// into a third plane (through the shared image headers and region) and
// their absolute difference. Planes are XS x YS bytes, rows image_pitch
// apart. Board scan thread only.

// destination = max(a, b) over the box; outside it the destination is
// unchanged. The box is held to the image (a coordinate below 0 becomes 0,
// one beyond the image's last column or row that last one) and ordered; a
// box of no width or height still takes one column or row. The shared
// region stays set to the box. Without the shared headers (logged) the same
// maximum is taken by a plain loop. 0, or -1 (nothing done) without the
// planes or an image.
int set_ipl_roi_box(unsigned char* destination, const unsigned char* a, const unsigned char* b,
                    int x0, int y0, int x1, int y1);

// destination = |b - a| for columns x0 .. x1 - 1 of rows y0 .. y1 - 1, the
// box cut to the image (a reversed box does nothing).
void abs_diff_images(unsigned char* destination, const unsigned char* a, const unsigned char* b,
                     int x0, int y0, int x1, int y1);
