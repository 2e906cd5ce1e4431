#pragma once
// Rotation of a square area of an image about its centre, always from a
// cached copy of the unrotated image, so that repeated trial rotations start
// from the same image until the caches are marked stale.

// Mode 0 marks the caches stale; mode 1 copies the image into its cache
// (vram: vram_cache, vram2: the second cache, anything else: the third).
// 0, or -1 when the cache is missing.
int cache_image_for_rotation(unsigned char* image, int mode);
// Rotates the area (widened to a square about its centre) of image by
// `degrees`, bilinear from the cache of kind 0 (vram_cache), 1 or 2. The
// number of pixels moved, or -1 when the area leaves the image or the cache
// is missing.
int rotate_image_area(unsigned char* image, int x1, int y1, int x2, int y2, int degrees,
                      int drawBox, int cacheKind);
