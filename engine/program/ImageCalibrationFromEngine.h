#pragma once
// The image code's calibration figures taken from the engine: the height
// calibration the global information object holds (none without one), the
// scales, the frame store's image width and the "TransformX" switch of the
// inspection configuration.

#include "engine/image/ImageCalibration.h"

#include <optional>

std::optional<ImageCalibration> ImageCalibrationFromEngine();
