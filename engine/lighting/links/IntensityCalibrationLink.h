#pragma once
// What the lighting module's record hands on to the intensity calibration
// and grey maps (paste calibration): the engineering measurements and the
// grey-map savers. Until that code installs its link each is "not
// available", logged, and answers -1.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

namespace kyv::lighting
{

struct IntensityCalibrationLink
{
    virtual ~IntensityCalibrationLink() = default;
    virtual std::optional<int> AppendGreyMapWithComment() { return std::nullopt; }
    virtual std::optional<int> GreyCardFlatness() { return std::nullopt; }
    virtual std::optional<int> ContrastGridMeasure() { return std::nullopt; }
    virtual std::optional<int> RegionalHistograms() { return std::nullopt; }
    virtual std::optional<int> MeasureApertureMean() { return std::nullopt; }
    virtual std::optional<int> MeasureLightRings(int /*askOperator*/) { return std::nullopt; }
    virtual std::optional<int> ToggleLightRing(int /*ring*/) { return std::nullopt; }
    virtual std::optional<int> MeasureCellMeans(int /*columns*/, int /*rows*/, int* /*out*/,
                                                int* /*table*/, int /*draw*/)
    {
        return std::nullopt;
    }
    virtual std::optional<int> SaveColourGreyMaps(int /*withPaste*/) { return std::nullopt; }
    virtual std::optional<int> MeasureGreyGrid(const char* /*path*/, const char* /*mode*/,
                                               const char* /*name*/, int /*gain*/, int /*subMode*/,
                                               int /*plane*/)
    {
        return std::nullopt;
    }
    virtual std::optional<int> SavePasteGreyMaps() { return std::nullopt; }
    // The camera gain kept by the aperture measurement; null while not
    // available.
    virtual int* ApertureGain() { return nullptr; }
};

} // namespace kyv::lighting

// The older lighting module's record names it at global scope.
using kyv::lighting::IntensityCalibrationLink;

IntensityCalibrationLink& intensity_calibration_link();
LinkInstallation<IntensityCalibrationLink>
install_intensity_calibration_link(IntensityCalibrationLink& link);
