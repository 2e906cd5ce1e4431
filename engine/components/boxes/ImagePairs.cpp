#include "engine/components/boxes/ImagePairs.h"

#include "engine/inspection/legacy/algorithms/SharedIplHeaders.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/display/ImagePlanes.h"

#include "platform/ipl/PixelOps.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace
{

std::size_t At(int x, int y)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
           static_cast<std::size_t>(x);
}

// The box as a region (x, y, width, height) inside the image: corners
// below 0 to 0, beyond the last column or row to it, ordered, at least one
// column and one row.
struct Region
{
    int x = 0, y = 0, width = 0, height = 0;
};

Region RegionOfBox(int x0, int y0, int x1, int y1)
{
    const auto hold = [](int v, int size) { return v < 0 ? 0 : (v > size ? size - 1 : v); };
    x0 = hold(x0, XS);
    x1 = hold(x1, XS);
    y0 = hold(y0, YS);
    y1 = hold(y1, YS);
    if (x1 < x0)
        std::swap(x0, x1);
    if (y1 < y0)
        std::swap(y0, y1);
    // A corner exactly on the far edge stays there; the one column or row
    // a flat box takes is then the image's last.
    Region r;
    r.x = std::min(x0, XS - 1);
    r.y = std::min(y0, YS - 1);
    r.width = std::clamp(x1 - r.x, 1, XS - r.x);
    r.height = std::clamp(y1 - r.y, 1, YS - r.y);
    return r;
}

void MaxByLoop(unsigned char* destination, const unsigned char* a, const unsigned char* b,
               const Region& r)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (std::size_t i = At(r.x, y), end = At(r.x + r.width, y); i < end; ++i)
            destination[i] = std::max(a[i], b[i]);
}

} // namespace

int set_ipl_roi_box(unsigned char* destination, const unsigned char* a, const unsigned char* b,
                    int x0, int y0, int x1, int y1)
{
    if (destination == nullptr || a == nullptr || b == nullptr || XS < 1 || YS < 1 ||
        image_pitch < XS)
    {
        log_printf("set_ipl_roi_box: no planes or no image: nothing done");
        return -1;
    }
    // The maximum is symmetric; the destination may be a, never b (the
    // difference written over b would be added to itself).
    if (destination == b)
        std::swap(a, b);
    const Region r = RegionOfBox(x0, y0, x1, y1);
    SharedIplHeaders& h = shared_ipl_headers();
    const bool headers = create_ipl_image_headers();
    set_shared_ipl_roi(r.x, r.y, r.width, r.height);
    // a - b saturated at 0, then b added back saturated at 255: max(a, b).
    if (headers && point_shared_ipl_header(h.a.get(), a) && point_shared_ipl_header(h.b.get(), b) &&
        point_shared_ipl_header(h.c.get(), destination) &&
        kyv::ipl::Subtract(*h.a, *h.b, *h.c) == kyv::ipl::Status::Ok &&
        kyv::ipl::Add(*h.b, *h.c, *h.c) == kyv::ipl::Status::Ok)
        return 0;
    if (headers)
        log_printf("set_ipl_roi_box: the image operation refused (%d, %d) %d x %d: plain loop", r.x,
                   r.y, r.width, r.height);
    MaxByLoop(destination, a, b, r);
    return 0;
}

void abs_diff_images(unsigned char* destination, const unsigned char* a, const unsigned char* b,
                     int x0, int y0, int x1, int y1)
{
    if (destination == nullptr || a == nullptr || b == nullptr || image_pitch < XS)
        return;
    x0 = std::clamp(x0, 0, XS);
    x1 = std::clamp(x1, 0, XS);
    y0 = std::clamp(y0, 0, YS);
    y1 = std::clamp(y1, 0, YS);
    for (int y = y0; y < y1; ++y)
        for (std::size_t i = At(x0, y), end = At(std::max(x0, x1), y); i < end; ++i)
            destination[i] = static_cast<unsigned char>(std::abs(int{b[i]} - int{a[i]}));
}
