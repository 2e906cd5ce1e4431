#pragma once
// The row of the laser line at zero height inside the camera's window of
// interest: set by the camera image source, by the acquisition before each
// point and by the per-board settings; read by rectification, cutting, the
// coordinate oracles and plan generation.

#include <atomic>
#include <optional>

extern std::atomic<double> theLaserNominalY;

// The nominal row from the 3-D calibration: the laser window's last row less
// the bottom offset in sensor rows (microns over microns per grey level over
// grey levels per row). Nothing when the calibration gives no grey-to-height
// factor or no grey levels per row.
std::optional<double> NominalLaserRow(double windowEndRow, int bottomOffsetMicrons,
                                      double greyToHeight, double greyLevelsPerRow);
