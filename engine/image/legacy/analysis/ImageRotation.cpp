/*
 * Rotates a square part of an image in place, reading from a saved copy so that pixels already
 * written are not read back. The copy is taken on the first rotation and kept, so repeated
 * rotations each start from the same saved pixels instead of adding up interpolation losses. After
 * the image changes, cache_image_for_rotation must be called, with mode 0 to drop the copies or
 * another mode to renew one. The copy is filled by which plane the image pointer is but read by
 * cacheKind, so the two must agree: 0 for vram, 1 for vram2, 2 for anything else.
 */
#include "engine/image/legacy/analysis/ImageRotation.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Log.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageBoxes.h"
#include "engine/image/links/OlderImageLinks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// Degrees to radians with pi taken as 3.14159: trained rotations depend on it.
constexpr double kRadiansPerDegree = 0.01745327777777778;

// One flag covers all three caches: copying any plane sets it, and rotate_image_area then copies
// nothing by itself. A caller that rotates several planes has to cache each of them first.
bool theCachesCurrent = false;
std::vector<unsigned char> theSecondCache;
std::vector<unsigned char> theThirdCache;

unsigned Address(const void* p)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p));
}

std::size_t CacheBytes()
{
    return static_cast<std::size_t>(YS + 1) * static_cast<std::size_t>(image_pitch);
}

unsigned char* CacheOfKind(int kind)
{
    if (kind == 0)
        return vram_cache;
    std::vector<unsigned char>& cache = kind == 1 ? theSecondCache : theThirdCache;
    // Growing a cache zeroes all of it, so its earlier copy is lost. vram_cache is not allocated
    // here and may be null, which both callers check.
    if (cache.size() < CacheBytes())
        cache.assign(CacheBytes(), 0);
    return cache.data();
}

void Trace(const char* text)
{
    LogMessage("rotate_image_area", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "%s", text);
}

} // namespace

int cache_image_for_rotation(unsigned char* image, int mode)
{
    LogMessage("cache_image_for_rotation", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "cached = %d, mode = %d", theCachesCurrent ? 1 : 0, mode);
    if (mode == 0)
    {
        theCachesCurrent = false;
        LogMessage("cache_image_for_rotation", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
                   "default return");
        return 0;
    }
    unsigned char* cache = CacheOfKind(image == vram ? 0 : image == vram2 ? 1 : 2);
    log_printf("rotate: caching XS= %3d x %3d, mem= %x M2= %x, img= %x, Mode= %d, mem_size= %d", XS,
               YS, Address(vram_cache), Address(theSecondCache.data()), Address(image), mode,
               static_cast<int>(CacheBytes()));
    if (!cache || !image)
    {
        LogMessage("cache_image_for_rotation", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
                   "ptr == 0, returning");
        return -1;
    }
    // Cached rows are XS bytes long, at the image's own pitch.
    for (int y = 0; y < YS; ++y)
        std::memcpy(cache + static_cast<std::ptrdiff_t>(y) * image_pitch,
                    image + static_cast<std::ptrdiff_t>(y) * image_pitch,
                    static_cast<std::size_t>(XS));
    // Reached only after a full copy; the null return above leaves the flag as it was.
    theCachesCurrent = true;
    LogMessage("cache_image_for_rotation", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
               "default return");
    return 0;
}

int rotate_image_area(unsigned char* image, int x1, int y1, int x2, int y2, int degrees,
                      int drawBox, int cacheKind)
{
    LogMessage("rotate_image_area", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "degrees = %d, buf = %d", degrees, cacheKind);
    // The rectangle becomes a square of its longer side about the same centre: (100,100)-(200,141)
    // turns into (100,70)-(200,170). The limits are tested on this square, so a flat rectangle
    // close to an edge can be refused although it lies inside the image itself.
    const int side = std::max(x2 - x1, y2 - y1);
    const int cx = (x1 + x2) / 2;
    const int cy = (y1 + y2) / 2;
    x1 = cx - side / 2;
    x2 = cx + side / 2;
    y1 = cy - side / 2;
    y2 = cy + side / 2;
    log_printf("rotate: %3d %3d to %3d %3d by %3d deg, XS=%4d XJ=%4d, c=%d, m=%x %x %x", x1, y1, x2,
               y2, degrees, XS, image_pitch, cacheKind, Address(vram_cache),
               Address(theSecondCache.data()), Address(theThirdCache.data()));
    if (x1 < 0 || y1 < 0 || x2 > XS || y2 > YS)
    {
        log_printf("error in image rotation, Coords are %3d %3d %3d %3d, Limits are %d %d", x1, y1,
                   x2, y2, XS, YS);
        Trace("co-ords off the edge of image, returning");
        return -1;
    }
    if (drawBox)
        display_box(x1, y1, x2, y2);
    if (!theCachesCurrent)
        cache_image_for_rotation(image, 1);
    const unsigned char* cache = CacheOfKind(cacheKind);
    if (!cache || !image)
    {
        Trace("ptr = 0, returning");
        return -1;
    }
    const float theta = static_cast<float>(degrees * kRadiansPerDegree);
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const float half = static_cast<float>(side / 2);
    const auto pixel = [&](int x, int y) -> float
    { return cache[static_cast<std::ptrdiff_t>(y) * image_pitch + x]; };
    int moved = 0;
    for (int r = 0; r < side; ++r)
    {
        for (int col = 0; col < side; ++col)
        {
            // Works backwards, from each target pixel to the source point it comes from, so the
            // result has no holes. At 90 degrees the target 10 right of the centre (u = 10, v = 0)
            // reads about 10 below it.
            const float u = static_cast<float>(col) - half;
            const float v = static_cast<float>(r) - half;
            const float sx = u * c - v * s + half + static_cast<float>(x1);
            const float sy = u * s + v * c + half + static_cast<float>(y1);
            // floor, not a plain cast: -0.3 must become -1 and be rejected below, whereas a cast
            // would give 0 and a negative fraction.
            const int ix = static_cast<int>(std::floor(sx));
            const int iy = static_cast<int>(std::floor(sy));
            const int tx = x1 + col;
            const int ty = y1 + r;
            // The source stops at XS - 2 and YS - 2 because the neighbours ix + 1 and iy + 1 are
            // read too. The target test matters for an odd side, where the last column is x2
            // itself and may equal XS. Skipped pixels keep their present value and are not
            // counted.
            if (ix < 0 || ix > XS - 2 || iy < 0 || iy > YS - 2 || tx >= XS || ty >= YS)
                continue;
            const float fx = sx - static_cast<float>(ix);
            const float fy = sy - static_cast<float>(iy);
            const float p00 = pixel(ix, iy);
            const float p10 = pixel(ix + 1, iy);
            const float p01 = pixel(ix, iy + 1);
            const float p11 = pixel(ix + 1, iy + 1);
            // Bilinear mix of the four neighbours: p00 = 10, p10 = 20, p01 = 30, p11 = 40 with
            // both fractions 0.5 give 10 + 5 + 10 = 25. The cast then drops any fraction.
            const float value =
                ((p11 + p00 - p01 - p10) * fx + (p01 - p00)) * fy + (p10 - p00) * fx + p00;
            image[static_cast<std::ptrdiff_t>(ty) * image_pitch + tx] =
                static_cast<unsigned char>(value);
            ++moved;
        }
    }
    // Only kind 0 is shown; rotations of the other planes change memory alone.
    if (cacheKind == 0 && older_image_services().FastFlag() == 0)
        show_image_area(image, x1, y1, x2, y2);
    LogMessage("rotate_image_area", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
               "points = %d, i = %d", moved, side);
    log_printf("Rotate Image by %d degrees, %d points moved, I=%d", degrees, moved, side);
    return moved;
}
