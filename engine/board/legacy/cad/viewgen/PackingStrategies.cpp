/*
 * Holds the ways of covering the boxes with camera views, and StrategySet hands them out in sets.
 * The counting and scanning strategies sort the boxes into a grid of view-sized cells, pick a cell
 * and let ViewPlacer take boxes out of the grid until it is empty. StripTiler does its own placing
 * on a grid with one column, working upward strip by strip. The last kind gives each box a view of
 * its own and needs no grid. A grid that cannot be built gives an empty packing.
 */
#include "engine/board/legacy/cad/viewgen/PackingStrategies.h"

#include <algorithm>
#include <set>

namespace kyv::viewgen
{
namespace
{

// Per-cell box counts and neighbourhood counts, with the non-empty cells
// ordered by neighbourhood count so that the smallest or largest is found
// without scanning the grid. Ties go to the highest cell index.
class CellCounts
{
public:
    CellCounts(const CellGrid& grid, bool smallest) : grid_(grid), smallest_(smallest)
    {
        own_.assign(grid.cells.size(), 0);
        around_.assign(grid.cells.size(), 0);
        for (std::size_t c = 0; c < grid.cells.size(); ++c)
            own_[c] = static_cast<int>(grid.cells[c].size());
        for (std::size_t c = 0; c < grid.cells.size(); ++c)
            Refresh(static_cast<int>(c));
    }
    // Recomputes the entries of the 3 x 3 block around a cell.
    void RefreshAround(int cell)
    {
        const std::vector<int> block = grid_.Neighbourhood(cell);
        // Every own_ in the block is read before the first sum, because each sum adds up
        // neighbours as well; one loop would mix old and new counts.
        for (int c : block)
            own_[static_cast<std::size_t>(c)] =
                static_cast<int>(grid_.cells[static_cast<std::size_t>(c)].size());
        for (int c : block)
            Refresh(c);
    }
    // The cell to place on next; -1 when no cell holds boxes.
    int Pick() const
    {
        if (order_.empty())
            return -1;
        // When cells 3 and 7 both have a count of 5, the smallest-first set holds (5,-7) before
        // (5,-3) and the largest-first set ends with (5,7), so both give cell 7.
        const auto& key = smallest_ ? *order_.begin() : *order_.rbegin();
        return smallest_ ? -key.second : key.second;
    }

private:
    std::pair<int, int> Key(int cell) const
    {
        return {around_[static_cast<std::size_t>(cell)], smallest_ ? -cell : cell};
    }
    void Refresh(int cell)
    {
        // The key is built from the old sum, so it has to be erased before around_ changes, or the
        // old entry would stay in the set.
        order_.erase(Key(cell));
        int sum = 0;
        for (int c : grid_.Neighbourhood(cell))
            sum += own_[static_cast<std::size_t>(c)];
        around_[static_cast<std::size_t>(cell)] = sum;
        if (own_[static_cast<std::size_t>(cell)] > 0)
            order_.insert(Key(cell));
    }

    const CellGrid& grid_;
    bool smallest_;
    std::vector<int> own_;
    std::vector<int> around_;
    std::set<std::pair<int, int>> order_;
};

Packing Counting(const std::vector<Box>& boxes, CameraView view, const BoardData& board,
                 GeneratorMessages& log, bool smallest)
{
    CellGrid grid;
    if (!grid.Build(boxes, view.XV, view.YV, view, board, log))
        return {};
    ViewPlacer placer(boxes, grid, view, true);
    CellCounts counts(grid, smallest);
    // counts reads the same grid that placer empties, so it is refreshed after each placing. The
    // loop ends when no cell is left to pick, which relies on PlaceOn taking boxes off the grid.
    for (int cell = counts.Pick(); cell >= 0; cell = counts.Pick())
    {
        placer.PlaceOn(cell);
        counts.RefreshAround(cell);
    }
    return placer.Take();
}

Packing Scanner(const std::vector<Box>& boxes, CameraView view, const BoardData& board,
                GeneratorMessages& log, bool merge, bool reverse)
{
    CellGrid grid;
    if (!grid.Build(boxes, view.XV, view.YV, view, board, log))
        return {};
    ViewPlacer placer(boxes, grid, view, merge);
    for (int i = 0; i < grid.nx; ++i)
        for (int j = 0; j < grid.ny; ++j)
        {
            // Cells are taken column by column; reverse turns both axes, so a 3 by 2 grid starts
            // at column 2, row 1 instead of 0, 0.
            const int cell =
                grid.Index(reverse ? grid.nx - 1 - i : i, reverse ? grid.ny - 1 - j : j);
            while (!grid.cells[static_cast<std::size_t>(cell)].empty())
                placer.PlaceOn(cell);
        }
    return placer.Take();
}

// Strips of height YV across the board, each packed from the left with views
// whose bottom edge lies just below the strip pair's boxes.
class StripTiler
{
public:
    StripTiler(const std::vector<Box>& boxes, CellGrid& grid, CameraView view,
               const BoardData& board, GeneratorMessages& log)
        : boxes_(boxes), grid_(grid), view_(view), board_(board), log_(log)
    {
    }

    // Runs once, as the packing is moved out. Boxes move only up, so a strip that has been emptied
    // stays empty, and each PlaceOne call removes a box or lifts one, which ends the inner loop.
    Packing Run()
    {
        for (int strip = 0; strip < grid_.ny; ++strip)
            while (!Strip(strip).empty())
                PlaceOne(strip);
        return std::move(packing_);
    }

private:
    // A strip number serves as a cell index, which holds only for a grid with one column.
    std::vector<int>& Strip(int strip) { return grid_.cells[static_cast<std::size_t>(strip)]; }

    bool Inside(const Box& b, std::int64_t left, std::int64_t bottom) const
    {
        return left <= b.x0 && b.x1 <= left + view_.XV && bottom <= b.y0 &&
               b.y1 <= bottom + view_.YV;
    }

    std::vector<int> Take(int strip, std::int64_t left, std::int64_t bottom)
    {
        std::vector<int> taken;
        for (int s = strip; s <= std::min(strip + 1, grid_.ny - 1); ++s)
        {
            std::vector<int>& list = Strip(s);
            auto kept = list.begin();
            for (int b : list)
                if (Inside(boxes_[static_cast<std::size_t>(b)], left, bottom))
                    taken.push_back(b);
                else
                    *kept++ = b;
            list.erase(kept, list.end());
        }
        return taken;
    }

    void Append(std::vector<int> members)
    {
        View v;
        // Needs at least one member. The view is centred on the members' joined box, not on the
        // window that found them: members from 30 to 90 give 60.
        std::int64_t x0 = boxes_[static_cast<std::size_t>(members.front())].x0, x1 = x0;
        std::int64_t y0 = boxes_[static_cast<std::size_t>(members.front())].y0, y1 = y0;
        for (int m : members)
        {
            const Box& b = boxes_[static_cast<std::size_t>(m)];
            x0 = std::min(x0, b.x0);
            y0 = std::min(y0, b.y0);
            x1 = std::max(x1, b.x1);
            y1 = std::max(y1, b.y1);
        }
        v.x = (x0 + x1) / 2;
        v.y = (y0 + y1) / 2;
        v.members = std::move(members);
        packing_.views.push_back(std::move(v));
        ++packing_.score;
    }

    void PlaceOne(int strip)
    {
        std::vector<int>& here = Strip(strip);
        std::int64_t left = boxes_[static_cast<std::size_t>(here.front())].x0;
        int leftmost = here.front();
        std::int64_t bottom = left;
        bool first = true;
        // bottom is the lowest edge in both strips, but left comes from this strip alone, so a box
        // further left in the strip above does not steer the view.
        for (int s = strip; s <= std::min(strip + 1, grid_.ny - 1); ++s)
            for (int b : Strip(s))
            {
                const Box& box = boxes_[static_cast<std::size_t>(b)];
                bottom = first ? box.y0 : std::min(bottom, box.y0);
                first = false;
                if (s == strip && box.x0 < left)
                {
                    left = box.x0;
                    leftmost = b;
                }
            }
        // One unit of room on the left and bottom: the leftmost box has to be at least one unit
        // narrower than XV to fit.
        left -= 1;
        bottom -= 1;
        std::vector<int> members = Take(strip, left, bottom);
        if (!members.empty())
        {
            std::int64_t membersLeft = boxes_[static_cast<std::size_t>(members.front())].x0;
            for (int m : members)
                membersLeft = std::min(membersLeft, boxes_[static_cast<std::size_t>(m)].x0);
            // The window now starts at the members' own left edge. With XV 100 and left 9 it
            // reached to 109; if the members start at 30 it reaches to 130 and may take more
            // boxes, while the first ones still fit.
            std::vector<int> more = Take(strip, membersLeft, bottom);
            members.insert(members.end(), more.begin(), more.end());
            Append(std::move(members));
            return;
        }
        const Box& lone = boxes_[static_cast<std::size_t>(leftmost)];
        if (lone.x1 - lone.x0 > view_.XV)
        {
            log_.Greedy("Dropped %s: wider than the view in its row\n",
                        board_.devices[static_cast<std::size_t>(lone.device)].designator.c_str());
            here.erase(std::find(here.begin(), here.end(), leftmost));
            return;
        }
        // The view holds nothing: the strip's boxes under it move up a strip;
        // the top strip places its leftmost box in a view of its own.
        if (strip + 1 < grid_.ny)
        {
            auto kept = here.begin();
            for (int b : here)
            {
                const Box& box = boxes_[static_cast<std::size_t>(b)];
                if (box.x0 >= left && box.x1 < left + view_.XV)
                    Strip(strip + 1).push_back(b);
                else
                    *kept++ = b;
            }
            // Nothing moved when kept is at the end; the leftmost box is then placed alone, so
            // that the call still makes progress.
            if (kept != here.end())
            {
                here.erase(kept, here.end());
                return;
            }
        }
        here.erase(std::find(here.begin(), here.end(), leftmost));
        Append({leftmost});
    }

    const std::vector<Box>& boxes_;
    CellGrid& grid_;
    CameraView view_;
    const BoardData& board_;
    GeneratorMessages& log_;
    Packing packing_;
};

Packing TileColumns(const std::vector<Box>& boxes, CameraView view, const BoardData& board,
                    GeneratorMessages& log)
{
    std::int64_t x0 = 0, x1 = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
    {
        x0 = i == 0 ? boxes[i].x0 : std::min(x0, boxes[i].x0);
        x1 = i == 0 ? boxes[i].x1 : std::max(x1, boxes[i].x1);
    }
    CellGrid grid;
    // One column as wide as the board: each cell is a strip.
    if (!grid.Build(boxes, x1 - x0 + 1, view.YV, view, board, log))
        return {};
    return StripTiler(boxes, grid, view, board, log).Run();
}

Packing OnePerComponent(const std::vector<Box>& boxes, CameraView, const BoardData& board,
                        GeneratorMessages&)
{
    Packing packing;
    for (std::size_t i = 0; i < boxes.size(); ++i)
    {
        const Device& d = board.devices[static_cast<std::size_t>(boxes[i].device)];
        View v;
        v.x = d.x;
        v.y = d.y;
        v.members.push_back(static_cast<int>(i));
        packing.views.push_back(std::move(v));
        ++packing.score;
    }
    return packing;
}

} // namespace

const std::vector<Strategy>& StrategySet(int set)
{
    using namespace std::placeholders;
    // Built on the first call and kept for good, so the references handed out stay valid. In the
    // Scanner entries the last two flags are merge and reverse; in the Counting ones the flag is
    // smallest.
    static const std::vector<Strategy> greedy{
        {"Sparse areas first", std::bind(Counting, _1, _2, _3, _4, true)},
        {"Pure greedy", std::bind(Counting, _1, _2, _3, _4, false)},
        {"Dumb greedy scanner", std::bind(Scanner, _1, _2, _3, _4, false, false)},
        {"Smart greedy scanner", std::bind(Scanner, _1, _2, _3, _4, true, false)},
        {"Dumb reverse greedy scanner", std::bind(Scanner, _1, _2, _3, _4, false, true)},
        {"Smart reverse greedy scanner", std::bind(Scanner, _1, _2, _3, _4, true, true)},
    };
    static const std::vector<Strategy> tiles{{"Tile columns with move", TileColumns}};
    static const std::vector<Strategy> single{{"One view per component", OnePerComponent}};
    if (set == 1)
        return tiles;
    if (set == 2)
        return single;
    // A set number other than 1 or 2 also ends here.
    return greedy;
}

} // namespace kyv::viewgen
