/*
 * Turns pixels of vram into integer profiles in arrays owned by the caller, and copies, fills or
 * blanks areas of whole planes. The two averaged rulers work in passes: a plain reader writes the
 * centre line, then a second function adds the parallel lines into the same array and divides.
 * That second function therefore needs an array that already holds the centre line. Apart from
 * fill_image, which steps rows by gram_pitch, pixels are found through one offset built from the
 * globals image_pitch and pixel_step, with XS and YS as the limits.
 */
#include "engine/image/legacy/analysis/ImageAccess.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/links/OlderImageLinks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace
{

constexpr int kFullFrameMode = 3;

// Keeps only the low 32 bits on a 64-bit build; the result is used for %x in log lines and not
// turned back into a pointer.
unsigned PlaneAddress(const void* plane)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(plane));
}

std::ptrdiff_t Offset(int x, int y)
{
    // Both products are widened before multiplying, so a large row times the pitch is not formed
    // in int.
    return static_cast<std::ptrdiff_t>(y) * image_pitch +
           static_cast<std::ptrdiff_t>(x) * pixel_step;
}

// Lets the slanted readers walk off the image without clipping the line first. A missing vram also
// reads as 0, so they still fill their whole output.
int PixelOrZero(int x, int y)
{
    if (!vram || x < 0 || y < 0 || x >= XS || y >= YS)
        return 0;
    return vram[Offset(x, y)];
}

unsigned char* AllocatePlane()
{
    // Negative sizes count as 0 before the conversion to size_t, where they would wrap to huge
    // values. The plane comes zeroed, and a failed allocation gives null instead of an exception.
    const std::size_t bytes = static_cast<std::size_t>(std::max(YS, 0) + 2) *
                              static_cast<std::size_t>(std::max(image_pitch, 0));
    return new (std::nothrow) unsigned char[bytes]();
}

// Adds n pixels of row y from column x on into out (only those inside the row).
void AddRow(int* out, int x, int y, int n)
{
    // out stays indexed from the unclipped x, so clipping never shifts the profile: with x = -3
    // the first pixel added is column 0, into out[3].
    const int first = std::max(x, 0);
    const int end = std::min(x + n, XS);
    for (int column = first; column < end; ++column)
        out[column - x] += vram[Offset(column, y)];
}

// Adds n pixels of column x from row y down into out (only those inside).
void AddColumn(int* out, int x, int y, int n)
{
    const int end = std::min(y + n, YS);
    for (int row = std::max(y, 0); row < end; ++row)
        out[row - y] += vram[Offset(x, row)];
}

} // namespace

int init_theta()
{
    static bool done = false;
    if (done)
        return 0;
    // Set before the allocations, so later calls return at once whatever came of the first one.
    done = true;
    if (!vram2)
        vram2 = AllocatePlane();
    const bool lightTypeTwo = older_image_services().IsLightTypeTwo();
    if (!vram3 && lightTypeTwo)
        vram3 = AllocatePlane();
    log_printf("init_theta: vr2= %x, vr3= %x, is_pr1=(%d)", PlaneAddress(vram2),
               PlaneAddress(vram3), lightTypeTwo ? 1 : 0);
    return 0;
}

int get_field_mode()
{
    return kFullFrameMode;
}

int field_row(int row)
{
    return row;
}

int read_row_profile(int* out, int x, int y, int n)
{
    if (!out || !vram || XS <= 0 || YS <= 0)
        return 0;
    // A negative x shifts the profile rather than leaving a gap: out[0] is then column 0. With XS
    // = 640, x = 630 and n = 20 only 10 values are written and the rest of out is left alone.
    x = std::max(x, 0);
    y = std::clamp(y, 0, YS - 1);
    const int count = std::max(std::min(n, XS - x), 0);
    for (int i = 0; i < count; ++i)
        out[i] = vram[Offset(x + i, y)];
    return count;
}

int read_column_profile(int* out, int x, int y, int n)
{
    if (!out || !vram || XS <= 0 || YS <= 0)
        return 0;
    x = std::clamp(x, 0, XS - 1);
    const int count = std::min(n, YS - y);
    // Here i keeps its distance from the original y: with y = -2 and n = 5, out[2] to out[4]
    // receive rows 0 to 2 and the result is 5.
    for (int i = std::max(-y, 0); i < count; ++i)
        out[i] = vram[Offset(x, y + i)];
    return std::max(count, 0);
}

int get_h_ruler(int x, int y, int n, int* out, int direction, int lineStep, int lineCount)
{
    if (n < 1 || !out)
        return 0;
    read_row_profile(out, x, y, n);
    if (lineCount > 1)
        get_m_h_ruler(out, x, y, n, lineStep, lineCount);
    // Must come last, since the averaging adds rows in left-to-right order. It turns all n
    // entries, so after a short read the unwritten tail ends up at the front.
    if (direction == -1)
        reverse_ints(out, n);
    return n;
}

int get_m_h_ruler(int* out, int x, int y, int n, int lineStep, int lineCount)
{
    if (!out || !vram || XS <= 0 || YS <= 0)
        return 0;
    lineStep = std::max(lineStep, 1);
    // The halving is integer and the span symmetric, so an even count takes one row more:
    // lineCount 4 with lineStep 2 gives half = 4 and the five rows y-4 to y+4.
    const int half = lineStep * (lineCount / 2);
    if (y - half < 2 || y + half > YS - 4 || x < 4 || x + n > XS - 4)
        log_printf("gmhruler: YC= %d, DX= %d, length= %d", lineCount, n, lineStep);
    if (n < 0 || n > XS)
    {
        ConsolePrintf("get m h ruler, dx= %d\n", n);
        return 0;
    }
    // The centre row was read with its clamps; the added rows use the same.
    x = std::max(x, 0);
    const int centre = std::clamp(y, 0, YS - 1);
    int added = 0;
    // When the start is cut to row 0 the steps may miss the centre: y = 3, step 2 and count 5
    // visit rows 0, 2, 4 and 6, all added to the centre row already in out.
    for (int row = std::max(y - half, 0); row <= std::min(y + half, YS - 1); row += lineStep)
    {
        if (row == centre)
            continue;
        AddRow(out, x, row, n);
        ++added;
    }
    // Divides by the rows really summed, not by lineCount, so rows cut off at the image edge do
    // not darken the average.
    for (int i = 0; i < n; ++i)
        out[i] /= 1 + added;
    return added;
}

int get_v_ruler(int x, int y, int n, int* out, int direction, int columnStep, int columnCount)
{
    if (n < 1 || !out)
        return 0;
    read_column_profile(out, x, y, n);
    if (columnCount > 1)
        get_m_v_ruler(out, x, y, columnStep, n, columnCount);
    if (direction == -1)
        reverse_ints(out, n);
    return n;
}

int get_m_v_ruler(int* out, int x, int y, int columnStep, int n, int columnCount)
{
    if (!out || !vram || XS <= 0 || YS <= 0)
        return 0;
    columnStep = std::max(columnStep, 1);
    const int half = columnStep * (columnCount / 2);
    if (x - half < 2 || x + half > XS - 4 || y < 4 || y + n > YS - 4)
        log_printf("gmvruler: XC= %d, DX= %d, length= %d", columnCount, columnStep, n);
    // get_v_ruler ignores this result, so for a negative y it delivers the centre column alone,
    // not averaged.
    if (y < 0)
    {
        ConsolePrintf("get_m_v_ruler: y1= %d Error\n", y);
        return -1;
    }
    // A profile that would run off the bottom is cut at the last row (never
    // longer than the caller's n).
    if (y + n >= YS - 1)
    {
        // A start row equal to YS passes: n becomes 0 or less and the loops below do nothing. Only
        // a start beyond that is refused.
        if (YS - y < 0)
        {
            ConsolePrintf("get_m_v_ruler: y1= %dm dy= %d, Error\n", y, n);
            return -1;
        }
        n = std::min(n, YS - y);
    }
    const int centre = std::clamp(x, 0, XS - 1);
    int added = 0;
    for (int column = std::max(x - half, 0); column <= std::min(x + half, XS - 1);
         column += columnStep)
    {
        if (column == centre)
            continue;
        AddColumn(out, column, y, n);
        ++added;
    }
    for (int i = 0; i < n; ++i)
        out[i] /= 1 + added;
    return 0;
}

void reverse_ints(int* v, int n)
{
    if (v && n > 1)
        std::reverse(v, v + n);
}

void copy_ints(const int* source, int* target, int n)
{
    // memmove allows source and target to overlap.
    if (source && target && n > 0)
        std::memmove(target, source, static_cast<std::size_t>(n) * sizeof(int));
}

// The arrays must not overlap, because entries would be overwritten before they are read;
// reverse_ints is the in-place form.
void copy_ints_reversed(const int* source, int* target, int n)
{
    if (!source || !target)
        return;
    for (int k = 0; k < n; ++k)
        target[k] = source[n - 1 - k];
}

int get_angled_profile(int x, int y, int count, double angle, int* out)
{
    if (!out)
        return 0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The angle is in radians. The casts truncate towards zero, so a coordinate of -0.5 still
    // reads column or row 0.
    for (int i = 0; i < count; ++i)
        out[i] = PixelOrZero(static_cast<int>(x + i * c), static_cast<int>(y + i * s));
    return count;
}

void swap_point_pairs(int* x0, int* y0, int* x1, int* y1)
{
    std::swap(*x0, *x1);
    std::swap(*y0, *y1);
}

int get_line_profile(int x0, int y0, int x1, int y1, int* out)
{
    if (!out)
        return 0;
    // Equal extents take the second branch, and so do identical end points, where m = 0 skips the
    // loop and its division. The swaps make the profile run left to right or top to bottom
    // whatever the order of the arguments, so the point left out is the right or lower one. From
    // (0,0) to (4,2) the rows read are 0, 0, 1, 1.
    if (std::abs(y1 - y0) < std::abs(x1 - x0))
    {
        if (x0 > x1)
            swap_point_pairs(&x0, &y0, &x1, &y1);
        const int m = x1 - x0;
        for (int k = 0; k < m; ++k)
            out[k] = PixelOrZero(x0 + k, y0 + k * (y1 - y0) / m);
        return m;
    }
    if (y0 > y1)
        swap_point_pairs(&x0, &y0, &x1, &y1);
    const int m = y1 - y0;
    for (int k = 0; k < m; ++k)
        out[k] = PixelOrZero(x0 + k * (x1 - x0) / m, y0 + k);
    return m;
}

int copy_image_area(const unsigned char* source, unsigned char* target, int x1, int y1, int x2,
                    int y2)
{
    ClampRectangleToImage(x1, y1, x2, y2);
    if (!source || !target)
        return 0;
    for (int y = y1; y < y2; ++y)
        std::memmove(target + Offset(x1, y), source + Offset(x1, y),
                     static_cast<std::size_t>(x2 - x1) * static_cast<std::size_t>(pixel_step));
    return 0;
}

int blank_image_area(unsigned char* image, const unsigned char* reference, int x1, int y1, int x2,
                     int y2, int threshold, int greyOffset, int ramp, int floor)
{
    const int grey = floor - greyOffset;
    ClampRectangleToImage(x1, y1, x2, y2);
    int changed = 0;
    if (image && reference)
    {
        for (int y = y1; y < y2; ++y)
        {
            for (int x = x1; x < x2; ++x)
            {
                const std::ptrdiff_t at = Offset(x, y);
                const int r = reference[at];
                const int v = image[at];
                if (r <= threshold || v <= floor)
                    continue;
                // Above threshold + ramp the pixel becomes plain grey; within the ramp part of its
                // excess over floor, capped at 30, is kept. With threshold 100, ramp 30, floor 50
                // and greyOffset 10, grey is 40; r = 110 and v = 70 give 40 + 20 * 20 / 30 = 53.
                // At r = 130 the added part is 0, so both cases meet without a step.
                if (r > threshold + ramp)
                    image[at] = static_cast<unsigned char>(grey);
                else
                    image[at] = static_cast<unsigned char>(
                        static_cast<unsigned>(grey) +
                        static_cast<unsigned>(threshold + ramp - r) *
                            static_cast<unsigned>(std::min(v - floor, 30)) / 30u);
                ++changed;
            }
        }
    }
    log_printf("blanking %3d %3d by %3d x %3d at threshold= %d to grey=%d, vr= %x, br =%x, N= %d",
               x1, y1, x2 - x1, y2 - y1, threshold, grey, PlaneAddress(image),
               PlaneAddress(reference), changed);
    return changed;
}

void fill_image(unsigned char* image, int value)
{
    if (!image)
        return;
    // Only the first XS bytes of each row are set; padding up to the pitch keeps its content.
    for (int y = 0; y < YS; ++y)
        std::memset(image + static_cast<std::ptrdiff_t>(y) * gram_pitch, value,
                    static_cast<std::size_t>(std::max(XS, 0)));
    log_printf("Finished clear to %d", value);
}

void clear_vram()
{
    if (vram)
        fill_image(vram, 0);
}

void fill_vram(int value)
{
    if (vram)
        fill_image(vram, value);
}
