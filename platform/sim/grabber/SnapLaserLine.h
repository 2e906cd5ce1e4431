#pragma once
// The 3-D laser's line as a 2-D snap of the camera shows it while the lasers
// are on: in each column it lies on the camera row of the height under it (the
// row a scan line of the same place gives), kSnapLaserLineRows rows across,
// its grey falling off linearly from the peak at its centre. The peak follows
// the camera's integration time: kSnapLaserLinePeak at
// kSnapLaserLineReferenceUs (the camera's time after a reset), in proportion
// to it otherwise, at most 255. Over the picture the brighter grey shows.

#include "platform/sim/grabber/ScanLineRenderer.h"

#include <cstdint>

namespace kyv::sim
{

inline constexpr double kSnapLaserLineRows = 6;
inline constexpr int kSnapLaserLinePeak = 250;
inline constexpr std::int64_t kSnapLaserLineReferenceUs = 8000;

// The peak grey at an integration time (microseconds; 0 or less: the
// reference time).
int SnapLaserLinePeak(std::int64_t integrationUs);

// Paints the line over `pixels` (rows `width` bytes apart).
void PaintSnapLaserLine(const HeightProvider* heights, const LaserGeometry& laser, double stageX,
                        double stageY, std::int64_t integrationUs, unsigned char* pixels, int width,
                        int height);

} // namespace kyv::sim
