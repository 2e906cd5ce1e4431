/*
 * Gives the locations of a freshly loaded board their device types when the board's settings ask
 * for it. The entry point is after_board_load, which reads the setting and, when it is false,
 * walks the locations: each part number and shape pair is resolved to a library type, created if
 * absent, and written to the locations that share the pair. The assigner carries the state between
 * the steps: the source, the bridge switch and the current location's name must be set before a
 * type is assigned. New types reach the library's file in one save after the walk.
 */
#include "engine/board/PartNumberAssigner.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/ComponentTypeLibrary.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/DatabaseMap.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

namespace
{

const char* const kNoType = "n0000";

// Drops the first character, whatever it is: "P123" gives "123". Names of one character or none
// give an empty string.
std::string LowerWithoutFirst(const std::string& partNumber)
{
    return legacy_text::Lower(partNumber.size() > 1 ? partNumber.substr(1) : std::string());
}

} // namespace

bool read_auto_assign_setting(const BoardInfo& board)
{
    // The name becomes part of a file path below, so it is checked before any path is built. The
    // true returned here makes after_board_load skip the assignment.
    if (!kyv::paths::IsSafeName(board.Name))
    {
        log_printf("read_auto_assign_setting: board <%s> is not a file name, setting kept true",
                   board.Name.c_str());
        return true;
    }
    const std::string path = MakeRootedPath("cad\\") + board.Name + ".pro.xml";
    const ConfigSectionPtr config = XMLConfig::Load(path);
    // A missing or invalid settings file also counts as true, and the record below is then left as
    // it was.
    if (!config || !config->IsValid())
        return true;
    const bool setting = config->GetBoolValue("AutoAssignToPartNumAlg", true);
    // The record holds the inverse of the setting: a board "demo" with the setting false is
    // written as "demo" and 1 on separate lines.
    const std::string record = legacy_text::Format("%s\n%i\n", board.Name.c_str(), setting ? 0 : 1);
    std::error_code error;
    const std::string target = MakeRootedPath("getBNPN.txt");
    // A failed write is logged but doesn't change the result.
    if (!kyv::files::WriteFileAtomic(kyv::paths::ToNative(target), record, error))
        log_printf("read_auto_assign_setting: cannot write %s: %s", target.c_str(),
                   error.message().c_str());
    return setting;
}

bool ensure_shape_paste_type(ComponentTypeLibrary& library, std::string& shape)
{
    // Changes the caller's string too, which then goes on in upper case. Shape "0402c" becomes
    // "0402C", with type "pa_9999_0402c" and part number "PN9999_0402C".
    shape = legacy_text::Upper(shape);
    const std::string type = "pa_9999_" + legacy_text::Lower(shape);
    if (library.find_dev_type(type) < 0)
        library.add_automatic_paste_type(type, "PN9999_" + shape, shape);
    return true;
}

bool set_matching_location_types(BoardInfo& board, const std::string& partNumber,
                                 const std::string& shape, const std::string& type)
{
    // Only the wanted names are raised to upper case; the stored ones are compared as they are, so
    // they match only if held in upper case.
    const std::string wantedShape = legacy_text::Upper(shape);
    const std::string wantedPart = legacy_text::Upper(partNumber);
    for (Location& location : board.Locations)
    {
        if (location.ParentShape != nullptr && location.ParentPartNumber != nullptr &&
            location.ParentShape->GetName() == wantedShape &&
            location.ParentPartNumber->GetName() == wantedPart)
            location.DeviceType = type;
    }
    return true;
}

bool auto_bridge_assigned_type(PartNumberAssigner& assigner, const std::string& type,
                               const std::string& partNumber)
{
    ComponentTypeLibrary& library = assigner.Library();
    // This is the part's type without a shape: "P123" gives "pa_123". If it is missing, the
    // function stops with the current type as it was.
    const std::string pasteType = "pa_" + LowerWithoutFirst(partNumber);
    if (!library.select_dev_type(pasteType, assigner.currentLocationName))
        return false;
    ComponentTypeLibrary::CamData camera{};
    library.get_cur_dev_camdata(camera);
    const bool partBridges = camera[1] != 0;
    if (!library.select_dev_type(type, assigner.currentLocationName))
        return false;
    // Cleared again because a read with no current type leaves the array untouched, and the part's
    // value would then pass for the assigned type's.
    camera = {};
    library.get_cur_dev_camdata(camera);
    // The source is asked only when the part's type has a nonzero second value and the assigned
    // type has zero there. It gets a copy of the first location with the current name.
    if (partBridges && camera[1] == 0 && assigner.source != nullptr)
    {
        for (const Location& location : assigner.Board().Locations)
        {
            if (location.name == assigner.currentLocationName)
            {
                assigner.source->IsAutoBridgeLocation(Location(location));
                break;
            }
        }
    }
    return true;
}

bool assign_location_type(PartNumberAssigner& assigner, const std::string& shape,
                          const std::string& partNumber)
{
    ComponentTypeLibrary& library = assigner.Library();
    const std::string key = partNumber + "_" + shape;
    std::string type = library.type_of_part_number(key);
    // Both answers mean the table has no type for the pair. For part "P123" and shape "0402" the
    // key is "P123_0402" and the type made up here "pa_123_0402".
    if (type.empty() || type == kNoType)
    {
        type = "pa_" + LowerWithoutFirst(partNumber) + "_" + legacy_text::Lower(shape);
        if (library.find_dev_type(type) < 0)
            library.add_automatic_paste_type(type, key, shape);
    }
    set_matching_location_types(assigner.Board(), partNumber, shape, type);
    if (assigner.autoBridge)
        auto_bridge_assigned_type(assigner, type, partNumber);
    return true;
}

bool assign_part_number_types(PartNumberAssigner& assigner)
{
    for (const Location& location : assigner.Board().Locations)
    {
        if (location.ParentShape == nullptr || location.ParentPartNumber == nullptr)
        {
            log_printf("assign_part_number_types: location %s has no %s, skipped",
                       location.name.c_str(),
                       location.ParentShape == nullptr ? "shape" : "part number");
            continue;
        }
        // A copy, because the next call changes it in place and the shape's own name must stay.
        std::string shape = location.ParentShape->GetName();
        ensure_shape_paste_type(assigner.Library(), shape);
        assigner.currentLocationName = location.name;
        assign_location_type(assigner, shape, location.ParentPartNumber->GetName());
    }
    // The flag is up just for the save, which runs once for the whole board, even if no type was
    // added.
    types_changed_flag() = 1;
    assigner.Library().close_component_database(2, 2, 1);
    types_changed_flag() = 0;
    return true;
}

bool after_board_load(PartNumberAssigner& assigner, BoardInfoSource& source, AssignmentUnit& unit)
{
    // Existence is tested first, so IsInitialised isn't asked of a unit that doesn't exist.
    const bool initialised = unit.Exists() && unit.IsInitialised();
    if (!initialised)
        return true;
    if (!read_auto_assign_setting(assigner.Board()))
    {
        // Both fields are read during the assignment, so they are set before it starts.
        assigner.source = &source;
        assigner.autoBridge = source.IsAutoBridgeActive();
        assign_part_number_types(assigner);
    }
    // Runs for an initialised unit whether or not types were assigned.
    unit.ResetImageCoordinates();
    return true;
}
