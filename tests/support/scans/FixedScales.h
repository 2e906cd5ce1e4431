#pragma once
// Camera scales for board-code tests: a fixed number of microns per pixel
// along x and along y, and optionally per scan line, installed as the board
// code's scale link for the object's life.

#include "engine/board/links/ScaleLink.h"

namespace kyv::testing
{

class FixedScales : public ScaleLink
{
public:
    FixedScales(double micronsPerPixelX, double micronsPerPixelY,
                std::optional<double> micronsPerScanLine = std::nullopt)
        : perPixelX_(micronsPerPixelX), perPixelY_(micronsPerPixelY),
          perScanLine_(micronsPerScanLine)
    {
    }
    FixedScales(const FixedScales&) = delete;
    FixedScales& operator=(const FixedScales&) = delete;

    bool ScalesAvailable() const override { return true; }
    std::optional<double> MicronsToPixelsX(double microns) const override
    {
        return microns / perPixelX_;
    }
    std::optional<double> MicronsToPixelsY(double microns) const override
    {
        return microns / perPixelY_;
    }
    std::optional<double> PixelsToMicronsX(double pixels) const override
    {
        return pixels * perPixelX_;
    }
    std::optional<double> PixelsToMicronsY(double pixels) const override
    {
        return pixels * perPixelY_;
    }
    // Without a scan-line scale, as the base: not available.
    std::optional<double> ScanLinesToMicrons(double lines) const override
    {
        if (!perScanLine_)
            return std::nullopt;
        return lines * *perScanLine_;
    }

private:
    double perPixelX_;
    double perPixelY_;
    std::optional<double> perScanLine_;
    LinkInstallation<ScaleLink> installed_ = install_scale_link(*this);
};

} // namespace kyv::testing
