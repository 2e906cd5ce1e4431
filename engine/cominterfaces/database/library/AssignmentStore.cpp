/*
 * Links names to device types in the library store and carries the links over to the loaded board.
 * StoreAssignment changes only the store; ApplyAssignments must follow it before the locations
 * show the new type. ApplyAssignments picks the locations whose key matches and works out each
 * one's type afresh from the store, first in the older rows and then in the unit's description.
 * The library lock is taken separately for each lookup or link, not across the whole update.
 */
#include "engine/cominterfaces/database/library/AssignmentStore.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/cominterfaces/database/board/BoardNames.h"
#include "engine/frame/control/RequestGates.h"
#include "engine/inspection/unit/InspectionUnit.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace kyv::cominterfaces
{
namespace
{

bool Designates(const std::string& key, int designator, const std::string& name,
                const std::string& partNumber, const std::string& shape)
{
    // The location's text is reduced to a key as well, so case and anything after the first blank
    // do not matter. Other designators, such as kByDeviceType, select no location, and
    // ApplyAssignments then changes nothing.
    switch (designator)
    {
    case kByLocation:
        return AssignmentKey(name) == key;
    case kByPartNumber:
        return AssignmentKey(partNumber) == key;
    case kByShape:
        return AssignmentKey(shape) == key;
    default:
        return false;
    }
}

std::string EffectiveType(const std::string& name, const std::string& partNumber,
                          const std::string& shape)
{
    // The first source with a link wins, so the type just stored is not necessarily the one a
    // location gets. Linking part number P7 changes location R1 only while R1 has no link of its
    // own.
    for (const std::string* source : {&name, &partNumber, &shape})
    {
        std::string type = AssignedType(*source);
        if (!type.empty())
            return type;
    }
    return kUntrainedTypeName;
}

void ApplyToOlderRows(const std::string& key, int designator)
{
    if (row_table == nullptr)
        return;
    const int rows = std::min(c_row, rows_limit);
    for (int r = 0; r < rows; ++r)
    {
        RowRecord& row = row_table[r];
        const std::string name(legacy_text::View(row.name));
        const std::string partNumber(legacy_text::View(row.part_number));
        const std::string shape(legacy_text::View(row.shape));
        if (Designates(key, designator, name, partNumber, shape))
            legacy_text::Copy(row.type, EffectiveType(name, partNumber, shape));
    }
}

void ApplyToUnitBoard(const InspectionUnitAccess& units, const std::string& key, int designator,
                      CControl* control)
{
    InspectionUnit* unit = units.Unit();
    if (unit == nullptr || !unit->IsInitialised())
        return;
    // The unit's description is its own; it hands it out read-only to those
    // that keep results pointing into it. Never changed beside an inspection.
    const std::shared_ptr<BoardInfo> board =
        std::const_pointer_cast<BoardInfo>(unit->SharedBoardInfo());
    if (board == nullptr)
        return;
    // The gate object lives to the end of the function and so spans the loop below. When it does
    // not admit the change, the unit's description stays as it was, although the older rows have
    // already been updated.
    CBoardChangeGate gate(control);
    if (!gate.Admitted())
        return;
    for (Location& l : board->Locations)
        if (Designates(key, designator, l.name, l.PartTypeName, l.ShapeName))
            l.DeviceType = EffectiveType(l.name, l.PartTypeName, l.ShapeName);
}

} // namespace

std::string AssignmentKey(const std::string& name)
{
    // The cut falls at the first character below '!', which covers the blank and the control
    // characters: "r12 top" becomes "R12". The cast to unsigned keeps bytes above 127 from
    // comparing as negative and ending the name early. A name that starts with a blank gives an
    // empty key, which ApplyAssignments ignores.
    std::size_t cut = 0;
    while (cut < name.size() && static_cast<unsigned char>(name[cut]) >= '!')
        ++cut;
    return legacy_text::Upper(name.substr(0, std::min<std::size_t>(cut, kPartNumberLength - 1)));
}

std::string AssignedType(const std::string& name)
{
    std::lock_guard lock(legacy_type_library_mutex());
    if (dev_types == nullptr || part_number_table == nullptr || name.empty())
        return {};
    std::string type = type_of_part_number(name.c_str());
    // The untrained name is reported as empty so that EffectiveType goes on to the next source;
    // otherwise an unlinked location name would hide the link of its part number or shape.
    return type == kUntrainedTypeName ? std::string() : type;
}

bool StoreAssignment(const std::string& name, const std::string& type)
{
    // An empty type would make the store prompt for one.
    if (type.empty())
        return false;
    std::lock_guard lock(legacy_type_library_mutex());
    if (dev_types == nullptr || part_number_table == nullptr)
        return false;
    return link_part_number(name.c_str(), type.c_str(), 1) >= 0;
}

void ApplyAssignments(const InspectionUnitAccess& units, const std::string& name, int designator,
                      CControl* control)
{
    const std::string key = AssignmentKey(name);
    if (key.empty())
        return;
    ApplyToOlderRows(key, designator);
    ApplyToUnitBoard(units, key, designator, control);
}

} // namespace kyv::cominterfaces
