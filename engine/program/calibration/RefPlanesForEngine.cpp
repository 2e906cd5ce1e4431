/*
 * Connects start-up, board loading, the panel step and the plan writer to the reference planes.
 * The frame's class creates the manager; the unit's and the panel's classes look it up again on
 * each call, and without one they answer nothing or false, or skip the work. Loading the report
 * settings and writing the default board settings need no manager.
 */
#include "engine/program/calibration/RefPlanesForEngine.h"

#include "engine/frame/links/DevicePtr.h"
#include "engine/inspection/plan/ProXmlFile.h"
#include "engine/paste/InspectionReportSettings.h"
#include "engine/paste/refplanes/RefPlaneManager.h"

#include <new>

DevicePtr<RefPlaneManager> RefPlanesForFrame::MakeRefPlaneManager()
{
    // A failed allocation gives null here and an empty pointer to the caller, but an exception
    // from the constructor would still pass through.
    auto* manager = new (std::nothrow) RefPlaneManager();
    if (manager == nullptr)
        return {};
    return MakeDevicePtr<RefPlaneManager>(manager, &DeleteDevice<RefPlaneManager>);
}

void RefPlanesForUnit::PrepareForBoard(int locationCount, const std::string& fileName)
{
    if (RefPlaneManager* manager = TheRefPlaneManager())
    {
        // The offset table gets its size before the file is loaded, so the load finds it already
        // sized for this board.
        manager->SizeOffsetTable(locationCount);
        manager->LoadForBoard(fileName);
    }
}

std::optional<std::string> RefPlanesForUnit::PlaneInfoForLog()
{
    if (const RefPlaneManager* manager = TheRefPlaneManager())
        return manager->GetPlaneInfoForLog();
    return std::nullopt;
}

bool RefPlanesForPanel::InBareBoardTraining()
{
    const RefPlaneManager* manager = TheRefPlaneManager();
    return manager != nullptr && manager->InBareBoardTraining();
}

bool RefPlanesForPanel::InspectBareBoardOnce()
{
    const RefPlaneManager* manager = TheRefPlaneManager();
    return manager != nullptr && manager->GetInspectBareBoardOnce();
}

void RefPlanesForPanel::SetInspectBareBoardOnce(bool on)
{
    if (RefPlaneManager* manager = TheRefPlaneManager())
        manager->SetInspectBareBoardOnce(on);
}

void RefPlanesForPanel::StoreFiducialStatistics()
{
    if (RefPlaneManager* manager = TheRefPlaneManager())
        manager->StoreFiducialStatistics();
}

// The panel number is not used, so the manager is asked the same way for each panel. No value
// means that there is no manager, which callers can tell apart from any selection result.
std::optional<int> RefPlanesForPanel::SelectForPanel(int)
{
    RefPlaneManager* manager = TheRefPlaneManager();
    if (manager == nullptr)
        return std::nullopt;
    return manager->SelectForPanel();
}

void RefPlanesForPanel::LoadInspectionReportSettings()
{
    load_inspection_report_settings();
}

bool ProXmlDefaultsForPlan::WriteDefaultProXml(const std::string& path)
{
    return WriteDefaultProXmlFile(path);
}
