// The calibration plate: its runs' preparation, each mode's outcome and the
// report after the third mode.

#include "engine/inspection/unit/InspectionUnit.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/paste/calibration/CCalPaste.h"

#include <algorithm>
#include <cmath>

int InspectionUnit::PrepareCalibrationPlateRuns()
{
    CCalPaste& calibration = services_.heightCalibration;
    if (const std::optional<double> value = unit_plate_calibration_link().CameraValue();
        value && *value >= 1.0 && frameStore_ != nullptr)
        frameStore_->SetPixelPrecision(static_cast<int>(std::log2(*value)));
    calibration.ResetStatistics();
    return std::max(1, calibration.GetNumberOfInspections());
}

void InspectionUnit::RecordPlateOutcome(int mode)
{
    if (mode < 0 || mode >= kCalibrationModes)
        return;
    const auto m = static_cast<std::size_t>(mode);
    CCalPaste& calibration = services_.heightCalibration;
    plateReport_.status[m] = calibration.GetResultText();
    calibration.GetCheckFailures(plateReport_.plateFault[m], plateReport_.failText1[m],
                                 plateReport_.laserFault[m], plateReport_.failText2[m]);
}

void InspectionUnit::ReportCalibrationPlate()
{
    const auto any = [](const std::array<bool, kCalibrationModes>& flags)
    { return std::find(flags.begin(), flags.end(), true) != flags.end(); };
    std::string advice;
    if (any(plateReport_.laserFault))
        advice += "Check if the laser is within the WOI.\nCheck if the laser line is parallel.\n";
    if (any(plateReport_.plateFault))
        advice += "Ensure that the calibration plate is clean.\n";
    if (!advice.empty())
        PostGeneralMessage(true, 50000,
                           advice + "\nFor details troubleshooting, please refer to QM72 AOI "
                                    "Hardware Manual\nunder QM72 Laser Setup and Calibration > "
                                    "Laser System Setup > Troubleshooting section");
    DrawCalibrationPlateTable();
}
