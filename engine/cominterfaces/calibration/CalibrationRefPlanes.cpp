// ICalibration's reference planes: bare-board training of a vendor, the
// board's vendor list, the ".pro.xml" keys and the vendor chosen for
// production, all over the engine's one reference-plane manager. Without a
// manager the calls change nothing and answer empty values.

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/board/BoardInfo.h"
#include "engine/frame/log/Log.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/paste/refplanes/RefPlaneManager.h"
#include "platform/com/Conversions.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

// The loaded board's CAD locations (0 without a board).
int LoadedLocationCount(const kyv::cominterfaces::InspectionUnitAccess& units)
{
    InspectionUnit* unit = units.InitialisedUnit();
    const std::shared_ptr<const BoardInfo> board = unit ? unit->SharedBoardInfo() : nullptr;
    return board ? static_cast<int>(board->Locations.size()) : 0;
}

// A vendor name becomes part of a file name: anything else is refused.
bool RefusedVendorName(const char* where, const std::string& name)
{
    if (IsSafeVendorName(name))
        return false;
    LogMessage(where, "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "refused the vendor name \"%s\": nothing changed", name.c_str());
    return true;
}

} // namespace

int CICalibration::CreateNewVendorForBareBoardScan(const std::string& VendorName)
{
    RefPlaneManager* planes = TheRefPlaneManager();
    if (planes == nullptr)
        return 0;
    if (RefusedVendorName("ICalibration::CreateNewVendorForBareBoardScan", VendorName))
        return 0;
    planes->SizeOffsetTable(LoadedLocationCount(Services().units));
    planes->SetBareBoardTraining(true);
    planes->CreateVendor(VendorName);
    // No bare board inspected in this training yet: its board runs (which
    // collect the bare board's statistics while training runs) set it.
    planes->SetInspectBareBoardOnce(false);
    return 0;
}

int CICalibration::GetBareBoardVendorList(kyv::com::Variant* VendorNames,
                                          kyv::com::Variant* VendorDate)
{
    std::vector<std::string> names;
    std::vector<std::string> dates;
    if (const RefPlaneManager* planes = TheRefPlaneManager())
    {
        // Counted up to the manager's end mark, as a list that changes
        // meanwhile still ends.
        for (int vendor = 0;; ++vendor)
        {
            std::string name = planes->GetVendorName(vendor);
            if (name == RefPlaneManager::kNoMoreVendors)
                break;
            names.push_back(std::move(name));
            dates.push_back(planes->GetVendorDate(vendor));
        }
    }
    VariantFromStringVector(names, VendorNames);
    VariantFromStringVector(dates, VendorDate);
    return 0;
}

int CICalibration::ExitBareBoardTrainingMode(int AbortValue)
{
    RefPlaneManager* planes = TheRefPlaneManager();
    if (planes == nullptr)
        return 0;
    planes->SizeOffsetTable(LoadedLocationCount(Services().units));
    if (AbortValue == 0)
        planes->WriteRefFile(0);
    planes->SetBareBoardTraining(false);
    planes->SetInspectBareBoardOnce(false);
    return 0;
}

int CICalibration::SetRefPlaneStatus(int RefFromPad, int RefPlaneEnable, int IsForcedRefPlane,
                                     const std::string& ChoosenReferencePlane)
{
    if (RefPlaneManager* planes = TheRefPlaneManager())
        planes->SetStatus(RefFromPad, RefPlaneEnable, IsForcedRefPlane, ChoosenReferencePlane);
    return 0;
}

int CICalibration::GetRefPlaneStatus(int* RefFromPad, int* RefPlaneEnable, int* IsForcedRefPlane,
                                     std::string* ChoosenReferencePlane)
{
    if (RefPlaneManager* planes = TheRefPlaneManager())
        planes->GetStatus(RefFromPad, RefPlaneEnable, IsForcedRefPlane, ChoosenReferencePlane);
    return 0;
}

int CICalibration::SetRefPlaneVendor(int VendorID)
{
    // No range check: an id naming no vendor gives every location offset 0.
    if (RefPlaneManager* planes = TheRefPlaneManager())
        planes->SetVendor(VendorID, true);
    return 0;
}

int CICalibration::DeleteRefPlaneVendor(const std::string& VendorName)
{
    RefPlaneManager* planes = TheRefPlaneManager();
    if (planes == nullptr)
        return 0;
    if (RefusedVendorName("ICalibration::DeleteRefPlaneVendor", VendorName))
        return 0;
    planes->DeleteVendor(VendorName);
    return 0;
}

int CICalibration::GetClosestRefPlaneVendor(int* VendorID)
{
    if (VendorID != nullptr)
    {
        const RefPlaneManager* planes = TheRefPlaneManager();
        *VendorID = planes != nullptr ? planes->GetClosestVendor() : 0;
    }
    return 0;
}

int CICalibration::GetRefPlaneVendorName(int VendorID, std::string* VendorName)
{
    if (VendorName != nullptr)
    {
        const RefPlaneManager* planes = TheRefPlaneManager();
        *VendorName =
            planes != nullptr ? planes->GetVendorName(VendorID) : RefPlaneManager::kNoMoreVendors;
    }
    return 0;
}

int CICalibration::GetRefPlaneVendor(int* VendorID)
{
    if (VendorID != nullptr)
    {
        const RefPlaneManager* planes = TheRefPlaneManager();
        *VendorID = planes != nullptr ? planes->GetVendor() : -1;
    }
    return 0;
}

int CICalibration::GetInspectBareBoardOnce(bool* bInspectBareBoardOnce)
{
    if (bInspectBareBoardOnce != nullptr)
    {
        const RefPlaneManager* planes = TheRefPlaneManager();
        *bInspectBareBoardOnce = planes != nullptr && planes->GetInspectBareBoardOnce();
    }
    return 0;
}
