#pragma once
// How long the camera collects light for a 2-D snap: the picture a scene
// paints is what the camera gives at its integration time after a reset
// (kSnapReferenceIntegrationUs); at another time every grey is in proportion
// to it, at most 255. A channel never told a time takes the reference.

#include <cstddef>
#include <cstdint>

namespace kyv::sim
{

inline constexpr std::int64_t kSnapReferenceIntegrationUs = 8000;

// The factor a grey takes at the integration time (microseconds; 0 or less:
// the reference time, factor 1).
double SnapExposureGain(std::int64_t integrationUs);

// The picture's `count` greys as the camera takes them at the time.
void ExposeSnapPicture(unsigned char* pixels, std::size_t count, std::int64_t integrationUs);

} // namespace kyv::sim
