/*
 * Links part numbers to component types, groups the board's components of unknown type, and runs
 * the type selection list. selecttn builds the list with its mark letters and gives sels
 * type_list_key as the key handler; the handler's negative codes tell whether the list is to be
 * built again. Keys that add a part number go through add_part_number, which also records that the
 * types changed. list_unknown_part_numbers fills a shared result that next_unknown_part walks with
 * a cursor kept between calls.
 */
#include "engine/board/legacy/cad/PartNumberTools.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/BoardPartNames.h"
#include "engine/board/legacy/cad/DatabaseMap.h"
#include "engine/board/legacy/cad/OddParts.h"
#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/ViewFile.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/image/legacy/OlderConsoleTools.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace kyv::cad
{
namespace
{

constexpr const char* kUnknownType = "n0000";
// The codes are negative so that selecttn cannot take them for an index into the list.
constexpr int kSelsAddPartNumber = -3;
constexpr int kSelsRebuild = -4;

// Shared by the two unknown-part functions. A new listing replaces the groups and the total but
// leaves the cursor alone.
UnknownParts unknownParts;
// Remembers the last type chosen, or the last non-empty default given, for the next time the list
// is opened.
std::string selectionDefault = "r0805";

// A row field may be filled to its end without a terminator, so the length is bounded by the
// field's size.
std::string RowText(const char* field, std::size_t room)
{
    return std::string(field, ::strnlen(field, room));
}

// Adds a text of the current component's row (its part number or shape) to
// the type.
void AddCurrentRowText(const std::string& type, char (RowRecord::*field)[128])
{
    // Nothing is added when the run has no current component or its name is not among the rows.
    const std::optional<std::string> name = inspection_run_link().CurrentComponentName();
    const int row = name.has_value() ? find_row_by_name(name->c_str()) : -1;
    if (row >= 0)
        add_part_number(type, RowText(row_table[row].*field, 128), 0);
}

} // namespace

const UnknownParts& unknown_parts()
{
    return unknownParts;
}

// Handles one key for the highlighted type. While the database editor is open the keys do nothing
// and the list stays. A null type is read as an empty text.
int type_list_key(int key, const char* typeArg)
{
    if (in_database_editor())
        return 1;
    const std::string type = typeArg != nullptr ? typeArg : "";
    InspectionRunLink& run = inspection_run_link();
    switch (key)
    {
    case 1001:
        run.TestNewPartType(type, 1, 0);
        legacy_output::Console(
            " Name    Feeder     Part Number Presence   X     X     Y    Skew\n");
        return 1;
    case 1002:
        AddCurrentRowText(type, &RowRecord::part_number);
        return kSelsAddPartNumber;
    case 1003:
    {
        const std::string newName =
            older_console().PromptLine("  Enter Name of new Device Type > ");
        // An empty answer or a failed creation keeps the list as it is; a new type needs the
        // rebuild to appear in it.
        if (newName.empty() || create_type_from_similar(type.c_str(), newName.c_str()) < 0)
            return 1;
        types_changed_flag() = 1;
        return kSelsRebuild;
    }
    case 1004:
        if (delete_type(type.c_str()) < 0)
        {
            run.SleepSeconds(1);
            return 1;
        }
        types_changed_flag() = 1;
        legacy_output::Log("just_deleted [%s]", type.c_str());
        return kSelsRebuild;
    case 1005:
        // No answer from the run counts as not found, the same as a negative one.
        if (run.GotoDeviceOrType(type, 1, 1).value_or(-1) < 0)
        {
            legacy_output::Console("\n\t  Device Type NOT present on board !\n");
            run.SleepSeconds(1);
        }
        return 1;
    case 1006:
    {
        const std::string newName = older_console().PromptLine("  Enter New Type Name > ");
        std::string renamed;
        if (newName.empty() || rename_type(type.c_str(), newName.c_str(), &renamed) < 0)
            return 1;
        // The placement rows and the remembered name take the text that rename_type hands back,
        // not the one typed in.
        replace_plx_type(type, renamed);
        remember_renamed_type(renamed);
        types_changed_flag() = 1;
        return kSelsAddPartNumber;
    }
    case 1007:
        AddCurrentRowText(type, &RowRecord::shape);
        return kSelsAddPartNumber;
    case 1009:
        export_type(type.c_str(), 1);
        return 1;
    case 1010:
        add_part_number(type, current_board_part_name(), 0);
        return kSelsAddPartNumber;
    default:
        return 1;
    }
}

} // namespace kyv::cad

// Gives 1 when the part number was linked and -1 when the link was refused. The ask argument is
// passed on inverted: a nonzero ask gives link_part_number a 0 as its last argument.
int add_part_number(const std::string& type, const std::string& partNumber, int ask)
{
    legacy_output::Console("\n  ADDING Part Number (%s) to Database ", partNumber.c_str());
    // The counter is compared before and after the link, so the library is dumped only when the
    // link changed it. The types flag is set in either case.
    const int changesBefore = library_changed;
    if (link_part_number(partNumber.c_str(), type.c_str(), ask != 0 ? 0 : 1) < 0)
    {
        legacy_output::Console("\n  WARNING: PART NUMBER <%s> NOT ADDED !", partNumber.c_str());
        return -1;
    }
    if (library_changed != changesBefore)
        dump_raw_data(1);
    types_changed_flag() = 1;
    inspection_run_link().SleepSeconds(1);
    return 1;
}

// An empty type and "n0000" both count as having no class. The missing flag is set but never
// cleared here, so the caller must start it at 0; a null pointer is accepted.
std::string part_number_class(const std::string& partNumber, int* missing)
{
    const std::string type = type_of_part_number(partNumber.c_str());
    if (!type.empty() && type != kyv::cad::kUnknownType)
        return type;
    if (missing != nullptr)
        *missing = 1;
    return ".";
}

// Collects the rows of type "n0000" into one group for each part number, keeping the name of the
// first row met, and gives the number of rows collected.
int list_unknown_part_numbers()
{
    kyv::cad::UnknownParts& u = kyv::cad::unknownParts;
    u.groups.clear();
    u.total = 0;
    int examined = 0;
    for (int row = 0; row < c_row && row_table != nullptr; ++row)
    {
        ++examined;
        const RowRecord& r = row_table[row];
        if (kyv::cad::RowText(r.type, sizeof r.type) != kyv::cad::kUnknownType)
            continue;
        const std::string partNumber = kyv::cad::RowText(r.part_number, sizeof r.part_number);
        auto group = std::find_if(u.groups.begin(), u.groups.end(),
                                  [&](const auto& g) { return g.partNumber == partNumber; });
        if (group == u.groups.end())
        {
            // The class is looked up once, when the group is made; later rows of the same part
            // number just raise its count.
            int missing = 0;
            u.groups.push_back({partNumber, kyv::cad::RowText(r.name, sizeof r.name),
                                part_number_class(partNumber, &missing), 0});
            group = u.groups.end() - 1;
        }
        ++group->rows;
        ++u.total;
        // The scan stops as soon as the 129th group is made. That group then holds one row, and
        // the total covers only the rows seen so far.
        if (static_cast<int>(u.groups.size()) > kyv::cad::kUnknownPartGroups - 1)
            break;
    }
    // Kept at 1 or more, even for a board without rows.
    u.rowsExamined = examined > 0 ? examined : 1;
    return u.total;
}

// The groups are listed afresh at each call, so the cursor is checked against the new size and
// wraps to 0. With three groups it goes 1, 2, 0. The result is -1 when there is no unknown part.
int next_unknown_part()
{
    kyv::cad::UnknownParts& u = kyv::cad::unknownParts;
    const int cursor = u.cursor;
    list_unknown_part_numbers();
    if (u.groups.empty())
        return -1;
    u.cursor = cursor + 1 < static_cast<int>(u.groups.size()) ? cursor + 1 : 0;
    inspection_run_link().GotoDevice(u.groups[static_cast<size_t>(u.cursor)].firstRow, 1);
    return 0;
}

int inspect_component_mode3(const std::string& component)
{
    InspectionRunLink& run = inspection_run_link();
    const std::optional<int> before = run.SetInspectionMode(3);
    const int result = run.InspectComponentNow(component).value_or(-1);
    // The earlier mode is put back only if the run reported one.
    if (before.has_value())
        run.SetInspectionMode(*before);
    return result;
}

// A type that has alternatives and is also an odd part gets 'A', as that test comes first. The
// odd-part lookup must be lookup-only; otherwise an unknown name would give a free slot's index
// and be marked 'O'.
char type_mark_letter(const std::string& type)
{
    if (inspection_run_link().FindPrimaryAlternative(type).value_or(-1) >= 0)
        return 'A';
    if (find_odd_part(type, 1) >= 0)
        return 'O';
    return ' ';
}

int selecttn(const std::string& defaultType, std::string& type, int /*options*/)
{
    legacy_output::Log("selecttn: defaul= %s", defaultType.c_str());
    if (!defaultType.empty())
        kyv::cad::selectionDefault = defaultType;
    for (;;)
    {
        std::vector<std::string> names;
        show_type_list(&names);
        if (names.empty())
        {
            type = "No_Files";
            return -1;
        }
        std::vector<std::string> marked;
        for (const std::string& name : names)
            marked.push_back(name + " " + type_mark_letter(name));
        // The pointers lead into the strings of marked, so that vector must stay unchanged until
        // sels returns. The closing null pointer is not part of the count passed along.
        std::vector<char*> pointers;
        for (std::string& entry : marked)
            pointers.push_back(entry.data());
        pointers.push_back(nullptr);
        char chosen[32] = {};
        legacy_text::Copy(chosen, kyv::cad::selectionDefault);
        const int picked = sels(0, 2, pointers.data(), static_cast<int>(names.size()), 24, 20,
                                chosen, &kyv::cad::type_list_key, nullptr);
        // The handler has created or deleted a type, so the names are fetched again before the
        // list is shown.
        if (picked == kyv::cad::kSelsRebuild)
            continue;
        if (picked < 0 || picked >= static_cast<int>(names.size()))
            return -1;
        // The index is applied to the plain names, which keeps the mark letter out of the result.
        type = names[static_cast<size_t>(picked)];
        kyv::cad::selectionDefault = type;
        return 0;
    }
}
