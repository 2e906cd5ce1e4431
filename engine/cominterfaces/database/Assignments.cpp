// Device-type assignments of the board program: by location, part number and
// shape in the library's assignment store, the anded (shadow) components, the
// untrained share and the program remade from its placement file.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/cad/PartNumberTools.h"
#include "engine/board/legacy/cad/ShadowDevices.h"
#include "engine/board/legacy/cad/viewgen/ViewFromPlacement.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/BoardLoad.h"
#include "engine/cominterfaces/database/board/BoardNames.h"
#include "engine/cominterfaces/database/library/AssignmentStore.h"
#include "engine/cominterfaces/database/oldercode/ScopedRequestContext.h"
#include "engine/frame/control/RequestGates.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/unit/InspectionUnit.h"

#include <mutex>

using namespace kyv::cominterfaces;

namespace
{

constexpr const char* kShadowType = "shadow";
constexpr const char* kNoKey = "Null";

// The unit loads the board again from its placement file; without a loaded
// board, or beside an inspection, it keeps what it has.
void ReloadUnitBoard(const kyv::cominterfaces::InspectionUnitAccess& units, CControl* control)
{
    InspectionUnit* unit = units.Unit();
    const std::shared_ptr<const BoardInfo> board =
        unit != nullptr ? unit->SharedBoardInfo() : nullptr;
    if (board == nullptr)
        return;
    CBoardChangeGate gate(control);
    if (gate.Admitted())
        unit->LoadBoard(MakeRootedPath("cad\\" + board->Name), 0);
}

} // namespace

int CIDatabase::Assign(const std::string& type, const std::string& AssignTo, int nDesignator)
{
    if (type == kShadowType)
    {
        insert_shadow_device(AssignTo);
        return 0;
    }
    if (nDesignator != kByLocation && nDesignator != kByPartNumber && nDesignator != kByShape)
        return 0;
    if (StoreAssignment(AssignTo, type))
        ApplyAssignments(Services().units, AssignTo, nDesignator, Control());
    return 0;
}

int CIDatabase::DeleteAssignment(const std::string& pbstrComponent, int nDesignator)
{
    const std::string key = legacy_text::Upper(pbstrComponent);
    const char* name = nDesignator == kByLocation ? key.c_str() : kNoKey;
    const char* partNumber = nDesignator == kByPartNumber ? key.c_str() : kNoKey;
    const char* shape = nDesignator == kByShape ? key.c_str() : kNoKey;
    bool removed = false;
    {
        std::lock_guard lock(legacy_type_library_mutex());
        removed = part_number_table != nullptr && delete_part_number(partNumber, shape, name) > 0;
    }
    if (removed)
        ApplyAssignments(Services().units, pbstrComponent, nDesignator, Control());
    return 0;
}

int CIDatabase::HowWasLocationAssigned(const std::string& location, std::string* Assignment,
                                       int* relation)
{
    for (const BoardLocationNames& row : LoadedBoardLocations(Services().units))
    {
        const std::string ownKey = AssignmentKey(row.name);
        if (row.name != location && ownKey != location)
            continue;
        if (!AssignedType(row.name).empty())
        {
            *Assignment = ownKey;
            *relation = kByLocation;
        }
        else if (!AssignedType(row.partNumber).empty())
        {
            *Assignment = row.partNumber;
            *relation = kByPartNumber;
        }
        else if (!AssignedType(row.shape).empty())
        {
            *Assignment = row.shape;
            *relation = kByShape;
        }
        else
        {
            *Assignment = kUntrainedTypeName;
            *relation = kByNothing;
        }
        break;
    }
    return 0;
}

int CIDatabase::GetPackagePartNumAlg(const std::string& shape, const std::string& PartNum,
                                     std::string* algorithm)
{
    for (const BoardLocationNames& row : LoadedBoardLocations(Services().units))
        if (row.shape == shape && row.partNumber == PartNum)
        {
            *algorithm = row.type;
            return 0;
        }
    return 0;
}

int CIDatabase::AddAndedType(const std::string& AlgorithmName)
{
    // The older code prints the count and writes the placement file itself;
    // without a placement file it reports that and inserts nothing.
    insert_shadow_devices_of_type(AlgorithmName, 0);
    return 0;
}

int CIDatabase::SetAndedRefDes(const std::string& RefDesName)
{
    insert_shadow_device(RefDesName);
    return 0;
}

int CIDatabase::Remake(int NumFids)
{
    if (NumFids != 2 && NumFids != 3)
        return 0;
    const ScopedRequestContext context(NumFids);
    const std::string view = Services().boardModel.ViewFileName();
    if (make_vew_from_plx(view.c_str(), 0, kyv::cad::fiducial_parms().view_optimiser) < 0)
        return 0;
    load_all_data(0, 0, nullptr);
    ReloadUnitBoard(Services().units, Control());
    return 0;
}

int CIDatabase::GetPercentageUntrained(int* percentage)
{
    // The grouped list stays for the jumps to unknown part numbers; the
    // share itself counts the whole board, not only the rows the list
    // examined before its groups ran out.
    list_unknown_part_numbers();
    long long untrained = 0;
    const std::vector<BoardLocationNames> rows = OlderModelLocations();
    for (const BoardLocationNames& row : rows)
        if (row.type == kUntrainedTypeName)
            ++untrained;
    const long long counted = rows.empty() ? 1 : static_cast<long long>(rows.size());
    *percentage = static_cast<int>(untrained * 100 / counted);
    return 0;
}
