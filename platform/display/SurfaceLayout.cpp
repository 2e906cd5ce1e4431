/*
 * Builds the object name and the byte size that both sides of the display must agree on.
 */
#include "platform/display/SurfaceLayout.h"

#include <cstdlib>
#include <limits>

namespace kyv::display
{

std::string DisplayObjectName(std::string_view name)
{
    const char* space = std::getenv("KYV_DISPLAY_NAMESPACE");
    // A variable set to an empty string counts as unset.
    if (!space || !*space)
        return std::string(name);
    return std::string(space) + "." + std::string(name);
}

std::size_t SurfaceBytes(int width, int height, int bytesPerPixel)
{
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0)
        return 0;
    const auto w = static_cast<unsigned long long>(width);
    const auto h = static_cast<unsigned long long>(height);
    const auto d = static_cast<unsigned long long>(bytesPerPixel);
    // Leaves room for the header, so the final addition cannot wrap either.
    const unsigned long long limit = std::numeric_limits<std::size_t>::max() - kPixelOffset;
    if (w * h > limit / d) // w and h are below 2^31, so w * h cannot wrap
        return 0;
    return kPixelOffset + static_cast<std::size_t>(w * h * d);
}

} // namespace kyv::display
