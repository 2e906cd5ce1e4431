/*
 * Reads the loaded board into lists of location names for the database object, either from the
 * active inspection unit's description or from the older model's row table. LoadedBoardLocations
 * chooses the source, and LoadedBoardLocation searches the list it returns. The whole-table and
 * per-view readers both go through OlderModelRows, which does the range checks. The results are
 * copies, so a caller can keep them after the board changes. The remaining functions are stateless
 * filters over names and types.
 */
#include "engine/cominterfaces/database/board/BoardNames.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/inspection/unit/InspectionUnit.h"

#include <algorithm>
#include <memory>

namespace kyv::cominterfaces
{
namespace
{

constexpr const char* kPlaceholderType = "n0000";

BoardLocationNames RowNames(const RowRecord& row)
{
    return {std::string(legacy_text::View(row.name)),
            std::string(legacy_text::View(row.part_number)),
            std::string(legacy_text::View(row.shape)), std::string(legacy_text::View(row.type)),
            std::string()};
}

std::vector<BoardLocationNames> OlderModelRows(int first, int count)
{
    std::vector<BoardLocationNames> rows;
    if (row_table == nullptr || first < 0 || count <= 0)
        return rows;
    // The end is cut to both c_row and rows_limit, so a view that reaches past the loaded rows
    // yields only those that exist. With 10 rows, first 8 and count 5 give rows 8 and 9.
    const int end = std::min(first + count, std::min(c_row, rows_limit));
    for (int r = first; r < end; ++r)
        rows.push_back(RowNames(row_table[r]));
    return rows;
}

} // namespace

std::vector<BoardLocationNames> LoadedBoardLocations(const InspectionUnitAccess& units)
{
    if (inspection_unit_link().IsInspectionUnitActive())
    {
        std::vector<BoardLocationNames> locations;
        // Held shared: a board load that replaces the description meanwhile
        // leaves this one alive until the copy is made.
        InspectionUnit* unit = units.Unit();
        const std::shared_ptr<const BoardInfo> board =
            unit != nullptr ? unit->SharedBoardInfo() : nullptr;
        // An active unit without a board gives an empty list; the older model's rows are not used
        // in its place.
        if (board == nullptr)
            return locations;
        for (const Location& l : board->Locations)
        {
            // The placement file's part number; the part type name (device
            // type and shape) only for a location without one.
            const std::string partNumber =
                l.ParentPartNumber != nullptr ? l.ParentPartNumber->Name : l.PartTypeName;
            locations.push_back(
                {l.name, partNumber, l.ShapeName, l.DeviceType, l.MachineFeederHead});
        }
        return locations;
    }
    return OlderModelLocations();
}

std::optional<BoardLocationNames> LoadedBoardLocation(const InspectionUnitAccess& units,
                                                      const std::string& name)
{
    std::vector<BoardLocationNames> rows = LoadedBoardLocations(units);
    // The exact pass runs over the whole list before case is ignored. If the board holds "r1"
    // ahead of "R1", asking for "R1" still returns "R1".
    for (BoardLocationNames& row : rows)
        if (row.name == name)
            return std::move(row);
    // The older run keeps its names in lower case.
    for (BoardLocationNames& row : rows)
        if (NameMatches(row.name, name, kFlagWholeWord))
            return std::move(row);
    return std::nullopt;
}

std::vector<BoardLocationNames> OlderModelLocations()
{
    return OlderModelRows(0, c_row);
}

int ViewCount()
{
    return view_table != nullptr ? std::clamp(c_view, 0, kMaxViews) : 0;
}

std::vector<BoardLocationNames> ViewLocations(int view)
{
    // ViewCount is 0 while view_table is null, so this test also keeps the table from being
    // indexed without one.
    if (view < 0 || view >= ViewCount())
        return {};
    return OlderModelRows(view_table[view].first_row, view_table[view].row_count);
}

bool IsUntrainedType(const std::string& type)
{
    return type.empty() || type == kPlaceholderType;
}

bool PassesStatus(const std::string& type, int status)
{
    if (status == kStatusTrained)
        return !IsUntrainedType(type);
    if (status == kStatusUntrained)
        return IsUntrainedType(type);
    return true;
}

bool NameMatches(const std::string& candidate, const std::string& target, int flags)
{
    const bool caseSensitive = (flags & kFlagCaseSensitive) != 0;
    const std::string c = caseSensitive ? candidate : legacy_text::Upper(candidate);
    const std::string t = caseSensitive ? target : legacy_text::Upper(target);
    // Target "r1" against candidate "R12": flags 0 match because "R12" contains "R1", the
    // whole-word bit fails because the two differ, and the case-sensitive bit alone fails because
    // "R12" has no lower-case "r1".
    if ((flags & kFlagWholeWord) != 0)
        return c == t;
    return c.find(t) != std::string::npos;
}

void AppendOnce(std::vector<std::string>& list, const std::string& name)
{
    if (std::find(list.begin(), list.end(), name) == list.end())
        list.push_back(name);
}

} // namespace kyv::cominterfaces
