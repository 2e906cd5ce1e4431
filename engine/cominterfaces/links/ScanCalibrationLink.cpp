/*
 * Keeps the slot for the scan-calibration tool and the fallbacks for its two runs. Both report
 * false, so without the tool a caller sees a run that did not succeed.
 */
#include "engine/cominterfaces/links/ScanCalibrationLink.h"

#include "engine/frame/links/FeatureOff.h"

namespace
{

constinit LinkSlot<ScanCalibrationLink> scanCalibrationSlot;

#define SCAN_CALIBRATION_OFF(what) KYV_FEATURE_OFF("scan calibration", "general", what)

} // namespace

bool ScanCalibrationLink::Calibrate()
{
    SCAN_CALIBRATION_OFF("scan calibration");
    return false;
}

bool ScanCalibrationLink::Validate()
{
    SCAN_CALIBRATION_OFF("scan calibration validation");
    return false;
}

ScanCalibrationLink& scan_calibration_link()
{
    return scanCalibrationSlot.Get();
}

LinkInstallation<ScanCalibrationLink> install_scan_calibration_link(ScanCalibrationLink& link)
{
    return scanCalibrationSlot.Install(link);
}
