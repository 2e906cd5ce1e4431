/*
 * Fills a region row by row from an explicit stack of spans. Each popped span is looked up in the
 * neighbouring row, and the runs filled there are pushed onwards, and also backwards where they
 * overhang the span they came from.
 */
#include "engine/components/blobs/SeedFill.h"

#include "engine/image/display/ImagePlanes.h"

#include <cstddef>
#include <vector>

namespace
{

// A span of row y from xl to xr still to look at from the row dy away.
struct FillSpan
{
    int y, xl, xr, dy;
};

} // namespace

void seed_fill(unsigned char* image, int x, int y, int colour)
{
    if (image == nullptr || x < 0 || y < 0 || x >= XS || y >= YS)
        return;
    const auto at = [image](int px, int py) -> unsigned char&
    {
        return image[static_cast<std::size_t>(py) * static_cast<std::size_t>(image_pitch) +
                     static_cast<std::size_t>(px)];
    };
    const unsigned char old = at(x, y);
    const auto fill = static_cast<unsigned char>(colour);
    // Without this exit filled pixels would still match old, and the search would not end.
    if (old == fill)
        return;
    std::vector<FillSpan> stack;
    const auto push = [&](int py, int xl, int xr, int dy)
    {
        if (py + dy >= 0 && py + dy < YS)
            stack.push_back({py, xl, xr, dy});
    };
    // The second span is popped first and fills the seed's own row.
    push(y, x, x, 1);
    push(y + 1, x, x, -1);
    while (!stack.empty())
    {
        const FillSpan s = stack.back();
        stack.pop_back();
        const int row = s.y + s.dy;
        int px = s.xl;
        while (px >= 0 && at(px, row) == old)
            at(px--, row) = fill;
        int left = 0;
        if (px >= s.xl)
            goto skip;
        // The run reached further left than its parent: from a span of 5 to 8 filled back to 3,
        // columns 3 to 4 are pushed to be checked in the row behind.
        left = px + 1;
        if (left < s.xl)
            push(row, left, s.xl - 1, -s.dy);
        px = s.xl + 1;
        do
        {
            while (px < XS && at(px, row) == old)
                at(px++, row) = fill;
            push(row, left, px - 1, s.dy);
            if (px > s.xr + 1)
                push(row, s.xr + 1, px - 1, -s.dy);
        skip:
            for (++px; px <= s.xr && at(px, row) != old; ++px)
            {
            }
            left = px;
        } while (px <= s.xr);
    }
}
