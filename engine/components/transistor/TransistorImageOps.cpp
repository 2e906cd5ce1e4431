/*
 * Works directly on the pixels of XS by YS grey images: saving and restoring an area, counting and
 * marking pixels, finding connected differences, and comparing a disc with the ring round it.
 * Boxes exclude their right and bottom ends, so a caller with inclusive corners has to add one.
 * Clip trims a box before pixels are read and rejects an empty one, which then yields zero or an
 * empty list. Rows are XS apart in each image passed in.
 */
#include "engine/components/transistor/TransistorImageOps.h"

#include "engine/image/display/ImagePlanes.h"

#include <algorithm>

namespace
{

// Changes the caller's coordinates in place. The ends may reach XS and YS because they are
// exclusive: with XS = 640, 630 to 650 becomes 630 to 640, while 650 to 660 collapses to 640 to
// 640 and returns false.
bool Clip(int& x1, int& y1, int& x2, int& y2)
{
    x1 = std::clamp(x1, 0, XS);
    x2 = std::clamp(x2, 0, XS);
    y1 = std::clamp(y1, 0, YS);
    y2 = std::clamp(y2, 0, YS);
    return x1 < x2 && y1 < y2;
}

std::size_t At(int x, int y)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(XS) + static_cast<std::size_t>(x);
}

// Integer mean of the box's pixels whose squared distance d from the centre
// passes the test; 0 when none does.
template <class Test>
int CircleMean(const unsigned char* image, const DifferenceBox& box, Test test)
{
    // A quarter of width plus height is the mean radius: 20 by 24 gives 11. Radius and centre come
    // from the box before clipping, so a box cut by the image edge keeps its true centre.
    const int rad = (box.Width() + box.Height()) / 4;
    const int cx = box.x1 + rad, cy = box.y1 + rad;
    long long sum = 0, count = 0;
    int x1 = box.x1, y1 = box.y1, x2 = box.x2, y2 = box.y2;
    if (image == nullptr || !Clip(x1, y1, x2, y2))
        return 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
        {
            const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (test(d))
            {
                sum += image[At(x, y)];
                ++count;
            }
        }
    return count == 0 ? 0 : static_cast<int>(sum / count);
}

} // namespace

void SavedArea::Save(const unsigned char* image, int x1, int y1, int x2, int y2)
{
    // Emptied before the checks, so a failed save leaves nothing behind and a later Restore does
    // nothing instead of writing an older area.
    pixels_.clear();
    x1_ = y1_ = x2_ = y2_ = 0;
    if (image == nullptr || !Clip(x1, y1, x2, y2))
        return;
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    // Rows are packed without gaps, x2 - x1 bytes each; Restore relies on this to find them.
    for (int y = y1; y < y2; ++y)
        pixels_.insert(pixels_.end(), image + At(x1, y), image + At(x2, y));
}

// Positions are worked out with the current XS, so the image must have the same size as when the
// area was saved.
void SavedArea::Restore(unsigned char* image) const
{
    if (image == nullptr || pixels_.empty())
        return;
    const auto w = static_cast<std::size_t>(x2_ - x1_);
    for (int y = y1_; y < y2_; ++y)
        std::copy_n(pixels_.begin() +
                        static_cast<std::ptrdiff_t>(w * static_cast<std::size_t>(y - y1_)),
                    w, image + At(x1_, y));
}

int transistor_count_pixels(const unsigned char* image, int x1, int y1, int x2, int y2,
                            const std::function<bool(int)>& accept)
{
    if (image == nullptr || !Clip(x1, y1, x2, y2))
        return 0;
    int count = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (accept(image[At(x, y)]))
                ++count;
    return count;
}

// Counts the pixels of vram strictly below t, so t = 0 finds none. Blackening them in gram is a
// side effect, and the count is the same without that image.
int transistor_mark_dark_pixels(int x1, int y1, int x2, int y2, int t)
{
    if (vram == nullptr || !Clip(x1, y1, x2, y2))
        return 0;
    int count = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (vram[At(x, y)] < t)
            {
                ++count;
                if (gram != nullptr)
                    gram[At(x, y)] = 0;
            }
    return count;
}

// Groups differing pixels by flood fill, diagonal neighbours included, and returns one box per
// group in the order a row-by-row scan first meets them.
std::vector<DifferenceBox> compare_box_images(const unsigned char* a, const unsigned char* b,
                                              int x1, int y1, int x2, int y2, int difference)
{
    std::vector<DifferenceBox> boxes;
    if (a == nullptr || b == nullptr || !Clip(x1, y1, x2, y2))
        return boxes;
    const int w = x2 - x1, h = y2 - y1;
    // 1 differs and not yet taken, 0 otherwise.
    std::vector<unsigned char> open(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    const auto local = [w](int x, int y) { return static_cast<std::size_t>(y * w + x); };
    // The difference must exceed the limit: with 10, greys 100 and 110 count as equal and 100 and
    // 111 as different.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            open[local(x, y)] =
                std::abs(a[At(x1 + x, y1 + y)] - b[At(x1 + x, y1 + y)]) > difference;
    // An explicit stack keeps a large area from turning into deep recursion.
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (open[local(x, y)] == 0)
                continue;
            DifferenceBox box{x, y, x + 1, y + 1};
            open[local(x, y)] = 0;
            stack.assign(1, {x, y});
            while (!stack.empty())
            {
                const auto [px, py] = stack.back();
                stack.pop_back();
                box.x1 = std::min(box.x1, px);
                box.y1 = std::min(box.y1, py);
                box.x2 = std::max(box.x2, px + 1);
                box.y2 = std::max(box.y2, py + 1);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || open[local(nx, ny)] == 0)
                            continue;
                        // Cleared when pushed rather than when popped, so a pixel reached from
                        // several neighbours enters the stack only once.
                        open[local(nx, ny)] = 0;
                        stack.emplace_back(nx, ny);
                    }
            }
            // Back from box to image coordinates: with x1 = 100 and y1 = 50, a local box of 3, 4,
            // 5, 6 becomes 103, 54, 105, 56.
            boxes.push_back({box.x1 + x1, box.y1 + y1, box.x2 + x1, box.y2 + y1});
        }
    return boxes;
}

int disc_mean(const unsigned char* image, const DifferenceBox& box)
{
    // When width plus height is below 4 the radius is 0, no pixel passes and the mean is 0.
    const int rad = (box.Width() + box.Height()) / 4;
    return CircleMean(image, box, [rad](int d) { return d < rad * rad; });
}

// Positive when the ring is brighter than the inside, negative when it is darker.
int ring_contrast(const unsigned char* image, const DifferenceBox& box)
{
    if (box.Width() <= 0 || box.Height() <= 0)
        return 0;
    const int rad = (box.Width() + box.Height()) / 4;
    // Half the radius, apart from rounding: a width and height of 20 give 10 and 5. The inside
    // then takes squared distances below 25 and the ring 26 to 99; exactly 25 belongs to neither.
    const int inner = rad - (box.Width() + box.Height()) / 8;
    const int ring =
        CircleMean(image, box, [&](int d) { return d > inner * inner && d < rad * rad; });
    const int inside = CircleMean(image, box, [&](int d) { return d < inner * inner; });
    return ring - inside;
}
