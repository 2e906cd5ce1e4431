#pragma once
// Masking of spurious bright blobs in a component box: blobs that cannot be
// a lead or a chip end (judged against one lead of the current type) are
// painted mid-grey in the grey image, so that the profiles measured next
// ignore them; the box is written back afterwards.

#include <string_view>

// 0 disabled, -1 when the box cannot be saved, else the sum of
// remove_spurious_blobs over the parts analysed (two halves for a
// transistor: split set means upper and lower).
int mask_spurious_blobs(int x1, int y1, int x2, int y2, int threshold, std::string_view type,
                        int split);
// Writes the saved box back, the (width + 2) x (height + 2) block centred
// on (cx, cy): the component box's own size and centre. Nothing without a
// saved box.
void restore_masked_box(int width, int height, int cx, int cy);
// Judges the blobs of a box, labelled into gram at the shift: 0 when the
// expected lead area is below 1, else 1.
int remove_spurious_blobs(int x1, int y1, int x2, int y2, int threshold, std::string_view type,
                          int dx, int dy);
// Whether a masked box is held (tests).
bool masked_box_held();
