#pragma once
// How long the camera collects light for a 2-D snap: the picture a scene
// paints is what the camera gives at the integration time the engine gives
// the model after its reset; at another time every grey is in proportion to
// it, at most 255. A camera never told a time shows the scene as painted.

#include <cstddef>
#include <cstdint>

namespace kyv::sim
{

// The engine's 2-D integration time after a reset of each camera model
// (microseconds).
inline constexpr std::int64_t kA501kResetIntegrationUs = 8000;
inline constexpr std::int64_t kA402kResetIntegrationUs = 13000;

// The factor a grey takes at the integration time against the model's reset
// time (microseconds; an integration time of 0 or less: factor 1).
double SnapExposureGain(std::int64_t integrationUs, std::int64_t resetIntegrationUs);

// The picture's `count` greys taken with the factor, at most 255.
void ExposeSnapPicture(unsigned char* pixels, std::size_t count, double gain);

} // namespace kyv::sim
