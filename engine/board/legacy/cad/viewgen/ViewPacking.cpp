/*
 * Turns devices into boxes and packs the boxes into camera views, one view at a time.
 * BuildComponentBoxes makes the boxes, CellGrid::Build sorts their indices into cells by centre,
 * and ViewPlacer::PlaceOn moves boxes out of those cells into a new view, so a bucketed box sits
 * either in a cell or in one view. The grid must be built before the placer is constructed, which
 * sizes its own table from it and then empties it, and both grid and boxes must outlive the
 * placer.
 */
#include "engine/board/legacy/cad/viewgen/ViewPacking.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kyv::viewgen
{
namespace
{

// More cells than this are not a board's grid but a scale or position fault.
constexpr std::int64_t kMostCells = 4'000'000;

bool QuarterTurned(int angle)
{
    return angle == 90 || angle == 270;
}

struct Extent
{
    std::int64_t x0 = std::numeric_limits<std::int64_t>::max();
    std::int64_t y0 = std::numeric_limits<std::int64_t>::max();
    std::int64_t x1 = std::numeric_limits<std::int64_t>::min();
    std::int64_t y1 = std::numeric_limits<std::int64_t>::min();
    void Add(const Box& b)
    {
        x0 = std::min(x0, b.x0);
        y0 = std::min(y0, b.y0);
        x1 = std::max(x1, b.x1);
        y1 = std::max(y1, b.y1);
    }
    bool Empty() const { return x0 > x1; }
};

Extent MembersExtent(const View& v, const std::vector<Box>& boxes)
{
    Extent e;
    for (int m : v.members)
        e.Add(boxes[static_cast<std::size_t>(m)]);
    return e;
}

} // namespace

// There can be fewer boxes than devices, as an odd type without a ruler is skipped; device links
// each box back to its entry. At angle 0 the height runs along x, so height 2000 and width 1200 at
// 90 give 1200 by 2000.
std::vector<Box> BuildComponentBoxes(const BoardData& board, const OddPartRulers& odd,
                                     GeneratorMessages& log)
{
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < board.devices.size(); ++i)
    {
        const Device& d = board.devices[i];
        std::int64_t ex = d.height, ey = d.width;
        if (QuarterTurned(d.angle))
            std::swap(ex, ey);
        if (odd.Listed(d.type))
        {
            const std::optional<OddPartRulers::Ruler> ruler = odd.Find(d.type);
            if (!ruler.has_value())
            {
                log.Greedy("Dropped %s: odd type %s has no ruler\n", d.designator.c_str(),
                           d.type.c_str());
                continue;
            }
            ex = ruler->b;
            ey = ruler->a;
            if (QuarterTurned(d.angle))
                std::swap(ex, ey);
            // The ruler's own angle turns it again, so with both angles at 90 the two swaps
            // cancel.
            if (QuarterTurned(ruler->oddAngle))
                std::swap(ex, ey);
        }
        Box b;
        // x1 is taken from x0 so that an odd size keeps its full length: centre 100 and size 5
        // give 98 to 103. A negative size comes out reversed and is swapped below, which keeps x0
        // <= x1 for the extents and the view test.
        b.x0 = d.x - ex / 2;
        b.x1 = b.x0 + ex;
        b.y0 = d.y - ey / 2;
        b.y1 = b.y0 + ey;
        if (b.x1 < b.x0)
            std::swap(b.x0, b.x1);
        if (b.y1 < b.y0)
            std::swap(b.y0, b.y1);
        b.device = static_cast<int>(i);
        boxes.push_back(b);
    }
    return boxes;
}

// Box edges may touch the view's border. Each half is rounded down, so an XV of 1001 accepts 500
// to either side of x.
bool BoxInView(const Box& box, std::int64_t x, std::int64_t y, CameraView view)
{
    return x - view.XV / 2 <= box.x0 && box.x1 <= x + view.XV / 2 && y - view.YV / 2 <= box.y0 &&
           box.y1 <= y + view.YV / 2;
}

bool CellGrid::Build(const std::vector<Box>& boxes, std::int64_t width, std::int64_t height,
                     CameraView view, const BoardData& board, GeneratorMessages& log)
{
    Extent all;
    for (const Box& b : boxes)
        all.Add(b);
    // Without boxes the inverted limits would overflow the subtractions below; zeros give a grid
    // of one cell instead.
    if (all.Empty())
        all = Extent{0, 0, 0, 0};
    cellWidth = std::max<std::int64_t>(width, 1);
    cellHeight = std::max<std::int64_t>(height, 1);
    X0 = all.x0;
    Y0 = all.y0;
    const std::int64_t columns = (all.x1 - all.x0) / cellWidth + 1;
    const std::int64_t rows = (all.y1 - all.y0) / cellHeight + 1;
    // Each count is tested alone first, so the product stays within 64 bits and both counts fit an
    // int afterwards.
    if (columns > kMostCells || rows > kMostCells || columns * rows > kMostCells)
    {
        log.Greedy("Can't allocate memory for bucketing. Exiting..\n");
        return false;
    }
    nx = static_cast<int>(columns);
    ny = static_cast<int>(rows);
    cells.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), {});
    for (std::size_t i = 0; i < boxes.size(); ++i)
    {
        const Box& b = boxes[i];
        // A smaller box fits whole into a view centred on it, which Corner's fallback relies on;
        // the others enter no cell and so no view placed from this grid.
        if (b.x1 - b.x0 >= view.XV || b.y1 - b.y0 >= view.YV)
        {
            log.Greedy("Dropped %s: box %lld x %lld larger than the view\n",
                       board.devices[static_cast<std::size_t>(b.device)].designator.c_str(),
                       static_cast<long long>(b.x1 - b.x0), static_cast<long long>(b.y1 - b.y0));
            continue;
        }
        cells[static_cast<std::size_t>(CellOf((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2))].push_back(
            static_cast<int>(i));
    }
    return true;
}

int CellGrid::CellOf(std::int64_t x, std::int64_t y) const
{
    // Box centres lie inside the grid, but a view's centre can lie outside it, and the clamp files
    // such a view under a border cell.
    const std::int64_t ix = std::clamp<std::int64_t>((x - X0) / cellWidth, 0, nx - 1);
    const std::int64_t iy = std::clamp<std::int64_t>((y - Y0) / cellHeight, 0, ny - 1);
    return Index(static_cast<int>(ix), static_cast<int>(iy));
}

std::vector<int> CellGrid::Neighbourhood(int cell) const
{
    std::vector<int> around;
    const int ix = cell / ny, iy = cell % ny;
    for (int x = std::max(ix - 1, 0); x <= std::min(ix + 1, nx - 1); ++x)
        for (int y = std::max(iy - 1, 0); y <= std::min(iy + 1, ny - 1); ++y)
            around.push_back(Index(x, y));
    return around;
}

ViewPlacer::ViewPlacer(const std::vector<Box>& boxes, CellGrid& grid, CameraView view, bool merge)
    : boxes_(boxes), grid_(grid), view_(view), merge_(merge),
      viewsByCell_(merge ? grid.cells.size() : 0)
{
}

// Tries four centres that set the view flush with a corner of the extent of the cell's boxes, and
// takes the first that holds one of them, not the fullest. With XV 1000 and a left edge at 200, x
// becomes 700. The cell must not be empty. With a corner or the fallback at least one box fits, so
// the Collect that follows takes one out of the grid.
void ViewPlacer::Corner(View& v, int cell) const
{
    const std::vector<int>& here = grid_.cells[static_cast<std::size_t>(cell)];
    Extent e;
    for (int b : here)
        e.Add(boxes_[static_cast<std::size_t>(b)]);
    const std::array<std::pair<std::int64_t, std::int64_t>, 4> corners{{
        {e.x0 + view_.XV / 2, e.y0 + view_.YV / 2},
        {e.x0 + view_.XV / 2, e.y1 - view_.YV / 2},
        {e.x1 - view_.XV / 2, e.y0 + view_.YV / 2},
        {e.x1 - view_.XV / 2, e.y1 - view_.YV / 2},
    }};
    for (const auto& [x, y] : corners)
        for (int b : here)
            if (BoxInView(boxes_[static_cast<std::size_t>(b)], x, y, view_))
            {
                v.x = x;
                v.y = y;
                return;
            }
    // No corner holds a box of the cell: its first box alone, centred.
    const Box& first = boxes_[static_cast<std::size_t>(here.front())];
    v.x = (first.x0 + first.x1) / 2;
    v.y = (first.y0 + first.y1) / 2;
}

void ViewPlacer::Collect(View& v, const std::vector<int>& around)
{
    for (int cell : around)
    {
        std::vector<int>& list = grid_.cells[static_cast<std::size_t>(cell)];
        auto kept = list.begin();
        for (int b : list)
        {
            if (BoxInView(boxes_[static_cast<std::size_t>(b)], v.x, v.y, view_))
                v.members.push_back(b);
            else
                *kept++ = b;
        }
        list.erase(kept, list.end());
    }
}

// Members have already left the cells, so this counts only the boxes a view would gain.
int ViewPlacer::CountInView(std::int64_t x, std::int64_t y, const std::vector<int>& around) const
{
    int count = 0;
    for (int cell : around)
        for (int b : grid_.cells[static_cast<std::size_t>(cell)])
            count += BoxInView(boxes_[static_cast<std::size_t>(b)], x, y, view_) ? 1 : 0;
    return count;
}

// Each shift sets one or two edges of the view on its members' edges, so the members stay inside
// while room opens on the other side. With XV 1000, centre 500 and members from 100 to 600, dL is
// 100 and dR is -400. Each move takes at least one more box from the grid, so the loop ends.
bool ViewPlacer::Slide(View& v, const std::vector<int>& around)
{
    bool moved = false;
    for (;;)
    {
        const Extent m = MembersExtent(v, boxes_);
        if (m.Empty())
            return moved;
        const std::int64_t dL = m.x0 + view_.XV / 2 - v.x, dR = m.x1 - view_.XV / 2 - v.x;
        const std::int64_t dB = m.y0 + view_.YV / 2 - v.y, dT = m.y1 - view_.YV / 2 - v.y;
        const std::array<std::pair<std::int64_t, std::int64_t>, 8> shifts{
            {{dL, 0}, {dL, dB}, {dL, dT}, {0, dB}, {0, dT}, {dR, 0}, {dR, dB}, {dR, dT}}};
        const std::array<std::pair<bool, bool>, 8> uses{{{true, false},
                                                         {true, true},
                                                         {true, true},
                                                         {false, true},
                                                         {false, true},
                                                         {true, false},
                                                         {true, true},
                                                         {true, true}}};
        int best = 0;
        std::pair<std::int64_t, std::int64_t> chosen{0, 0};
        for (std::size_t i = 0; i < shifts.size(); ++i)
        {
            const auto [sx, sy] = shifts[i];
            // A zero on an axis the shift is meant to move repeats another candidate or stays in
            // place.
            if ((uses[i].first && sx == 0) || (uses[i].second && sy == 0))
                continue;
            const int count = CountInView(v.x + sx, v.y + sy, around);
            if (count > best)
            {
                best = count;
                chosen = shifts[i];
            }
        }
        if (best == 0)
            return moved;
        v.x += chosen.first;
        v.y += chosen.second;
        moved = true;
        Collect(v, around);
    }
}

// The cell comes from the current centre, so a view must be unfiled before its centre changes and
// filed again afterwards.
void ViewPlacer::FileView(int index)
{
    const View& v = packing_.views[static_cast<std::size_t>(index)];
    viewsByCell_[static_cast<std::size_t>(grid_.CellOf(v.x, v.y))].push_back(index);
}

void ViewPlacer::UnfileView(int index)
{
    const View& v = packing_.views[static_cast<std::size_t>(index)];
    std::vector<int>& list = viewsByCell_[static_cast<std::size_t>(grid_.CellOf(v.x, v.y))];
    list.erase(std::remove(list.begin(), list.end(), index), list.end());
}

// Gives the new view boxes that earlier views hold and it covers as well. An earlier view covered
// whole is emptied and ends the search, so one call removes at most one. Otherwise the shared
// boxes change hands only if the earlier view can then slide to new ones: holding 3, 5 and 8 with
// 8 shared, it gives up 8 if Slide gains box 9 and takes 8 back if not.
void ViewPlacer::Merge(int index, const std::vector<int>& around)
{
    View& v = packing_.views[static_cast<std::size_t>(index)];
    // Views whose centres lie within a view's size of this one sit in the
    // 3 x 3 cells around its centre's cell.
    std::vector<int> near;
    for (int cell : grid_.Neighbourhood(grid_.CellOf(v.x, v.y)))
        for (int s : viewsByCell_[static_cast<std::size_t>(cell)])
            near.push_back(s);
    std::sort(near.begin(), near.end());
    for (int s : near)
    {
        View& earlier = packing_.views[static_cast<std::size_t>(s)];
        const std::int64_t distanceX = earlier.x > v.x ? earlier.x - v.x : v.x - earlier.x;
        const std::int64_t distanceY = earlier.y > v.y ? earlier.y - v.y : v.y - earlier.y;
        if (earlier.removed || distanceX >= view_.XV || distanceY >= view_.YV)
            continue;
        std::vector<int> taken, kept;
        for (int b : earlier.members)
            (BoxInView(boxes_[static_cast<std::size_t>(b)], v.x, v.y, view_) ? taken : kept)
                .push_back(b);
        if (kept.empty())
        {
            v.members.insert(v.members.end(), taken.begin(), taken.end());
            UnfileView(s);
            earlier.members.clear();
            earlier.removed = true;
            return;
        }
        if (taken.empty())
            continue;
        earlier.members = kept;
        UnfileView(s);
        if (Slide(earlier, around))
            v.members.insert(v.members.end(), taken.begin(), taken.end());
        else
            earlier.members.insert(earlier.members.end(), taken.begin(), taken.end());
        FileView(s);
    }
}

void ViewPlacer::Recentre(View& v) const
{
    const Extent m = MembersExtent(v, boxes_);
    if (m.Empty())
        return;
    v.x = (m.x0 + m.x1) / 2;
    v.y = (m.y0 + m.y1) / 2;
}

// Needs a cell with boxes. Merge comes before Recentre because it tests boxes against the present
// centre, and FileView comes last because the filing depends on the final one. The score counts
// the view even if a later merge removes it.
int ViewPlacer::PlaceOn(int cell)
{
    View v;
    Corner(v, cell);
    const std::vector<int> around = grid_.Neighbourhood(cell);
    Collect(v, around);
    Slide(v, around);
    const int index = static_cast<int>(packing_.views.size());
    packing_.views.push_back(std::move(v));
    ++packing_.score;
    if (merge_)
        Merge(index, around);
    View& placed = packing_.views[static_cast<std::size_t>(index)];
    Recentre(placed);
    if (merge_)
        FileView(index);
    return index;
}

// Moves the views out, so it is the last call on a placer.
Packing ViewPlacer::Take()
{
    return std::move(packing_);
}

} // namespace kyv::viewgen
