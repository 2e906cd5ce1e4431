/*
 * Works out where an inserted deposit goes, without writing anything itself. An O-line board
 * yields one deposit relative to its panel; otherwise the "k:" prefix of the current panel's first
 * location decides whether the point is used as given or repeated per board. Copies are shifted by
 * the distance between that location on the lowest board and on the following one, and a single
 * copy outside the first panel empties the plan. The field check at the end tells whether a text
 * can stand in a placement line.
 */
#include "engine/cominterfaces/cad/DepositCopies.h"

#include "engine/board/BoardInfo.h"
#include "engine/frame/utilities/CheckedMath.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>

namespace kyv::cominterfaces
{
namespace
{

struct BoardName
{
    int board = 0;
    std::string proper;
};

// "k:name" split; none without a board number and a colon.
std::optional<BoardName> SplitBoardPrefix(const std::string& name)
{
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    BoardName split;
    const auto [end, error] = std::from_chars(name.data(), name.data() + colon, split.board);
    // The number must reach exactly to the colon: "12:R5" gives 12 and "R5", while "R5", ":R5",
    // "1a:R5" and "-1:R5" give none. A number too large for an int is refused through the error
    // code.
    if (error != std::errc() || end != name.data() + colon || split.board < 0)
        return std::nullopt;
    split.proper = name.substr(colon + 1);
    return split;
}

const Location* FindLocation(const BoardInfo& board, const std::string& name)
{
    for (const Location& location : board.Locations)
        if (location.name == name)
            return &location;
    return nullptr;
}

// A name that matches no panel falls back to the first panel; the result is null only for a board
// without panels.
const Panel* FindPanel(const BoardInfo& board, const std::string& name)
{
    for (const Panel& panel : board.Panels)
        if (panel.Name == name)
            return &panel;
    return board.Panels.empty() ? nullptr : &board.Panels.front();
}

std::string Prefixed(int board, const std::string& name)
{
    return std::to_string(board) + ":" + name;
}

// The rectangle of the first panel's locations.
bool InsideFirstPanel(const BoardInfo& board, int x, int y)
{
    if (board.Panels.empty())
        return true;
    const Panel& first = board.Panels.front();
    bool any = false;
    int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;
    for (const Location& location : board.Locations)
    {
        // Panels are compared by address, so the locations must point into this same board's
        // Panels.
        if (location.GetContainingPanel() != &first)
            continue;
        any = true;
        x1 = std::min(x1, location.XPosition);
        y1 = std::min(y1, location.YPosition);
        x2 = std::max(x2, location.XPosition);
        y2 = std::max(y2, location.YPosition);
    }
    // Points on the edge count as inside. With no panel, or no location on the first one, there is
    // nothing to measure against and the point is accepted.
    return !any || (x >= x1 && x <= x2 && y >= y1 && y <= y2);
}

} // namespace

DepositPlan PlanDeposits(const BoardInfo& board, const std::string& refDes, int x, int y,
                         bool allPanels)
{
    DepositPlan plan;
    const Panel* panel = FindPanel(board, board.CurrentPanelName);
    if (board.PanelsFromOffsetLines)
    {
        // The panel's offset is taken off: x 52000 on a panel at 50000 is stored as 2000.
        // allPanels has no effect here. The subtraction runs in long long and is clamped, so it
        // cannot overflow an int.
        const int offsetX = panel != nullptr ? panel->OffsetX : 0;
        const int offsetY = panel != nullptr ? panel->OffsetY : 0;
        plan.deposits.push_back({refDes, checked::ClampToInt(static_cast<long long>(x) - offsetX),
                                 checked::ClampToInt(static_cast<long long>(y) - offsetY)});
        return plan;
    }
    std::optional<BoardName> first;
    if (panel != nullptr && !panel->Elements.empty() && panel->Elements.front() != nullptr)
        first = SplitBoardPrefix(panel->Elements.front()->name);
    if (!first)
    {
        plan.deposits.push_back({refDes, x, y});
        return plan;
    }
    // The lowest board, from 0, that holds the location's name proper.
    int lowest = -1;
    for (const Location& location : board.Locations)
        if (const std::optional<BoardName> split = SplitBoardPrefix(location.name);
            split && split->proper == first->proper && (lowest < 0 || split->board < lowest))
            lowest = split->board;
    // Reached when no entry of Locations carries the name; the panel's own first element then
    // supplies the number.
    if (lowest < 0)
        lowest = first->board;
    plan.deposits.push_back({Prefixed(lowest, refDes), x, y});
    if (!allPanels)
        return plan;
    const Location* base = FindLocation(board, Prefixed(lowest, first->proper));
    if (base == nullptr)
        return plan;
    // Boards are followed upwards until the first gap: with 1, 2 and 4 present, only 1 and 2
    // receive the deposit.
    for (int next = lowest + 1; next < INT_MAX; ++next)
    {
        const Location* copy = FindLocation(board, Prefixed(next, first->proper));
        if (copy == nullptr)
            break;
        // With the base at 1000 and its copy at 31000, a deposit at 1500 is repeated at 31500.
        const int copyX =
            checked::ClampToInt(static_cast<long long>(x) + copy->XPosition - base->XPosition);
        const int copyY =
            checked::ClampToInt(static_cast<long long>(y) + copy->YPosition - base->YPosition);
        if (!InsideFirstPanel(board, copyX, copyY))
        {
            plan.deposits.clear();
            plan.outsideFirstPanel = true;
            return plan;
        }
        plan.deposits.push_back({Prefixed(next, refDes), copyX, copyY});
    }
    return plan;
}

bool IsPlacementField(const std::string& text)
{
    // The cast keeps bytes above 0x7f from comparing as negative where char is signed, so accented
    // or UTF-8 text is not taken for control characters.
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

} // namespace kyv::cominterfaces
