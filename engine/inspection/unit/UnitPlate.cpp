// The calibration plate: its runs' preparation, each mode's outcome and the
// report after the third mode.

#include "engine/inspection/unit/InspectionUnit.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/inspection/unit/reports/CalibrationPlateTable.h"
#include "engine/paste/calibration/CCalPaste.h"

#include <algorithm>
#include <cmath>

namespace
{

// RecordPlateOutcome bounds its index by kCalibrationModes and ModeReports by the size of the
// table type, so the two must agree or modes would be dropped or read past the end.
static_assert(std::tuple_size_v<CalibrationModeReports> == InspectionUnit::kCalibrationModes);

CalibrationModeReports ModeReports(const InspectionUnit::PlateReport& report)
{
    CalibrationModeReports modes;
    for (std::size_t m = 0; m < modes.size(); ++m)
        modes[m] = {report.status[m], report.failText1[m], report.failText2[m],
                    report.plateFault[m], report.laserFault[m]};
    return modes;
}

} // namespace

int InspectionUnit::PrepareCalibrationPlateRuns()
{
    CCalPaste& calibration = services_.heightCalibration;
    // The camera value becomes a whole power of two, rounded down: 8 gives 3, and 10 (log2 about
    // 3.3) also gives 3. A value below 1 would give a negative power and is passed over.
    if (const std::optional<double> value = unit_plate_calibration_link().CameraValue();
        value && *value >= 1.0 && frameStore_ != nullptr)
        frameStore_->SetPixelPrecision(static_cast<int>(std::log2(*value)));
    calibration.ResetStatistics();
    // A configured count of 0 still gives one run for each plan.
    return std::max(1, calibration.GetNumberOfInspections());
}

void InspectionUnit::RecordPlateOutcome(int mode)
{
    if (mode < 0 || mode >= kCalibrationModes)
        return;
    const auto m = static_cast<std::size_t>(mode);
    // Reads whatever the calibration holds now, so it must be called after the last run of `mode`
    // and before the next mode starts.
    CCalPaste& calibration = services_.heightCalibration;
    plateReport_.status[m] = calibration.GetResultText();
    calibration.GetCheckFailures(plateReport_.plateFault[m], plateReport_.failText1[m],
                                 plateReport_.laserFault[m], plateReport_.failText2[m]);
}

void InspectionUnit::ReportCalibrationPlate()
{
    const std::string message = CalibrationPlateMessage(ModeReports(plateReport_));
    // No text means no message to the operator; the table is drawn in either case.
    if (!message.empty())
        PostGeneralMessage(true, 50000, message);
    DrawCalibrationPlateTable();
}

void InspectionUnit::DrawCalibrationPlateTable()
{
    if (display_ == nullptr)
        return;
    CalibrationTableLayout layout;
    layout.x = plateLayout_.left;
    layout.y = plateLayout_.top;
    layout.column1 = plateLayout_.modeColumn;
    layout.column2 = plateLayout_.statusColumn;
    layout.column3 = plateLayout_.failureColumn;
    layout.titleRow = plateLayout_.titleRow;
    layout.firstRow = plateLayout_.firstRow;
    layout.extraHeight = plateLayout_.heightExtra;
    // The leading :: in the call below selects the free function; without it the name would find
    // this member, which hides it.
    layout.scale = displayScale_;
    ::DrawCalibrationPlateTable(*display_, ModeReports(plateReport_), layout);
}
