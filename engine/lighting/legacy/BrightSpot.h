#pragma once
// The weighted centroid of the bright pixels of a box of the current image
// (vram): the older fiducial, component and template code's bright-spot
// locator.

// Box corners inclusive (clipped to the image). A pixel brighter than the
// threshold (at most 224) weighs 1 when unweighted, else 10 when more than 30
// above it and (v - threshold) / 3 below that. mark draws each bright pixel.
// cx100, cy100: the centroid in hundredths of a pixel; the result is the
// pixel count (unweighted) or the weight sum / 10. Without a bright pixel the
// box corner times 100 and 0.
int bright_spot_centroid(int x1, int y1, int x2, int y2, int threshold, int* cx100, int* cy100,
                         int unweighted, int mark);
