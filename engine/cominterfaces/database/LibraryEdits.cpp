// The device-type parameters and the edits of the component type library,
// with the search-area and bridging-box bounds the device editor reads.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/DatabaseMap.h"
#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/cominterfaces/database/library/LibraryNames.h"
#include "engine/cominterfaces/database/library/TypeNameRules.h"
#include "engine/cominterfaces/database/library/TypeParameters.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Log.h"
#include "engine/inspection/unit/InspectionUnit.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

using namespace kyv::cominterfaces;

namespace
{

// The record of a library type (names compared in lower case, as the
// library stores them); null when the library holds no such type. The
// caller holds the library's lock.
DeviceTypeRecord* LockedTypeRecord(const std::string& name)
{
    if (dev_types == nullptr)
        return nullptr;
    const std::string lower = legacy_text::Lower(name);
    const int index = find_dev_type(lower.c_str());
    return index >= 0 && index < n_dev_types ? &dev_types[index] : nullptr;
}

// The two body lengths of a type; false for a type the library does not hold.
bool TypeBodyLengths(const std::string& name, int& lengthX, int& lengthY)
{
    std::lock_guard lock(legacy_type_library_mutex());
    const DeviceTypeRecord* record = LockedTypeRecord(name);
    if (record == nullptr)
        return false;
    lengthX = record->params[dev_param::kBodyW];
    lengthY = record->params[dev_param::kBodyL];
    return true;
}

// A search size clamped to the unit's search-area bounds, which are percent
// of the type's body length along the same axis; unchanged for an unknown
// type or without an initialised unit.
void ClampSearchArea(const kyv::cominterfaces::InspectionUnitAccess& units, int* size,
                     const std::string& type, bool alongX)
{
    int lengthX = 0, lengthY = 0;
    InspectionUnit* unit = units.InitialisedUnit();
    if (unit == nullptr || !TypeBodyLengths(type, lengthX, lengthY))
        return;
    const long long body = alongX ? lengthX : lengthY;
    const long long lowest = body * unit->GetMinSearchArea() / 100;
    const long long highest = body * unit->GetMaxSearchArea() / 100;
    if (lowest > highest)
        return;
    *size = static_cast<int>(std::clamp<long long>(*size, lowest, highest));
}

} // namespace

int CIDatabase::GetDeviceTypeParameters(std::string* deviceType, std::string* comment,
                                        std::vector<std::int32_t>* deviceTypeParameters)
{
    std::lock_guard lock(legacy_type_library_mutex());
    const DeviceTypeRecord* record = LockedTypeRecord(*deviceType);
    if (record == nullptr)
        return 0;
    *deviceTypeParameters = InterfaceParameters(*record);
    *comment = std::string(legacy_text::View(record->comment));
    return 0;
}

int CIDatabase::SetDeviceTypeParameters(const std::string& deviceType, const std::string& comment,
                                        const std::vector<std::int32_t>& deviceTypeParameters)
{
    std::lock_guard lock(legacy_type_library_mutex());
    DeviceTypeRecord* record = LockedTypeRecord(deviceType);
    if (record == nullptr)
        return 0;
    ApplyInterfaceParameters(*record, deviceTypeParameters);
    legacy_text::Copy(record->comment, comment);
    library_changed = std::max(library_changed, 1);
    return 0;
}

int CIDatabase::AddSimilarDeviceType(const std::string& SimilarType, const std::string& NewType)
{
    std::lock_guard lock(legacy_type_library_mutex());
    create_type_from_similar(SimilarType.c_str(), NewType.c_str());
    return 0;
}

int CIDatabase::CommitChangesToDatabase()
{
    std::lock_guard lock(legacy_type_library_mutex());
    if (save_component_library() > 0)
        library_changed = 0;
    return 0;
}

int CIDatabase::RenameDeviceType(const std::string& OldType, const std::string& NewType)
{
    // The rename stays in the loaded library until it is committed; the
    // placement file follows it at once.
    std::lock_guard lock(legacy_type_library_mutex());
    if (dev_types == nullptr)
        return 0;
    std::string renamed;
    if (rename_type(OldType.c_str(), NewType.c_str(), &renamed) < 0)
        return 0;
    remember_renamed_type(renamed);
    replace_plx_type(legacy_text::Lower(OldType), renamed);
    return 0;
}

int CIDatabase::DeleteDeviceType(const std::string& DeleteType)
{
    std::lock_guard lock(legacy_type_library_mutex());
    if (LockedTypeRecord(DeleteType) == nullptr)
        return 0;
    // The deletion is recorded in the edit log whether or not the editor
    // keeps one.
    const bool logging = edit_log_enabled();
    set_edit_log_enabled(true);
    delete_type(DeleteType.c_str());
    set_edit_log_enabled(logging);
    return 0;
}

int CIDatabase::CreateGlobalTypes(std::vector<std::string>* globalTypes)
{
    std::lock_guard lock(legacy_type_library_mutex());
    if (dev_types == nullptr)
        return 0;
    const bool hasPasteType =
        std::any_of(dev_types, dev_types + std::clamp(n_dev_types, 0, kMaxDevTypes),
                    [](const DeviceTypeRecord& r) { return r.name[0] == 'p' && r.name[1] == 'a'; });
    if (!hasPasteType)
        return 0;
    add_automatic_paste_type(kPasteTemplateType, "PN9999x9999f999", "SH_9999");
    if (find_dev_type(kPasteTemplateType) >= 0)
        globalTypes->push_back(kPasteTemplateType);
    return 0;
}

int CIDatabase::GetMinMaxBridgeBoxAdjustments(const std::string& deviceType, int* adjustment1,
                                              int* adjustment2, int* adjustment3, int* adjustment4,
                                              int* adjustment5, int* adjustment6, int* adjustment7,
                                              int* adjustment8, int* adjustment9, int* adjustment10,
                                              int* adjustment11, int* adjustment12,
                                              int* adjustment13, int* adjustment14,
                                              int* adjustment15, int* adjustment16)
{
    int lengthX = 0, lengthY = 0;
    if (!TypeBodyLengths(deviceType, lengthX, lengthY))
        lengthX = lengthY = 0;
    // Library values may be anything an int holds: worked out wide, clamped.
    const long long d = lengthX, o = lengthY;
    const long long wide[16] = {-3 * d / 2, d, -o,         o, -d, d, -o, o,
                                -d,         d, -3 * o / 2, o, -d, d, -o, o};
    int values[16];
    for (int k = 0; k < 16; ++k)
        values[k] = static_cast<int>(std::clamp<long long>(wide[k], INT32_MIN, INT32_MAX));
    int* outputs[16] = {adjustment1,  adjustment2,  adjustment3,  adjustment4,
                        adjustment5,  adjustment6,  adjustment7,  adjustment8,
                        adjustment9,  adjustment10, adjustment11, adjustment12,
                        adjustment13, adjustment14, adjustment15, adjustment16};
    for (int k = 0; k < 16; ++k)
        *outputs[k] = values[k];
    return 0;
}

int CIDatabase::GetMinMaxSearchAreas(int* MinSearchArea, int* MaxSearchArea)
{
    if (InspectionUnit* unit = Services().units.InitialisedUnit())
    {
        *MinSearchArea = unit->GetMinSearchArea();
        *MaxSearchArea = unit->GetMaxSearchArea();
    }
    return 0;
}

int CIDatabase::FindSearchAreaXInRange(int* SearchAreaX, const std::string& deviceType)
{
    ClampSearchArea(Services().units, SearchAreaX, deviceType, true);
    return 0;
}

int CIDatabase::FindSearchAreaYInRange(int* SearchAreaY, const std::string& deviceType)
{
    ClampSearchArea(Services().units, SearchAreaY, deviceType, false);
    return 0;
}

int CIDatabase::IsMvcEnabled(bool* Enabled)
{
    *Enabled = older_config().multiVariateClassifier[1] != 0;
    return 0;
}

int CIDatabase::ConvertToColourDB()
{
    LogMessage("ConvertToColourDB", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "IDatabase::ConvertToColourDB: the library is not converted");
    return 0;
}

int CIDatabase::SetAutoAssignOfDeposits(int /*AutoAssign*/)
{
    // The board file's own setting decides the assignment when the board is
    // loaded; the call only asks after the unit.
    Services().units.InitialisedUnit();
    return 0;
}
