#pragma once
// How long the camera collects light for a 2-D snap, and what that does to
// the picture. Every scene's greys (board, parts, grey card, the lasers'
// line) are what the camera gives at its nominal 2-D integration time: the
// time the simulated machine runs the camera's snaps at, which the engine's
// camera reset leaves on each model. At another time every grey is in
// proportion to it, rounded and saturating at 255, as a sensor's charge
// is; a camera never told a time takes its nominal one, as a grabber
// channel takes its camera file's.

#include "platform/sim/camera/SimulatedCamera.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kyv::sim
{

// The nominal 2-D integration times (microseconds): the A501k's, which the
// simulated machine's camera is, and the A402k's.
inline constexpr std::int64_t kA501kNominalIntegrationUs = 8000;
inline constexpr std::int64_t kA402kNominalIntegrationUs = 13000;

// The A402k counts its integration time in camera clock ticks of 1/3.04
// microsecond.
inline constexpr double kA402kMicrosecondsPerTick = 3.04;

// The time a snap of the model integrates (microseconds; nullopt: never
// told): the A501k takes the grabber channel's expose time (0: not set),
// the A402k the time in its own register (camera ticks).
std::optional<std::int64_t> SnapIntegrationUs(CameraModel model, std::intptr_t channelExposeUs,
                                              std::optional<std::uint32_t> registerTicks);

// The factor every grey takes at the integration time against the model's
// nominal time; 1 for a time never told, 0 for a time of 0 or less.
double SnapExposureGain(CameraModel model, std::optional<std::int64_t> integrationUs);

// The `count` greys as taken with the factor.
void ExposeSnapPicture(unsigned char* pixels, std::size_t count, double gain);

} // namespace kyv::sim
