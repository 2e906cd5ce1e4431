#pragma once
// The image code's calibration figures taken from the engine: the height
// calibration the global information object holds (none without one), the
// scales, the frame store's image width and the "TransformX" switch of the
// inspection configuration.

#include "engine/image/links/ImageCalibrationLink.h"

#include <optional>

class ImageCalibrationFromEngine final : public kyv::image::ImageCalibrationLink
{
public:
    std::optional<kyv::image::ImageCalibration> Current() override;
};
