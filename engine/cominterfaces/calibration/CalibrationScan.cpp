// ICalibration's scan (PAS) calibration: the calibration and validation
// runs as asynchronous requests over the engine's scan-calibration tool,
// and the PAS correction switch.

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/cominterfaces/links/ScanCalibrationLink.h"
#include "engine/comobject/RequestGuard.h"
#include "engine/frame/config/InspUnitConfigPaths.h"
#include "engine/frame/config/InspUnitConfigSettings.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/pas/PasCalibration.h"

namespace
{

void RunScanCalibration(CAsynchRequest& /*request*/)
{
    scan_calibration_link().Calibrate();
}

void RunScanValidation(CAsynchRequest& /*request*/)
{
    scan_calibration_link().Validate();
}

// "UseScanCalibDataByDefault" of the inspection configuration (false
// without it).
bool ScanCalibrationByDefault()
{
    CGlobalInfo* info = TheGlobalInfo();
    const ConfigSectionPtr config = info != nullptr ? info->GetConfigPointer() : nullptr;
    return config &&
           ReadInspectionSettings(config->GetSection(kInspectionSection)).useScanCalibDataByDefault;
}

// Success: the run was submitted (refused: false).
int SubmitScanRun(CRequestGuard::Body body, bool* success, CRequestGuard& admission)
{
    int requestId = -1;
    const bool submitted =
        admission.SubmitAsynch(std::make_unique<CAsynchRequest>(), body, &requestId);
    if (success != nullptr)
        *success = submitted;
    return 0;
}

} // namespace

int CICalibration::CalibrateScan(bool* Success, CRequestGuard& admission)
{
    return SubmitScanRun(&RunScanCalibration, Success, admission);
}

int CICalibration::ValidateScanCalibration(bool* Success, CRequestGuard& admission)
{
    return SubmitScanRun(&RunScanValidation, Success, admission);
}

int CICalibration::IsScanCalibrationAvailable(bool* Available)
{
    if (Available != nullptr)
        *Available = is_scan_calibration_available() && ScanCalibrationByDefault();
    return 0;
}

int CICalibration::UseScanCalibration(bool Enable)
{
    set_pas_calibration(Enable ? 1 : 0);
    return 0;
}
