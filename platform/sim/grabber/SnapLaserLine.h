#pragma once
// The 3-D laser's line as a 2-D snap of the camera shows it while the lasers
// are on: in each column it lies on the camera row of the height under it (the
// row a scan line of the same place gives), kSnapLaserLineRows rows across,
// its grey falling off linearly from kSnapLaserLinePeak at its centre: what
// the camera gives at its nominal integration time, with the rest of the
// picture (SnapExposure takes both to the snap's time). Over the picture the
// brighter grey shows.

#include "platform/sim/grabber/ScanLineRenderer.h"

namespace kyv::sim
{

inline constexpr double kSnapLaserLineRows = 6;
inline constexpr int kSnapLaserLinePeak = 250;

// Paints the line over `pixels` (rows `width` bytes apart).
void PaintSnapLaserLine(const HeightProvider* heights, const LaserGeometry& laser, double stageX,
                        double stageY, unsigned char* pixels, int width, int height);

} // namespace kyv::sim
