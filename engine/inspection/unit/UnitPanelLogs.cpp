// The panel logs and replay files of saved scans. Their writers and readers
// are not built yet: each operation writes and reads nothing and logs once
// that it is not available; it is only reached while scans are saved or on
// an off-line station.

#include "engine/inspection/unit/InspectionUnit.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControlBase.h"
#include "engine/inspection/plan/QM72InspPlanGenerator.h"

#include <atomic>

namespace
{

void NotAvailableOnce(std::atomic<bool>& logged, const char* operation)
{
    if (!logged.exchange(true))
        UnitLogInfo("InspectionUnit",
                    std::string(operation) + ": panel logs and replay files are not available");
}

} // namespace

void InspectionUnit::SavePlanFile(AcquisitionPlan*, int saveType, int, int)
{
    int ignoredType = 0;
    int count = 0;
    const bool saving = acquisitionControl_ && acquisitionControl_->GetScanSave(ignoredType, count);
    const bool wanted =
        (planGenerator_ && planGenerator_->GetSaveAcquisitionPlan()) || (saving && saveType == 0);
    static std::atomic<bool> logged{false};
    if (wanted)
        NotAvailableOnce(logged, "SavePlanFile");
}

void InspectionUnit::RestorePanelSettings()
{
    static std::atomic<bool> logged{false};
    NotAvailableOnce(logged, "RestorePanelSettings");
}

bool InspectionUnit::CheckSavedPlan(AcquisitionPlan*)
{
    // No saved plan to compare with counts as agreeing.
    static std::atomic<bool> logged{false};
    NotAvailableOnce(logged, "CheckSavedPlan");
    return true;
}

void InspectionUnit::AppendLaserNominalYToPanelLog()
{
    static std::atomic<bool> logged{false};
    NotAvailableOnce(logged, "AppendLaserNominalYToPanelLog");
}

void InspectionUnit::AppendReferencePlaneToPanelLog()
{
    static std::atomic<bool> logged{false};
    NotAvailableOnce(logged, "AppendReferencePlaneToPanelLog");
}

void InspectionUnit::SavePanelSetup()
{
    static std::atomic<bool> logged{false};
    NotAvailableOnce(logged, "SavePanelSetup");
}

void InspectionUnit::GetPanelReferencePlane(std::string& plane)
{
    static std::atomic<bool> logged{false};
    NotAvailableOnce(logged, "GetPanelReferencePlane");
    plane.clear();
}
