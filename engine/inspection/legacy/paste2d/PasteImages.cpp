// Smoothing, colour pixels and saved images of the 2-D paste inspection.

#include "engine/inspection/legacy/paste2d/PasteImages.h"

#include "engine/inspection/legacy/paste2d/PastePixels.h"

#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/files/MappedPgm.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace
{

// The smoothing's own scratch plane: the scratch plane of the frame store
// also carries the colour marks.
std::vector<unsigned char>& PasteScratch()
{
    // Kept from one call to the next and not cleared while the size stays the same, so what lies
    // outside the area a caller writes is left over from earlier work.
    static std::vector<unsigned char> scratch;
    const auto size = static_cast<std::size_t>(image_pitch) * static_cast<std::size_t>(YS);
    if (scratch.size() != size)
        scratch.assign(size, 0);
    return scratch;
}

bool PasteHasMmx()
{
    // Asked once; the mean filter is the one the processor runs fastest.
    static const bool has = []
    {
#if defined(__x86_64__) || defined(__i386__)
        return __builtin_cpu_supports("mmx") != 0;
#else
        return false;
#endif
    }();
    return has;
}

// Cross wins, then the plain mean where the processor has MMX, and otherwise the mean with a
// double centre. The two square filters give different grey values, so one image may smooth
// slightly differently on another processor.
void PasteFilter(const unsigned char* source, unsigned char* target, int x1, int y1, int x2, int y2,
                 bool cross)
{
    if (cross)
        smooth_cross_weighted(source, target, x1, y1, x2, y2, image_pitch);
    else if (PasteHasMmx())
        smooth_3x3_mean(source, target, x1, y1, x2, y2, image_pitch);
    else
        smooth_3x3_weighted(source, target, x1, y1, x2, y2, image_pitch);
}

} // namespace

void paste_smooth_image(unsigned char* image, int x1, int y1, int x2, int y2, bool cross)
{
    if (image == nullptr || XS <= 0 || YS <= 0)
        return;
    std::vector<unsigned char>& scratch = PasteScratch();
    // The filter leaves out the first row and the last two rows it is given, so the box is widened
    // beforehand. Away from the image edge, y1 = 10 and y2 = 20 pass rows 9 to 23, of which 10 to
    // 21 are smoothed and copied back.
    PasteFilter(image, scratch.data(), x1 - 1, y1 - 1, x2 + 2, y2 + 3, cross);
    copy_image_area(scratch.data(), image, x1, y1, x2 + 1, y2 + 1);
}

void paste_smooth_region(unsigned char* image, int bx1, int by1, int bx2, int by2, int rx1, int ry1,
                         int rx2, int ry2)
{
    if (image == nullptr || XS <= 0 || YS <= 0)
        return;
    std::vector<unsigned char>& scratch = PasteScratch();
    // The box goes to the scratch plane first, so that its pixels the filter does not write come
    // back unchanged instead of as leftovers of an earlier call.
    copy_image_area(image, scratch.data(), bx1, by1, bx2, by2);
    PasteFilter(image, scratch.data(), std::min(rx1, rx2), std::min(ry1, ry2), std::max(rx1, rx2),
                std::max(ry1, ry2), false);
    copy_image_area(scratch.data(), image, bx1, by1, bx2, by2);
}

void paste_marked_centroid(int x1, int y1, int x2, int y2, int* cx, int* cy)
{
    long long n = 0, sx = 0, sy = 0;
    if (vram_cache != nullptr)
    {
        for (int y = std::max(y1, 0); y <= std::min(y2, YS - 1); ++y)
            for (int x = std::max(x1, 0); x <= std::min(x2, XS - 1); ++x)
                if (vram_cache[static_cast<std::size_t>(y) * image_pitch + x] == 200)
                {
                    ++n;
                    sx += x;
                    sy += y;
                }
    }
    // Keeps the divisions defined when no pixel is marked; the corner of the box then replaces the
    // result below. Two marks at x = 10 and 11 give 21 * 100 / 2 = 1050, the hundredths kept by
    // multiplying first.
    const long long count = std::max(n, 1LL);
    *cx = static_cast<int>(sx * 100 / count);
    *cy = static_cast<int>(sy * 100 / count);
    if (n == 0)
    {
        *cx = x1 * 100;
        *cy = y1 * 100;
    }
    SCAN_LOG("single_low_image_paste_inspect",
             "Counting pixels at 200 in mem: %lld in %d at %4d %4d", n,
             (x2 - x1 + 1) * (y2 - y1 + 1), *cx, *cy);
}

bool paste_save_plane(const unsigned char* image, const std::string& name, int n,
                      const char* suffix)
{
    if (image == nullptr || !kyv::paths::IsSafeName(name))
    {
        SCAN_LOG("paste2d", "paste image of <%s> not saved: no plain file name", name.c_str());
        return false;
    }
    const std::string path = "img/saved/" + name + "." + std::to_string(n) + "." + suffix + ".pgm";
    std::error_code error;
    std::filesystem::create_directories(legacy_files::Native("img/saved"), error);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(XS) * YS);
    // Rows lie image_pitch bytes apart in the plane but XS apart in the file, so each row is
    // copied alone and what lies beyond XS is dropped.
    for (int y = 0; y < YS; ++y)
        std::copy_n(image + static_cast<std::size_t>(y) * image_pitch, XS,
                    pixels.begin() + static_cast<std::ptrdiff_t>(y) * XS);
    const bool written =
        write_pgm_file(legacy_files::Native(path).string(), pixels.data(), XS, YS, name);
    if (!written)
        SCAN_LOG("paste2d", "%s could not be written", path.c_str());
    return written;
}

bool paste_save_colour_test_image(int x1, int y1, int x2, int y2)
{
    x1 = std::clamp(x1, 0, XS - 1);
    x2 = std::clamp(x2, 0, XS - 1);
    y1 = std::clamp(y1, 0, YS - 1);
    y2 = std::clamp(y2, 0, YS - 1);
    // Corners in the wrong order give a size of 1: x1 = 5 and x2 = 3 make -1, raised to 1. The
    // header and the loops share w and h, so the pixel data matches the size announced.
    const int w = std::max(x2 - x1 + 1, 1);
    const int h = std::max(y2 - y1 + 1, 1);
    std::string file =
        "P6\n# colour_paste_testing\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    const unsigned char* planes[3] = {vram, vram2, vram3};
    for (int y = y1; y < y1 + h; ++y)
        for (int x = x1; x < x1 + w; ++x)
            for (const unsigned char* plane : planes)
                file += static_cast<char>(
                    plane == nullptr ? 0 : plane[static_cast<std::size_t>(y) * image_pitch + x]);
    std::error_code error;
    std::filesystem::create_directories(legacy_files::Native("tmp"), error);
    return legacy_files::WriteAtomic("tmp/4image_paste.ppm", file);
}
