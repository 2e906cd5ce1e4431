#include "platform/sim/grabber/SnapExposure.h"

#include <algorithm>

namespace kyv::sim
{

double SnapExposureGain(std::int64_t integrationUs, std::int64_t resetIntegrationUs)
{
    if (integrationUs <= 0 || resetIntegrationUs <= 0)
        return 1.0;
    return static_cast<double>(integrationUs) / static_cast<double>(resetIntegrationUs);
}

void ExposeSnapPicture(unsigned char* pixels, std::size_t count, double gain)
{
    if (!pixels || gain == 1.0)
        return;
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = static_cast<unsigned char>(std::clamp(pixels[i] * gain, 0.0, 255.0));
}

} // namespace kyv::sim
