#pragma once
// The 2-D camera scales at 10 microns a pixel along x and y for the life of
// the object, the previous scales put back afterwards.

#include "engine/paste/calibration/PasteScales.h"

class TenMicronScales
{
public:
    TenMicronScales()
        : savedX_(older_paste_scales().XScale()), savedY_(older_paste_scales().YScale())
    {
        older_paste_scales().SetXScale({10, 1});
        older_paste_scales().SetYScale({10, 1});
    }
    ~TenMicronScales()
    {
        older_paste_scales().SetXScale(savedX_);
        older_paste_scales().SetYScale(savedY_);
    }
    TenMicronScales(const TenMicronScales&) = delete;
    TenMicronScales& operator=(const TenMicronScales&) = delete;

private:
    ScalePair savedX_;
    ScalePair savedY_;
};
