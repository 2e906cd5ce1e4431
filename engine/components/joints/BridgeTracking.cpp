/*
 * Looks for solder bridges by following the border of a dark region from one side of a box.
 * check_chip_joint_bridges makes a box for each of the two joints and adds up the flags
 * track_bridge returns. track_bridge fills vram_cache, gets a start from FindStart, then lets
 * border_step move the point while the helpers decide whether to go on, restart or stop. The
 * helpers treat any letter but 'e', 'n' and 's' as 'w', which holds because track_bridge turns
 * other letters away first.
 */
#include "engine/components/joints/BridgeTracking.h"

#include "engine/components/blobs/BorderTrace.h"
#include "engine/components/boxes/ImagePairs.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <cstddef>

namespace
{

struct Box
{
    int x0, y0, x1, y1;
};

// One side's walk: where the search for the start begins, the way it moves
// and the first direction of the border follower.
struct Side
{
    int x, y, dx, dy;
    char first;
    int flag;
};

// The direction tells where the box extends from the walked side: 'e' goes up the left edge, 'n'
// leftward along the bottom, 's' rightward along the top and 'w' down the right edge. The flags
// are separate bits, so they can be added.
Side SideOf(char d, const Box& b)
{
    switch (d)
    {
    case 'e':
        return {b.x0, b.y1, 0, -1, 'u', 2};
    case 'n':
        return {b.x1, b.y1, -1, 0, 'l', 1};
    case 's':
        return {b.x0, b.y0, 1, 0, 'r', 4};
    default:
        return {b.x1, b.y0, 0, 1, 'd', 8};
    }
}

bool Walking(char d, int x, int y, const Box& b)
{
    switch (d)
    {
    case 'e':
        return x < b.x1 && b.y0 < y && y <= b.y1;
    case 'n':
        return y > b.y0 && b.x0 < x && x <= b.x1;
    case 's':
        return y < b.y1 && b.x0 <= x && x < b.x1;
    default:
        return x > b.x0 && b.y0 <= y && y < b.y1 - 1;
    }
}

// The walk ends when the point is on the side or behind it and past the stop. 'e' and 'n' move
// towards smaller coordinates and use s0, the others use s1.
bool Stopping(char d, int x, int y, const Box& b, int s0, int s1)
{
    switch (d)
    {
    case 'e':
        return x <= b.x0 && y < s0;
    case 'n':
        return y >= b.y1 && x < s0;
    case 's':
        return y <= b.y0 && x > s1;
    default:
        return x >= b.x1 && y > s1;
    }
}

// Whether a step stays on the joint's side of the box's edge.
bool Counts(char d, int x, int y, const Box& b)
{
    switch (d)
    {
    case 'e':
        return x >= b.x0;
    case 'n':
        return y <= b.y1;
    case 's':
        return y >= b.y0;
    default:
        return x <= b.x1;
    }
}

// Puts the point back on the side's line, one pixel further along than where the last step left
// it.
void Restart(char d, int& x, int& y, const Box& b)
{
    switch (d)
    {
    case 'e':
        x = b.x0;
        --y;
        break;
    case 'n':
        --x;
        y = b.y1;
        break;
    case 's':
        ++x;
        y = b.y0;
        break;
    default:
        x = b.x1;
        ++y;
        break;
    }
}

bool LeftTheSide(char d, int x, int y, const Box& b)
{
    switch (d)
    {
    case 'e':
        return x > b.x0;
    case 'n':
        return y < b.y1;
    case 's':
        return y > b.y0;
    default:
        return x < b.x1;
    }
}

int Pixel(const unsigned char* image, int x, int y)
{
    return image[static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
                 static_cast<std::size_t>(x)];
}

// From the side's corner along the side: past the pixels above t, then
// along the dark run to its last pixel (the run's end on the side).
void FindStart(const unsigned char* image, const Side& side, const Box& b, int t, int& x, int& y)
{
    x = side.x;
    y = side.y;
    const auto onSide = [&](int px, int py)
    {
        return px >= 0 && py >= 0 && px < XS && py < YS && px >= std::min(b.x0, b.x1) &&
               px <= std::max(b.x0, b.x1) && py >= std::min(b.y0, b.y1) &&
               py <= std::max(b.y0, b.y1);
    };
    // Pixels 200, 180, 40, 35, 90 along the side with t at 60 give a start on the 35. If the whole
    // side lies in the image and is above t, the point ends just off the side, Walking refuses it
    // and track_bridge returns 0.
    while (onSide(x, y) && Pixel(image, x, y) > t)
    {
        x += side.dx;
        y += side.dy;
    }
    while (onSide(x + side.dx, y + side.dy) && Pixel(image, x + side.dx, y + side.dy) < t)
    {
        x += side.dx;
        y += side.dy;
    }
}

} // namespace

int track_bridge(int x0, int y0, int x1, int y1, int stopLow, int stopHigh, char direction,
                 int threshold)
{
    if (direction != 'n' && direction != 'e' && direction != 's' && direction != 'w')
        return 0;
    const Box b{x0, y0, x1, y1};
    // The steps are held to the box's area, 800 for 40 by 20. Restarts do not reset them, so a
    // border that keeps leading back cannot hold the loop for ever.
    const long long stepLimit = static_cast<long long>(x1 - x0) * (y1 - y0);
    long long count = 0;
    long long steps = 0;
    int x = 0, y = 0;
    const Side side = SideOf(direction, b);
    if (stepLimit > 0 && vram_cache != nullptr && vram != nullptr)
    {
        set_ipl_roi_box(vram_cache, vram, vram2 != nullptr ? vram2 : vram, x0 - 2, y0 - 2, x1 + 2,
                        y1 + 2);
        const bool draw = get_fast_flag() == 0;
        display_set_colour(1);
        FindStart(vram_cache, side, b, threshold, x, y);
        char dir = side.first;
        while (steps < stepLimit && Walking(direction, x, y, b))
        {
            const char next = border_step(dir, vram_cache, &x, &y, threshold);
            ++steps;
            if (next != 0 && Counts(direction, x, y, b))
            {
                if (draw)
                    display_point(x, y);
                ++count;
                dir = next;
            }
            else
            {
                // A step that fails or falls behind the side discards the run, so count covers
                // only the unbroken run since the last restart.
                Restart(direction, x, y, b);
                dir = side.first;
                count = 0;
            }
            if (Stopping(direction, x, y, b, stopLow, stopHigh))
                break;
        }
    }
    const bool alongY = direction == 'e' || direction == 'w';
    const int quarter = (alongY ? y1 - y0 : x1 - x0) / 4;
    // A walk ended by Stopping is back on the side, so LeftTheSide gives 0 for it. On a side 40
    // long the unbroken run needs more than 10 steps.
    const int result =
        steps < stepLimit && LeftTheSide(direction, x, y, b) && count > quarter ? side.flag : 0;
    if (count > stepLimit)
    {
        ConsolePrintf("Warning: blob tracking failure at (%3d,%3d) -> ( %3d,%3d)\n", x0, y0, x1,
                      y1);
        log_printf("track_bridge: too many steps. (%3d,%3d) -> ( %3d,%3d)\n", x0, y0, x1, y1);
    }
    return result;
}

int check_chip_joint_bridges(int x0, int y0, int x1, int y1, int leadLengthX, int leadLengthY,
                             int joint1X, int joint1Y, int joint2X, int joint2Y, int ori,
                             int threshold)
{
    int first = 0, second = 0;
    if (angle_is_90_or_270(ori))
    {
        // Each box reaches half a lead length past its joint's centre towards the other joint, and
        // that inner edge is the side walked. The stops lie half a lead length to either side of
        // the centre.
        const int h = leadLengthY / 2;
        first = track_bridge(x0, y0, joint1X + leadLengthX / 2, y1, joint1Y - h, joint1Y + h, 'w',
                             threshold);
        if (first != 0)
            ConsolePrintf("potential bridge on left joint\n");
        second = track_bridge(joint2X - leadLengthX / 2, y0, x1, y1, joint2Y - h, joint2Y + h, 'e',
                              threshold);
        if (second != 0)
            ConsolePrintf("potential bridge on right joint\n");
    }
    else
    {
        const int h = leadLengthX / 2;
        first = track_bridge(x0, y0, x1, joint1Y + leadLengthY / 2, joint1X - h, joint1X + h, 'n',
                             threshold);
        if (first != 0)
            ConsolePrintf("potential bridge on top joint\n");
        second = track_bridge(x0, joint2Y - leadLengthY / 2, x1, y1, joint2X - h, joint2X + h, 's',
                              threshold);
        if (second != 0)
            ConsolePrintf("potential bridge on bottom joint\n");
    }
    // Left and right give 8 and 2, so 10 means both; top and bottom give 1 and 4, so 5 means both.
    return first + second;
}
