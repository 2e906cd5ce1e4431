#include "engine/results/legacy/locations/OlderCodeDescription.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/ResultsLog.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/links/ResultsUnitLink.h"

#include <deque>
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

// What a committed record's CAD row says of it.
struct RecordRow
{
    std::string name;
    std::string parent;
    int x = 0;
    int y = 0;
};

// What the module held before a link, released after it.
struct OlderCodeDescriptionHold
{
    std::shared_ptr<const BoardInfo> linked;
    std::shared_ptr<const std::deque<Location>> pieces;
};

// Of the locations named `name`, the one nearest (x, y).
const Location* NearestNamed(const BoardInfo& board, const std::string& name, int x, int y)
{
    const Location* nearest = nullptr;
    long long best = 0;
    for (const Location& location : board.Locations)
    {
        if (location.name != name)
            continue;
        const long long dx = static_cast<long long>(location.XPosition) - x;
        const long long dy = static_cast<long long>(location.YPosition) - y;
        const long long distance = dx * dx + dy * dy;
        if (nearest == nullptr || distance < best)
        {
            nearest = &location;
            best = distance;
        }
    }
    return nearest;
}

// The row's own name first: a row "r1" belongs to "r1", not to an "r10"
// listed before it; then the first location whose name holds the row's. A
// piece of a split component, which the description names by its component,
// gets a location of its own in `pieces`: the component's location at the
// piece's place, under the piece's name.
const Location* RowLocation(const BoardInfo& board, const RecordRow& row,
                            std::deque<Location>& pieces)
{
    if (row.name.empty())
        return nullptr;
    const Location* holding = nullptr;
    for (const Location& location : board.Locations)
    {
        if (location.name == row.name)
            return &location;
        if (holding == nullptr && location.name.find(row.name) != std::string::npos)
            holding = &location;
    }
    if (holding != nullptr || row.parent.empty() || row.parent == row.name)
        return holding;
    const Location* component = NearestNamed(board, row.parent, row.x, row.y);
    if (component == nullptr)
        return nullptr;
    Location& piece = pieces.emplace_back(*component);
    piece.name = row.name;
    return &piece;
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
    const std::shared_ptr<const BoardInfo> board = older_code_board_description();
    std::vector<RecordRow> rows;
    for (const ResultRecord& r : CommittedRecords())
    {
        const char* name = get_row_name(IntOf(r, OlderColumn::Row));
        rows.push_back({name != nullptr ? name : "", TextOf(r, 0), IntOf(r, OlderColumn::X),
                        IntOf(r, OlderColumn::Y)});
    }
    auto pieces = std::make_shared<std::deque<Location>>();
    std::vector<const Location*> found;
    for (const RecordRow& row : rows)
        found.push_back(board != nullptr ? RowLocation(*board, row, *pieces) : nullptr);
    // The records point into the description and the pieces they are linked
    // to: the module keeps them until the next link, so a description
    // published meanwhile leaves them valid; the ones they pointed into
    // before go only once they are linked again.
    OlderCodeDescriptionHold previous;
    older_results_module().With(
        [&](ResultsModuleState& s)
        {
            previous = {std::move(s.olderDescription.linked), std::move(s.olderDescription.pieces)};
            s.olderDescription.linked = board;
            s.olderDescription.pieces = pieces;
        });
    store->Edit(
        [&](ResultsStore::StoreEdit& edit)
        {
            const int count = std::min<int>(edit.Committed(), static_cast<int>(found.size()));
            for (int i = 0; i < count; ++i)
                edit.Record(i).location = found[static_cast<std::size_t>(i)];
        });
}
