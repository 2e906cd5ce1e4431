#include "platform/sim/grabber/SnapExposure.h"

#include <algorithm>

namespace kyv::sim
{

double SnapExposureGain(std::int64_t integrationUs)
{
    if (integrationUs <= 0)
        return 1.0;
    return static_cast<double>(integrationUs) / static_cast<double>(kSnapReferenceIntegrationUs);
}

void ExposeSnapPicture(unsigned char* pixels, std::size_t count, std::int64_t integrationUs)
{
    const double gain = SnapExposureGain(integrationUs);
    if (!pixels || gain == 1.0)
        return;
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = static_cast<unsigned char>(std::min(pixels[i] * gain, 255.0));
}

} // namespace kyv::sim
