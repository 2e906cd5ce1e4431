// The engine calls of the rotation and scan-position calibration pages.

#include "gui/setup/client/SetupClient.h"

#include "gui/runtime/engine/EngineText.h"

namespace gui
{

bool SetupClient::IsRotationCalibrationAvailable() const
{
    VARIANT_BOOL available = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::calibration).IsRotationCalibrationAvailable(&available));
    // Any value other than VARIANT_FALSE counts as on, because COM's true is -1. The preset makes
    // an unanswered call read as off.
    return available != VARIANT_FALSE;
}

void SetupClient::UseRotationCalibration(bool enable) const
{
    Check(Need(&EngineInterfaces::calibration).UseRotationCalibration(ToEngineBool(enable)));
}

void SetupClient::SaveRotationCalibrationData(const RotationReports& reports) const
{
    // Six integers in a row, told apart by position alone: first and last report for 0, then 90,
    // then 180 degrees. A swapped pair would still compile.
    Check(Need(&EngineInterfaces::calibration)
              .SaveRotationCalibrationData(reports.zeroStart, reports.zeroEnd, reports.ninetyStart,
                                           reports.ninetyEnd, reports.oneEightyStart,
                                           reports.oneEightyEnd));
}

bool SetupClient::CalibrateRotation() const
{
    VARIANT_BOOL success = VARIANT_FALSE;
    // Takes no report numbers: the engine works from those kept by SaveRotationCalibrationData, so
    // that call has to come first. False means the engine answered no, whereas a failing call
    // raises through Check.
    Check(Need(&EngineInterfaces::calibration).CalibrateRotation(&success));
    return success != VARIANT_FALSE;
}

bool SetupClient::ValidateRotationCalibration() const
{
    VARIANT_BOOL success = VARIANT_FALSE;
    // Relies on the kept reports in the same way, but checks the tables against them instead of
    // building new ones.
    Check(Need(&EngineInterfaces::calibration).ValidateRotationCalibration(&success));
    return success != VARIANT_FALSE;
}

bool SetupClient::IsScanCalibrationAvailable() const
{
    VARIANT_BOOL available = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::calibration).IsScanCalibrationAvailable(&available));
    return available != VARIANT_FALSE;
}

void SetupClient::UseScanCalibration(bool enable) const
{
    Check(Need(&EngineInterfaces::calibration).UseScanCalibration(ToEngineBool(enable)));
}

void SetupClient::CalibrateScan() const
{
    // The signature demands this flag, but it is dropped, since the call just starts the request.
    // A failure to start still raises through Check.
    VARIANT_BOOL ignored = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::calibration).CalibrateScan(&ignored));
}

void SetupClient::ValidateScanCalibration() const
{
    // Dropped for the same reason as in CalibrateScan: returning from here does not mean that the
    // verification passed.
    VARIANT_BOOL ignored = VARIANT_FALSE;
    Check(Need(&EngineInterfaces::calibration).ValidateScanCalibration(&ignored));
}

} // namespace gui
