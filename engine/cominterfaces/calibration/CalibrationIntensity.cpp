// ICalibration's intensity measurements through the lighting module's
// record: the grey maps, the regional intensity, contrast and histogram
// displays, the light rings alone, the aperture adjustment, one light head
// switched by hand, the regional means of a new image and the ball-bearing
// test of the ring lights.

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/comobject/RequestGuard.h"
#include "engine/frame/control/Control.h"
#include "engine/image/legacy/analysis/VectorStatistics.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/lighting/legacy/LightingModuleInterface.h"
#include "platform/com/Conversions.h"

#include <cstdint>
#include <vector>

namespace
{

// The regions of GetLightIntensityValues: 13 columns by 13 rows.
constexpr int kIntensityRegions = 13;
// Light heads 0..7 (7 is no head: its bit is harmless).
constexpr int kHighestLedRing = 7;

// The aperture measurement (which waits its own 150 ms a pass) again and
// again until the request is stopped or the engine is killed; then the
// overlay goes and a fresh image is shown.
void MeasureApertureUntilStopped(CAsynchRequest& /*request*/)
{
    const LightingModuleInterface& lighting = lighting_module_interface();
    CControl* control = TheControl();
    do
        lighting.measure_aperture_mean();
    while (control != nullptr && control->WaitForStopOrKill(false, 0) == 0);
    clear_display();
    ip_snap_update(1);
}

void BuildColourGreyMaps(CAsynchRequest& /*request*/)
{
    lighting_module_interface().save_colour_grey_maps(0);
}

} // namespace

int CICalibration::SaveHighAndLowLevelIntensityMaps()
{
    lighting_module_interface().save_paste_grey_maps();
    return 0;
}

int CICalibration::Regional2DIntensityMeasure()
{
    lighting_module_interface().append_grey_map_with_comment();
    return 0;
}

int CICalibration::RegionalImageIntensityDisplay()
{
    lighting_module_interface().grey_card_flatness();
    return 0;
}

int CICalibration::RegionalImageContrastDisplay()
{
    lighting_module_interface().contrast_grid_measure();
    return 0;
}

int CICalibration::MultiRegionHist()
{
    lighting_module_interface().regional_histograms();
    return 0;
}

int CICalibration::MeasureAndSaveIntensityOfAllImages()
{
    lighting_module_interface().measure_light_rings(0);
    return 0;
}

int CICalibration::StartBuildCalibrationFile(int* requestId, CRequestGuard& admission)
{
    admission.SubmitAsynch(std::make_unique<CAsynchRequest>(), &BuildColourGreyMaps, requestId);
    return 0;
}

int CICalibration::StartGettingAperatureMean(int* requestId, CRequestGuard& admission)
{
    admission.SubmitAsynch(std::make_unique<CAsynchRequest>(), &MeasureApertureUntilStopped,
                           requestId);
    return 0;
}

int CICalibration::SetLedRing(int nLedRing)
{
    if (nLedRing < 0 || nLedRing > kHighestLedRing)
        return 0;
    const LightingModuleInterface& lighting = lighting_module_interface();
    lighting.toggle_light_ring(nLedRing);
    lighting.set_current_light_mode();
    return 0;
}

int CICalibration::GetLightIntensityValues(kyv::com::Variant* IntensityValues, int* meanIntensity,
                                           int* sigmaIntensity, int* rangeIntensity)
{
    constexpr int kCount = kIntensityRegions * kIntensityRegions;
    std::vector<int> means(kCount, 0);
    const bool measured = lighting_module_interface().measure_cell_means(
                              kIntensityRegions, kIntensityRegions, means.data(), nullptr, 0) == 0;
    // Without an image the list stays empty and the statistics 0.
    if (!measured)
        means.clear();
    const int n = static_cast<int>(means.size());
    int mean = 0;
    int sigma = 0;
    int lowest = 0;
    int highest = 0;
    int_vector_mean_sigma(means.data(), n, 1, &mean, &sigma, nullptr);
    int_vector_min_max(means.data(), n, 1, &lowest, &highest);
    VariantFromIntVector(std::vector<std::int32_t>(means.begin(), means.end()), IntensityValues);
    if (meanIntensity != nullptr)
        *meanIntensity = mean;
    if (sigmaIntensity != nullptr)
        *sigmaIntensity = sigma;
    if (rangeIntensity != nullptr)
        *rangeIntensity = highest - lowest;
    return 0;
}

int CICalibration::BallbearingTest()
{
    lighting_module_interface().ring_light_statistics_test();
    return 0;
}
