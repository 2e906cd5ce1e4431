/*
 * Walks round a region along its pixel edges, keeping a position and a direction, and sums area
 * and moments on the way. trace_blob_border repeats FollowStep over vram until position and
 * direction both match the start or the step limit is reached; border_step makes a single such
 * step over the dark pixels of a given image. Regions are followed 4-connected, so pixels that
 * touch at a corner alone are not joined.
 */
#include "engine/components/blobs/BorderTrace.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <cstddef>

namespace
{

// Whether a pixel belongs to the region followed.
struct RegionTest
{
    const unsigned char* image;
    int threshold;
    bool bright; // >= threshold, else <= threshold

    bool In(int x, int y) const
    {
        // Off-image pixels are outside for bright and dark regions alike, so a region touching the
        // image edge still has a closed border there.
        if (image == nullptr || x < 0 || y < 0 || x >= XS || y >= YS)
            return false;
        const int v = image[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
                            static_cast<std::size_t>(x)];
        return bright ? v >= threshold : v <= threshold;
    }
};

// One step of the follower: moves x, y and gives the new direction, or 0
// for a contradictory neighbourhood (the position then stays).
char FollowStep(const RegionTest& in, char dir, int& x, int& y)
{
    // The four cases are one rule, rotated. If the pixel ahead is outside, turn right on the same
    // pixel; if it is inside but its outer diagonal is not, go straight on; if both are inside,
    // move to the diagonal and turn left. The pixel on the outer side must be outside, or the
    // direction was no border edge. Going up from (5, 5) with (5, 4) and (4, 4) inside leads to
    // (4, 4), heading left.
    switch (dir)
    {
    case 'u':
        if (!in.In(x, y - 1))
            return 'r';
        if (!in.In(x - 1, y - 1))
        {
            --y;
            return 'u';
        }
        if (!in.In(x - 1, y))
        {
            --x;
            --y;
            return 'l';
        }
        return 0;
    case 'r':
        if (!in.In(x + 1, y))
            return 'd';
        if (!in.In(x + 1, y - 1))
        {
            ++x;
            return 'r';
        }
        if (in.In(x, y - 1))
            return 0;
        ++x;
        --y;
        return 'u';
    case 'd':
        if (!in.In(x, y + 1))
            return 'l';
        if (!in.In(x + 1, y + 1))
        {
            ++y;
            return 'd';
        }
        if (in.In(x + 1, y))
            return 0;
        ++x;
        ++y;
        return 'r';
    case 'l':
        if (!in.In(x - 1, y))
            return 'u';
        if (!in.In(x - 1, y + 1))
        {
            --x;
            return 'l';
        }
        if (in.In(x, y + 1))
            return 0;
        --x;
        ++y;
        return 'd';
    default:
        return 0;
    }
}

} // namespace

int trace_blob_border(int x, int y, int endX, int endY, char dir, int flags, int threshold,
                      int /*spare*/, BorderTrace* out)
{
    log_printf("BUG: starting at %d %d, End %d %d, Dir = %c, Thresh= %d", x, y, endX, endY, dir,
               threshold);
    display_set_colour(1);
    const RegionTest in{vram, threshold, true};
    const int startX = x, startY = y;
    const char startDir = dir;
    BorderTrace t;
    t.minX = t.maxX = x;
    t.minY = t.maxY = y;
    long long area = 0, xMoment = 0, yMoment = 0;
    int steps = 0;
    bool closed = false;
    while (steps < kMaxBorderSteps)
    {
        t.minX = std::min(t.minX, x);
        t.maxX = std::max(t.maxX, x);
        t.minY = std::min(t.minY, y);
        t.maxY = std::max(t.maxY, y);
        if (flags == 2)
            display_point(x, y);
        const long long lx = x, ly = y;
        // Each step adds its edge's share of the sums. A lone pixel at (7, 3) takes four steps, so
        // its perimeter is 4; its area is -7 + 8 = 1, xMoment is -21 + 28 = 7 and yMoment is -21 +
        // 24 = 3, giving centroids of 70 and 30 in tenths.
        switch (dir)
        {
        case 'u':
            area -= lx;
            yMoment -= lx * ly;
            break;
        case 'r':
            xMoment -= lx * ly;
            break;
        case 'd':
            area += lx + 1;
            yMoment += ly * (lx + 1);
            break;
        case 'l':
            xMoment += lx * (ly + 1);
            break;
        default:
            break;
        }
        const char next = FollowStep(in, dir, x, y);
        ++steps;
        if (next == 0)
        {
            log_printf("BUG: Error Dir=%c, X = %3d, y = %3d Count = %d", dir, x, y, steps);
            display_line(x - 2, y, x + 2, y);
            display_line(x, y - 2, x, y + 2);
        }
        else
            dir = next;
        // Position alone is not enough: the border of a line one pixel wide passes the same pixel
        // again along its other edge.
        if (x == startX && y == startY && dir == startDir)
        {
            closed = true;
            break;
        }
    }
    log_printf("BUG: Perim = %d, Area = %lld, X= %3d Y= %3d", steps, area, x, y);
    if (!closed)
        ConsolePrintf("\nBorder Too Long ! Count = %d\n", steps);
    // A trace stopped by the step limit still hands back the sums reached so far. With an area of
    // 0 the centroids stay 0, as they would divide by it.
    t.area = static_cast<int>(area);
    t.perimeter = steps;
    if (steps > 0 && area != 0)
    {
        t.centroidX10 = 10.0 * static_cast<double>(xMoment) / static_cast<double>(area);
        t.centroidY10 = 10.0 * static_cast<double>(yMoment) / static_cast<double>(area);
    }
    if (out != nullptr)
        *out = t;
    return t.area;
}

char border_step(char dir, const unsigned char* image, int* x, int* y, int threshold)
{
    if (x == nullptr || y == nullptr)
        return 0;
    return FollowStep(RegionTest{image, threshold, false}, dir, *x, *y);
}
