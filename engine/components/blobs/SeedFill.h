#pragma once
// Span-based seed fill over an XS x YS image (rows image_pitch apart),
// 4-connected: the region of pixels equal to the one at (x, y) takes the
// colour. Nothing changes when that pixel already has the colour or lies
// outside the image. The span stack grows as needed, so no part of a large
// region is left unfilled.

void seed_fill(unsigned char* image, int x, int y, int colour);
