#pragma once
// The older code's image planes and their geometry: plain globals shared by
// every older image function. The frame-store start-up points the planes at
// the frame store's buffers; the display attach publishes the geometry.
// No locks: request admission decides which requests touch them together.

// 8-bit image planes of XS x YS pixels, rows image_pitch bytes apart.
// vram is the displayed/processed image; vram2 and vram3 are further planes
// (green and blue on a colour display, where vram is red); vram4 a spare.
extern unsigned char* vram;
extern unsigned char* vram2;
extern unsigned char* vram3;
extern unsigned char* vram4;

// The graphics plane (rows gram_pitch bytes apart). On a colour display it
// points at vram4; otherwise at the displayed image.
extern unsigned char* gram;

// Rotation cache and fallback smoothing buffer, 1.1 x XS x YS bytes.
extern unsigned char* vram_cache;

// Allocates vram4 (width x height bytes) and vram_cache (11 x width x height
// / 10 bytes) for a frame of that size, replacing earlier ones; false (both
// null) for a size that is not positive or too large, or memory not there.
bool allocate_spare_planes(int width, int height);
// Frees vram4 and vram_cache and clears the plane pointers.
void release_image_planes();

// Image width and height in pixels.
extern int XS;
extern int YS;

// Row pitches in bytes of the image planes and of gram.
extern int image_pitch;
extern int gram_pitch;

// Bytes between neighbouring pixels of a row (1 for the 8-bit planes).
extern int pixel_step;

// Clamps a rectangle into the XS x YS image, every corner (a corner beyond
// the far edge would otherwise be swapped into a span longer than a row),
// then orders x1 and x2.
void ClampRectangleToImage(int& x1, int& y1, int& x2, int& y2);

// Visible part of the image in the GUI's picture window.
extern int viewport_width;
extern int viewport_height;

// Scratch area of the ruler, profile and image-file code, allocated once by
// alloc_image: PROFILE_WORK_BUFFER_BYTES bytes, i.e. PROFILE_WORK_BUFFER_INTS
// ints. Null until then.
inline constexpr int PROFILE_WORK_BUFFER_BYTES = 400000;
inline constexpr int PROFILE_WORK_BUFFER_INTS = PROFILE_WORK_BUFFER_BYTES / 4;
extern int* profile_work_buffer;
