#include "engine/results/legacy/locations/OlderCodeDescription.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/ResultsLog.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/links/ResultsUnitLink.h"

#include <optional>
#include <utility>
#include <vector>

using namespace kyv::results;

namespace
{

std::string WithoutExtension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t separator = name.find_last_of("\\/");
    return dot != std::string::npos && (separator == std::string::npos || dot > separator)
               ? name.substr(0, dot)
               : name;
}

// The exact name first: a row "r1" belongs to "r1", not to an "r10" listed
// before it; a piece of a split component is found by the name it holds.
const Location* RowLocation(const BoardInfo& board, const std::string& rowName)
{
    const Location* holding = nullptr;
    for (const Location& location : board.Locations)
    {
        if (location.name == rowName)
            return &location;
        if (holding == nullptr && location.name.find(rowName) != std::string::npos)
            holding = &location;
    }
    return holding;
}

} // namespace

void load_board_description_for_older_code(const std::string& name)
{
    const std::string path = MakeRootedPath("cad\\" + WithoutExtension(name));
    std::shared_ptr<const BoardInfo> board = results_unit_link().LoadBoardDescription(path);
    if (board == nullptr)
    {
        kResultsLog.Line("load_board_description_for_older_code",
                         "%s did not load: the older code keeps its board description",
                         path.c_str());
        return;
    }
    older_results_module().With([&](ResultsModuleState& s)
                                { s.olderDescription.published = std::move(board); });
}

std::shared_ptr<const BoardInfo> older_code_board_description()
{
    return older_results_module().With([](ResultsModuleState& s)
                                       { return s.olderDescription.published; });
}

void link_results_to_locations()
{
    ResultsStore* store = TheResultsStore();
    if (store == nullptr)
        return;
    // The records point into the description they are linked to: the module
    // keeps it until the next link, so a description published meanwhile
    // leaves them valid; the one they pointed into before goes only once
    // they are linked again.
    std::shared_ptr<const BoardInfo> previous;
    const std::shared_ptr<const BoardInfo> board = older_results_module().With(
        [&](ResultsModuleState& s)
        {
            previous = std::exchange(s.olderDescription.linked, s.olderDescription.published);
            return s.olderDescription.linked;
        });
    std::vector<std::optional<std::string>> rowNames;
    for (const ResultRecord& r : CommittedRecords())
    {
        const char* name = get_row_name(IntOf(r, OlderColumn::Row));
        rowNames.push_back(name != nullptr ? std::optional<std::string>(name) : std::nullopt);
    }
    store->Edit(
        [&](ResultsStore::StoreEdit& edit)
        {
            const int count = std::min<int>(edit.Committed(), static_cast<int>(rowNames.size()));
            for (int i = 0; i < count; ++i)
            {
                const auto& rowName = rowNames[static_cast<std::size_t>(i)];
                edit.Record(i).location = board != nullptr && rowName && !rowName->empty()
                                              ? RowLocation(*board, *rowName)
                                              : nullptr;
            }
        });
}
