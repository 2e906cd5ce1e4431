#pragma once
// Camera scales for board-code tests: a fixed number of microns per pixel
// along x and along y, installed as the board code's scale link for the
// object's life.

#include "engine/board/links/ScaleLink.h"

namespace kyv::testing
{

class FixedScales : public ScaleLink
{
public:
    FixedScales(double micronsPerPixelX, double micronsPerPixelY)
        : perPixelX_(micronsPerPixelX), perPixelY_(micronsPerPixelY)
    {
        install_scale_link(this);
    }
    ~FixedScales() override { install_scale_link(nullptr); }
    FixedScales(const FixedScales&) = delete;
    FixedScales& operator=(const FixedScales&) = delete;

    bool ScalesAvailable() const override { return true; }
    double MicronsToPixelsX(double microns) const override { return microns / perPixelX_; }
    double MicronsToPixelsY(double microns) const override { return microns / perPixelY_; }
    double PixelsToMicronsX(double pixels) const override { return pixels * perPixelX_; }
    double PixelsToMicronsY(double pixels) const override { return pixels * perPixelY_; }

private:
    double perPixelX_;
    double perPixelY_;
};

} // namespace kyv::testing
