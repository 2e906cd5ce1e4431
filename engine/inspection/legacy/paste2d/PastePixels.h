#pragma once
// The pixel work of the 2-D paste inspection: 3 x 3 smoothing of a
// rectangle into a second buffer, a frame of one grey value, and the paste
// pixel count with its centroid. Images are XS x YS bytes, rows image_pitch
// apart; every rectangle is held inside the image.

#include "engine/inspection/links/OlderMeasuresLink.h"

#include <optional>

// Rows y1 + 1 .. y2 - 2 of the rectangle smoothed from source into target;
// the first and last columns copied unchanged. The plain mean (sum / 9), the
// centre weighted twice (sum / 10), and the centre twice plus its four
// neighbours (sum / 6).
void smooth_3x3_mean(const unsigned char* source, unsigned char* target, int x1, int y1, int x2,
                     int y2, int pitch);
void smooth_3x3_weighted(const unsigned char* source, unsigned char* target, int x1, int y1, int x2,
                         int y2, int pitch);
void smooth_cross_weighted(const unsigned char* source, unsigned char* target, int x1, int y1,
                           int x2, int y2, int pitch);
// Rows y1 and y2 from x1 to x2 and columns x1 and x2 + 1 for rows y1 to
// y2 - 1 set to value (what lies outside the image is left out).
void draw_box_frame(unsigned char* image, int x1, int y1, int x2, int y2, int value);

// The paste pixels of the inclusive box above thr, in tenths of a pixel, and
// their centroid in hundredths of a pixel. plain counts every pixel as 1;
// otherwise a pixel counts 10, or (v - thr) / 3 within 30 of thr. flags: bit
// 0 the frame and blob trace, bit 1 a raised line across the middle, bit 2
// the traced blob's figure, bit 3 its holes subtracted.
int count_paste_pixels(unsigned char* image, int x1, int y1, int x2, int y2, int thr, int* cx,
                       int* cy, int show, int plain, int flags);

// The blob traced from the first pixel at or above thr on the scan rows of
// the box that covers more than 20 % of it; nothing when none does.
std::optional<TracedBlob> paste_trace_box_blob(unsigned char* image, int x1, int y1, int x2, int y2,
                                               int thr);

// The scan-row fractions of the box height where a blob trace is tried.
inline constexpr int kPasteScanRowFractions[4] = {2, 3, 1, 0};
