#pragma once
// Lengths in microns as whole camera pixels (truncated toward zero) through
// the camera scales, for the older code's drawing and measuring windows.

#include "engine/board/legacy/TruncateToInt.h"
#include "engine/board/links/ScaleLink.h"

#include <optional>

class CameraPixels
{
public:
    // Nothing while the scales are not available.
    static std::optional<CameraPixels> Get()
    {
        const ScaleLink& scales = scale_link();
        if (!scales.ScalesAvailable())
            return std::nullopt;
        return CameraPixels(scales);
    }

    int X(double microns) const
    {
        return TruncateToInt(scales_.MicronsToPixelsX(microns).value_or(0.0));
    }
    int Y(double microns) const
    {
        return TruncateToInt(scales_.MicronsToPixelsY(microns).value_or(0.0));
    }

private:
    explicit CameraPixels(const ScaleLink& scales) : scales_(scales) {}
    const ScaleLink& scales_;
};
