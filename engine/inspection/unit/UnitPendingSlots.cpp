// Stand-ins for the unit's drawing and speed-fit operations until the
// overlay and speed-fit code defines them (this file then goes): the
// drawings draw nothing and answer false; the speed fit is switched off and
// leaves the run as it is. Each use is logged.

#include "engine/inspection/unit/InspectionUnit.h"

#include "engine/acquisition/UnitLog.h"

namespace
{

bool NotAvailable(const char* operation)
{
    UnitLogInfo("InspectionUnit", std::string(operation) + " is not available");
    return false;
}

} // namespace

bool InspectionUnit::DrawPlanOverlay(int, int, const std::string&, int, bool, bool, double)
{
    return NotAvailable("DrawPlanOverlay");
}

bool InspectionUnit::DrawImageOverlay(int, int, const std::string&, int)
{
    return NotAvailable("DrawImageOverlay");
}

bool InspectionUnit::GenerateOverlay(int, int, const std::string&, int, bool, bool, double)
{
    return NotAvailable("GenerateOverlay");
}

bool InspectionUnit::FitSpeedToCamera(int, int, int, int)
{
    NotAvailable("FitSpeedToCamera");
    return true;
}

void InspectionUnit::DrawCalibrationPlateTable()
{
    NotAvailable("The calibration-plate table");
}
