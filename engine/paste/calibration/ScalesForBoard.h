#pragma once
// The board code's view of the scales: pixel, micron and scan-line
// conversions over the engine's paste scales, available while every scale
// pair and the scan resolution are set.

#include "engine/board/links/ScaleLink.h"
#include "engine/paste/calibration/PasteScales.h"

class ScalesForBoard final : public ScaleLink
{
public:
    explicit ScalesForBoard(const PasteScales& scales) : scales_(scales) {}

    bool ScalesAvailable() const override;
    std::optional<double> MicronsToPixelsX(double microns) const override;
    std::optional<double> MicronsToPixelsY(double microns) const override;
    std::optional<double> MicronsToScanLines(double microns) const override;
    std::optional<double> PixelsToMicronsX(double pixels) const override;
    std::optional<double> PixelsToMicronsY(double pixels) const override;
    std::optional<double> ScanLinesToMicrons(double lines) const override;
    std::optional<std::pair<int, int>> CameraImageSize() const override;
    std::optional<int> UnitsFactor() const override;
    // Writes the scales file with the board's view offsets.
    std::optional<int> SaveScales() override;
    // The intensity calibration's status text, which the library file keeps.
    std::string GetIntensityStatusText() const override;
    void SetIntensityStatusText(const std::string& text) override;

private:
    // The conversion's value while the scales are available, else nothing.
    template <class Convert> std::optional<double> IfAvailable(Convert convert) const
    {
        if (!ScalesAvailable())
            return std::nullopt;
        return convert();
    }

    const PasteScales& scales_;
};
