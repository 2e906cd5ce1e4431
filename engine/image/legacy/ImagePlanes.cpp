/*
 * Defines the global image plane pointers, null at start, with their sizes and pitches, zero at
 * start, and pixel_step, 1.
 */
#include "engine/image/legacy/ImagePlanes.h"

unsigned char* vram = nullptr;
unsigned char* vram2 = nullptr;
unsigned char* vram3 = nullptr;
unsigned char* vram4 = nullptr;
unsigned char* gram = nullptr;
unsigned char* vram_cache = nullptr;

int XS = 0;
int YS = 0;
int image_pitch = 0;
int gram_pitch = 0;
int pixel_step = 1;
int viewport_width = 0;
int viewport_height = 0;

int* profile_work_buffer = nullptr;
