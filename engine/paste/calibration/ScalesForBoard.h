#pragma once
// The board code's view of the scales: pixel, micron and scan-line
// conversions over the scale pairs and the scan resolution, available while
// every scale pair is set.

#include "engine/board/links/ScaleLink.h"

class ScalesForBoard final : public ScaleLink
{
public:
    bool ScalesAvailable() const override;
    double MicronsToPixelsX(double microns) const override;
    double MicronsToPixelsY(double microns) const override;
    double MicronsToScanLines(double microns) const override;
    double PixelsToMicronsX(double pixels) const override;
    double PixelsToMicronsY(double pixels) const override;
    double ScanLinesToMicrons(double lines) const override;
    std::optional<std::pair<int, int>> CameraImageSize() const override;
    std::optional<int> UnitsFactor() const override;
};
