#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <utility>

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

void ClampRectangleToImage(int& x1, int& y1, int& x2, int& y2)
{
    x1 = std::clamp(x1, 0, std::max(XS, 0));
    x2 = std::clamp(x2, 0, std::max(XS, 0));
    y1 = std::clamp(y1, 0, std::max(YS, 0));
    y2 = std::clamp(y2, 0, std::max(YS, 0));
    if (x1 > x2)
        std::swap(x1, x2);
}
