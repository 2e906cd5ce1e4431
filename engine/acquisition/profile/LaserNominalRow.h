#pragma once
// The row of the laser line at zero height inside the camera's window of
// interest: set by the camera image source, by the acquisition before each
// point and by the per-board settings; read by rectification, cutting, the
// coordinate oracles and plan generation.

#include <atomic>

extern std::atomic<double> theLaserNominalY;
