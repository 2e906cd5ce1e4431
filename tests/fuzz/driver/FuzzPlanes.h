#pragma once
// Small image planes that stand in for the screen: any write outside them
// shows under AddressSanitizer.

#include "engine/image/display/ImagePlanes.h"

#include <vector>

namespace kyv::fuzz
{

inline constexpr int kPlaneWidth = 64;
inline constexpr int kPlaneHeight = 48;
inline constexpr int kPlanePitch = 72;

// The four planes, cleared, as the current image planes.
inline void UseSmallPlanes()
{
    static std::vector<unsigned char> planes[4];
    for (auto& plane : planes)
        plane.assign(static_cast<std::size_t>(kPlanePitch) * kPlaneHeight, 0);
    XS = kPlaneWidth;
    YS = kPlaneHeight;
    image_pitch = kPlanePitch;
    gram_pitch = kPlanePitch;
    pixel_step = 1;
    vram = planes[0].data();
    vram2 = planes[1].data();
    vram3 = planes[2].data();
    gram = planes[3].data();
}

} // namespace kyv::fuzz
