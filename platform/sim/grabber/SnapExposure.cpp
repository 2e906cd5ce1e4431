/*
 * Works out how bright a snap is: SnapIntegrationUs takes the time from the source the model uses,
 * SnapExposureGain divides it by the model's nominal time, and ExposeSnapPicture scales the greys
 * in place by that factor.
 */
#include "platform/sim/grabber/SnapExposure.h"

#include <algorithm>
#include <cmath>

namespace kyv::sim
{

std::optional<std::int64_t> SnapIntegrationUs(CameraModel model, std::intptr_t channelExposeUs,
                                              std::optional<std::uint32_t> registerTicks)
{
    if (model != CameraModel::A402k)
        return channelExposeUs > 0 ? std::optional<std::int64_t>(channelExposeUs) : std::nullopt;
    if (!registerTicks)
        return std::nullopt;
    return std::llround(*registerTicks * kA402kMicrosecondsPerTick);
}

double SnapExposureGain(CameraModel model, std::optional<std::int64_t> integrationUs)
{
    if (!integrationUs)
        return 1.0;
    const std::int64_t nominal =
        model == CameraModel::A402k ? kA402kNominalIntegrationUs : kA501kNominalIntegrationUs;
    // An A501k time of 4000 against 8000 gives 0.5; a negative time counts as 0.
    return static_cast<double>(std::max<std::int64_t>(*integrationUs, 0)) /
           static_cast<double>(nominal);
}

void ExposeSnapPicture(unsigned char* pixels, std::size_t count, double gain)
{
    if (!pixels || gain == 1.0)
        return;
    const double factor = std::isfinite(gain) ? std::max(gain, 0.0) : 0.0;
    // Clamping before the cast turns 200 at factor 1.5 into 255; uncapped, 300 would wrap to 44.
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = static_cast<unsigned char>(std::lround(std::min(pixels[i] * factor, 255.0)));
}

} // namespace kyv::sim
