#pragma once
// What the board code needs of the scales and intensity calibration of the
// paste measurement subsystem. Until that subsystem installs its link, the
// scales are not available: ScalesAvailable() is false, every conversion is
// empty and the callers report an error, and the intensity status text is
// the calibration's first one.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>
#include <utility>

struct ScaleLink
{
    virtual ~ScaleLink() = default;
    virtual bool ScalesAvailable() const { return false; }
    virtual std::optional<double> MicronsToPixelsX(double /*microns*/) const
    {
        return std::nullopt;
    }
    virtual std::optional<double> MicronsToPixelsY(double /*microns*/) const
    {
        return std::nullopt;
    }
    virtual std::optional<double> MicronsToScanLines(double /*microns*/) const
    {
        return std::nullopt;
    }
    virtual std::optional<double> PixelsToMicronsX(double /*pixels*/) const { return std::nullopt; }
    virtual std::optional<double> PixelsToMicronsY(double /*pixels*/) const { return std::nullopt; }
    virtual std::optional<double> ScanLinesToMicrons(double /*lines*/) const
    {
        return std::nullopt;
    }
    // Size of one camera image in pixels (width, height).
    virtual std::optional<std::pair<int, int>> CameraImageSize() const { return std::nullopt; }
    // 25 when the scales are in microns, 1 when in thou.
    virtual std::optional<int> UnitsFactor() const { return std::nullopt; }
    // Writes the scales file (the older save_scales); its result.
    virtual std::optional<int> SaveScales() { return std::nullopt; }
    virtual std::string GetIntensityStatusText() const
    {
        return "not calibrated for intensity yet\n";
    }
    virtual void SetIntensityStatusText(const std::string& /*text*/) {}
};

ScaleLink& scale_link();
LinkInstallation<ScaleLink> install_scale_link(ScaleLink& link);
