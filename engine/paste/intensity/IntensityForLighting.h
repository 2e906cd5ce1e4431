/*
 * Declares the adapter through which the lighting module reaches the intensity measurements by way
 * of an interface of its own, without calling the paste code's functions directly.
 */
#pragma once
// The intensity calibration's answers to the lighting module's table of
// entry points.

#include "engine/lighting/links/IntensityCalibrationLink.h"

namespace kyv::paste
{

// It has no data members, so instances are interchangeable. The signatures must stay equal to
// those of the link class; the override keyword makes a mismatch a compile error.
class IntensityForLighting final : public kyv::lighting::IntensityCalibrationLink
{
public:
    std::optional<int> AppendGreyMapWithComment() override;
    std::optional<int> GreyCardFlatness() override;
    std::optional<int> ContrastGridMeasure() override;
    std::optional<int> RegionalHistograms() override;
    std::optional<int> MeasureApertureMean() override;
    std::optional<int> MeasureLightRings(int askOperator) override;
    std::optional<int> ToggleLightRing(int ring) override;
    std::optional<int> MeasureCellMeans(int columns, int rows, int* out, int* table,
                                        int draw) override;
    std::optional<int> SaveColourGreyMaps(int withPaste) override;
    std::optional<int> MeasureGreyGrid(const char* path, const char* mode, const char* name,
                                       int gain, int subMode, int plane) override;
    std::optional<int> SavePasteGreyMaps() override;
    int* ApertureGain() override;
};

} // namespace kyv::paste
