/*
 * Defines the shared plane pointers and geometry, and owns the memory behind two of them: vram4
 * and vram_cache point into vectors held here. Allocation begins with a release that nulls the
 * other plane pointers as well, so those have to be set after it.
 */
#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>
#include <utility>
#include <vector>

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

namespace
{

std::vector<unsigned char> theSparePlane;
std::vector<unsigned char> theCache;

} // namespace

bool allocate_spare_planes(int width, int height)
{
    release_image_planes();
    if (width <= 0 || height <= 0)
        return false;
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Keeps pixels * 11 below from wrapping around.
    if (pixels > std::numeric_limits<std::size_t>::max() / 11)
        return false;
    try
    {
        theSparePlane.assign(pixels, 0);
        theCache.assign(pixels * 11 / 10, 0);
    }
    catch (const std::bad_alloc&)
    {
        theSparePlane = {};
        theCache = {};
        return false;
    }
    vram4 = theSparePlane.data();
    vram_cache = theCache.data();
    return true;
}

void release_image_planes()
{
    vram = vram2 = vram3 = gram = nullptr;
    vram4 = nullptr;
    vram_cache = nullptr;
    theSparePlane = {};
    theCache = {};
}

void ClampRectangleToImage(int& x1, int& y1, int& x2, int& y2)
{
    // XS and YS themselves are allowed results: with XS = 640, x1 = 700 and x2 = -5 become 640 and
    // 0, then swap. y1 and y2 keep their order.
    x1 = std::clamp(x1, 0, std::max(XS, 0));
    x2 = std::clamp(x2, 0, std::max(XS, 0));
    y1 = std::clamp(y1, 0, std::max(YS, 0));
    y2 = std::clamp(y2, 0, std::max(YS, 0));
    if (x1 > x2)
        std::swap(x1, x2);
}
