#pragma once
// Finding the centre of a chip body inside its component box by grey
// profiles of the current image (vram), optionally the positions of its two
// ends, and the check that a body shows the expected pair of edges. The
// current type's values come from the dispatch's geometry (lengths in
// pixels, x and y already exchanged for parts at 90 and 270 degrees).

#include <span>
#include <string_view>

// A length of the type in whole pixels, held to what an image can hold (a
// length beyond it finds nothing either way, and its hundredths or its
// profile would not fit).
int chip_type_length(double pixels);

// Sets x100, y100 to the body centre x100 for a window of w x h; with the
// type's CAMDATA value 1 bit 0x02 also end1, end2 to the positions x100 of
// the two ends across the chip's axis. With `clip` the last profile is kept
// inside the image and drawn. The strength of the final search (0 for the
// running sums). A window of no width or height answers 0 with the box
// centre.
int locate_chip_body(int x1, int y1, int x2, int y2, int w, int h, int* x100, int* y100, int clip,
                     int* end1, int* end2);

// The end-zone suppression of a chip's profile along its axis (over y when
// alongY): one lead (the chip's end) leadAcross wide, zones of `zone`
// samples at either end of the box. A zone below 1 is skipped: it would
// mark the band about the box centre, i.e. the body.
void suppress_chip_profile_end_zones(std::string_view type, int x1, int y1, int x2, int y2,
                                     int leadAcross, int zone, std::span<int> profile, bool alongY);

// 1 when the body shows a rising and a falling edge about a body length
// apart (more than 0.8 and less than 1.2 of the expected distance), and is
// bright enough against the type's north value; else 0.
int check_chip_body_edges(int x1, int y1, int x2, int y2, int ori);
