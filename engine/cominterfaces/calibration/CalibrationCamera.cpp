// ICalibration's camera values for the laser set-up window, the height
// calibration's state and the quiet re-read of the machine options.

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/framestore/CameraCommandFrame.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/CCalPaste.h"

namespace
{

// The default window height of the large-format camera and of the others.
constexpr int kLargeFormatWindowHeight = 32;
constexpr int kDefaultWindowHeight = 64;
// A quiet re-read of the configuration file.
constexpr int kQuietReread = 2;

} // namespace

int CICalibration::LoadConfigurationFile()
{
    load_config(kQuietReread);
    return 0;
}

int CICalibration::GetIntegrationTime(int* iIntTime2D, int* iIntTime3D)
{
    CBaseFS* store = TheFrameStore();
    if (iIntTime2D != nullptr)
        *iIntTime2D = store != nullptr ? store->GetIntegrationTime2D() : 0;
    if (iIntTime3D != nullptr)
        *iIntTime3D = store != nullptr ? store->GetIntegrationTime3D() : 0;
    return 0;
}

int CICalibration::GetWOIHeight(int* iWOIHeight, int* iIntTime)
{
    CBaseFS* store = TheFrameStore();
    if (iWOIHeight != nullptr)
        *iWOIHeight = store != nullptr && store->GetCameraType() == CameraTypeA402k
                          ? kLargeFormatWindowHeight
                          : kDefaultWindowHeight;
    if (iIntTime != nullptr)
        *iIntTime = store != nullptr ? store->GetIntegrationTime2D() : 0;
    return 0;
}

int CICalibration::IsHeightCalibrationActive(bool* Active)
{
    if (Active != nullptr)
    {
        CCalPaste* calibration = TheCalPaste();
        *Active = calibration != nullptr && calibration->IsActive();
    }
    return 0;
}
