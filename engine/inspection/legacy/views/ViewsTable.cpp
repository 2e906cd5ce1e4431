// The views table and the merging of small views.

#include "engine/inspection/legacy/views/ViewsTable.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/views/KnownBadPanelViews.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/ViewFile.h"
#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/frame/log/Console.h"
#include "engine/paste/calibration/scales/ScalesFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{

// The row is the view percentage divided by ten, the column a view's place in a cycle of ten. Rows
// 1 to 10 hold as many ones as their number, and row 0 equals row 1, so at least one view in ten
// is taken.
constexpr int kViewSelectionPattern[11][10] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 0, 0, 0, 1, 0},
    {0, 0, 1, 0, 0, 1, 0, 0, 1, 0}, {1, 0, 1, 0, 0, 1, 0, 0, 1, 0}, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0},
    {1, 0, 1, 0, 1, 0, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 0, 1, 0, 1, 1}, {1, 1, 1, 0, 1, 1, 1, 0, 1, 1},
    {1, 1, 1, 0, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};

ViewsTableState& ScanViewsTable()
{
    return scan_context().road.views;
}

// A board of more views than the default table sizes the table to the board.
void FillViewsTable()
{
    ViewsTableState& t = ScanViewsTable();
    // The two extra entries leave room for the closing -1 pair even when every view is chosen:
    // 4000 views give 4002 entries.
    const std::size_t size = static_cast<std::size_t>(std::max(kDefaultMaximumViews, c_view)) + 2;
    if (t.entries.size() != size)
    {
        t.entries.assign(size, 0);
        SCAN_LOG("init_views_table", "views_table = %x", static_cast<unsigned>(size));
    }
    // Each entry gets its own index, which wipes the last selection; indexes above 32767 are held
    // at that value because entries are 16 bits wide.
    for (std::size_t i = 0; i < size; ++i)
        t.entries[i] = static_cast<int16_t>(std::min<std::size_t>(i, INT16_MAX));
}

void EndViewsTable(int chosen)
{
    ViewsTableState& t = ScanViewsTable();
    // Needs chosen to be at most the table size less two, which ViewsTableReach ensures for both
    // generators.
    t.entries[static_cast<std::size_t>(chosen)] = -1;
    t.entries[static_cast<std::size_t>(chosen) + 1] = -1;
}

// Views [0, n) of the board, never past the table.
int ViewsTableReach(int n)
{
    return std::clamp(n, 0, static_cast<int>(ScanViewsTable().entries.size()) - 2);
}

struct RowsExtent
{
    // The reversed extremes let the first box added set all four bounds, and they mark an extent
    // with no rows.
    int minX1 = INT_MAX, maxX2 = INT_MIN, minY1 = INT_MAX, maxY2 = INT_MIN;
    void Add(int x1, int y1, int x2, int y2)
    {
        minX1 = std::min(minX1, x1);
        maxX2 = std::max(maxX2, x2);
        minY1 = std::min(minY1, y1);
        maxY2 = std::max(maxY2, y2);
    }
    bool Empty() const { return minX1 == INT_MAX; }
    // Width plus height measures how scattered the rows are. The empty case is split off because
    // subtracting the starting extremes would overflow.
    int Spread() const { return Empty() ? 0 : (maxX2 - minX1) + (maxY2 - minY1); }
};

RowsExtent ViewRowsExtent(int view, int leaveOut)
{
    RowsExtent e;
    const ViewRecord& v = view_table[view];
    // leaveOut is an index into row_table, not a place within the view; -1 leaves no row out.
    for (int r = v.first_row; r < v.first_row + v.row_count; ++r)
        if (r != leaveOut)
            e.Add(row_table[r].box[0], row_table[r].box[1], row_table[r].box[2],
                  row_table[r].box[3]);
    return e;
}

bool MergeRowFits(int row, int source, int target)
{
    const ViewRecord& a = view_table[source];
    const ViewRecord& v = view_table[target];
    const int32_t* b = row_table[row].box;
    const int x1b = a.x + b[0];
    // Box y runs against board y, so the box's larger y gives the smaller board y: a view at y
    // 1000 with box y 100 to 300 covers board y 700 to 900.
    const int y1b = a.y - b[3];
    const int x2b = a.x + b[2];
    const int y2b = a.y - b[1];
    const int w = view_size[0];
    const int h = view_size[1];
    const kyv::cad::ViewOffsetValues margins = kyv::cad::view_offset_values();
    const int mx = margins.marginX;
    const int my = margins.marginY;
    // The whole box must lie inside the target's field less the margin on each side. With a width
    // of 20000, a margin of 500 and a centre at x 50000, the box must stay within 40500 and 59500.
    return x1b >= v.x + mx - w / 2 && y1b >= v.y + my - h / 2 && x2b <= v.x + w / 2 - mx &&
           y2b <= v.y + h / 2 - my;
}

bool MergeLowersSpread(int row, int source, int target)
{
    const ViewRecord& a = view_table[source];
    const ViewRecord& v = view_table[target];
    const int32_t* b = row_table[row].box;
    RowsExtent grown = ViewRowsExtent(target, -1);
    // The comparison rebases y as x is; the move itself inverts it.
    grown.Add(b[0] + a.x - v.x, b[1] + a.y - v.y, b[2] + a.x - v.x, b[3] + a.y - v.y);
    const int now = ViewRowsExtent(source, -1).Spread() + ViewRowsExtent(target, -1).Spread();
    const int after = grown.Spread() + ViewRowsExtent(source, row).Spread();
    if (c_view < 100)
        ConsolePrintf("New = %4d, Old = %4d for Views %3d %3d\n", after, now, target, source);
    // Only a strict gain counts; on a tie the row stays where it is.
    return after < now;
}

// The row becomes the first row of the target view; its board place stays.
bool MergeMoveRow(int row, int source, int target)
{
    const ViewRecord& a = view_table[source];
    ViewRecord& v = view_table[target];
    RowRecord moved = row_table[row];
    // The box is rebased to the target's centre with its board position unchanged. For y, going
    // from a centre at 1000 to one at 1400 turns box y 100 into 500, and 1400 - 500 equals 1000 -
    // 100.
    moved.box[0] += a.x - v.x;
    moved.box[2] += a.x - v.x;
    moved.box[1] += v.y - a.y;
    moved.box[3] += v.y - a.y;
    const int to = v.first_row;
    if (to < 0 || to > c_row || row < 0 || row >= c_row)
    {
        SCAN_LOG("merge_small_views", "row %d of view %d cannot move to view %d: not made", row,
                 source, target);
        return false;
    }
    if (to < row)
    {
        // Rows are stored in view order, each view's rows together. With the target starting at 10
        // and the row at 14, rows 10 to 13 move up to 11 to 14 and the row lands at 10.
        std::memmove(&row_table[to + 1], &row_table[to],
                     static_cast<std::size_t>(row - to) * sizeof(RowRecord));
        row_table[to] = moved;
        // The target keeps its first row, now the moved one; the views after it up to the source
        // start one row later.
        for (int k = target + 1; k <= source; ++k)
            view_table[k].first_row += 1;
    }
    else
    {
        // Rows between move down one place; the row lands just before the
        // target's first row, which has moved down too.
        std::memmove(&row_table[row], &row_table[row + 1],
                     static_cast<std::size_t>(to - 1 - row) * sizeof(RowRecord));
        row_table[to - 1] = moved;
        for (int k = source + 1; k <= target; ++k)
            view_table[k].first_row -= 1;
    }
    view_table[source].row_count -= 1;
    view_table[target].row_count += 1;
    return true;
}

bool MergeOfferRow(int row, int source)
{
    // A row with an underscore in its name is never moved.
    if (std::strchr(row_table[row].name, '_') != nullptr)
        return false;
    for (int v = 0; v < c_view; ++v)
    {
        if (v == source || !MergeRowFits(row, source, v))
            continue;
        // A source of one or two rows gives a row to the first view it fits, so that small views
        // empty out. From three rows on the spread must fall too, and if it does not, the next
        // view is tried.
        if (view_table[source].row_count < 3 || MergeLowersSpread(row, source, v))
            return MergeMoveRow(row, source, v);
    }
    return false;
}

void MergeDeleteEmptyViews()
{
    // Runs backwards, so closing a gap shifts only views already examined. The rows need no
    // change, as a deleted view has none.
    for (int v = c_view - 1; v >= 0; --v)
    {
        // A view with a panel number is kept even when it has no rows.
        if (view_table[v].row_count > 0 || view_table[v].panel != -1)
            continue;
        ConsolePrintf("Deleting View %d\n", v);
        std::memmove(&view_table[v], &view_table[v + 1],
                     static_cast<std::size_t>(c_view - v - 1) * sizeof(ViewRecord));
        c_view -= 1;
        real_c_view = std::max(0, real_c_view - 1);
    }
}

int MergePass(int limit)
{
    int moved = 0;
    for (int a = 0; a < c_view; ++a)
    {
        if (view_table[a].row_count > limit)
            continue;
        // Each row in turn: a moved row leaves the next at the same place.
        int k = 0;
        while (k < view_table[a].row_count)
        {
            // The row index is worked out afresh each time because a move to an earlier view
            // raises this view's first row by one.
            if (MergeOfferRow(view_table[a].first_row + k, a))
                ++moved;
            else
                ++k;
        }
    }
    // Deleting waits until the loop is over, since it renumbers the views the loop is counting
    // through.
    MergeDeleteEmptyViews();
    return moved;
}

void RecentreView(int view)
{
    ViewRecord& v = view_table[view];
    const RowsExtent e = ViewRowsExtent(view, -1);
    // The middle of the rows' extent relative to the present centre: x from -200 to 600 gives a
    // shift of 200. A view without rows stays put.
    const int dx = e.Empty() ? 0 : (e.minX1 + e.maxX2) / 2;
    const int dy = e.Empty() ? 0 : (e.minY1 + e.maxY2) / 2;
    v.x += dx;
    v.y -= dy;
    for (int r = v.first_row; r < v.first_row + v.row_count; ++r)
    {
        // Takes the centre's shift back out of the boxes, so the rows keep their board positions;
        // y works out the same way because its axis is reversed.
        row_table[r].box[0] -= dx;
        row_table[r].box[2] -= dx;
        row_table[r].box[1] -= dy;
        row_table[r].box[3] -= dy;
    }
}

} // namespace

void init_views_table()
{
    FillViewsTable();
}

int get_view_from_table(int position)
{
    const ViewsTableState& t = ScanViewsTable();
    // A position outside the table gives -1, the same as the end mark, so a caller stepping
    // through needs one test only.
    if (position < 0 || static_cast<std::size_t>(position) >= t.entries.size())
        return -1;
    return t.entries[static_cast<std::size_t>(position)];
}

void generate_view_table(int show, int views)
{
    ViewsTableState& t = ScanViewsTable();
    SCAN_LOG("generate_view_table",
             "dsp = %d, max_view = %d, maximum_views = %d, fixed_percent = %d", show, views,
             t.maximumViews, t.fixedPercent);
    FillViewsTable();
    t.maximumViews = std::clamp(t.maximumViews, 10, kDefaultMaximumViews);
    const int programViews = std::max(c_view, 1);
    // The 3 added makes up for part of the rounding down to tens. A maximum of 1000 for 3000 views
    // gives 33 + 3 = 36, so pattern row 3 takes three views in ten. A non-zero fixedPercent keeps
    // viewPercent as it stands.
    if (t.fixedPercent == 0)
        t.viewPercent = std::clamp(t.maximumViews * 100 / programViews + 3, 10, 100);
    const int n = ViewsTableReach(views);
    const int* pattern = kViewSelectionPattern[t.viewPercent / 10];
    int chosen = 0;
    for (int i = 0; i < n; ++i)
    {
        // startSelView grows by one per call and shifts the pattern, so views left out now get
        // their turn on later boards: with a start of 3, view 5 uses column 8. The sum is made in
        // 64 bits so it cannot overflow.
        const int slot = static_cast<int>((static_cast<long long>(t.startSelView) + i) % 10);
        // Views with partial components are taken whatever the pattern says; the test against
        // c_view comes first because the table may reach past the board's views.
        if (pattern[slot] != 0 || (i < c_view && has_partial_components(i) != 0))
            t.entries[static_cast<std::size_t>(chosen++)] = static_cast<int16_t>(i);
    }
    EndViewsTable(chosen);
    t.startSelView += 1;
    SCAN_LOG("generate_view_table",
             "MV = %3d, Views = %3d, Vp = %3d, Views in use= %3d, Board = %s", t.maximumViews,
             programViews, t.viewPercent, chosen, get_view_file_name());
    SCAN_LOG("generate_view_table", "view_percent = %d, start_sel_view = %d, j = %d", t.viewPercent,
             t.startSelView, chosen);
    // The test on n also guards the division by n below.
    if (show != 0 && n > 0)
    {
        ConsolePrintf("\nA percentage of %3d generates %d views out of %d (%d %%)\n", t.viewPercent,
                      chosen, n, chosen * 100 / n);
        if (chosen < 100)
            for (int k = 0; k < chosen; ++k)
                ConsolePrintf("%3d ", t.entries[static_cast<std::size_t>(k)]);
    }
}

void generate_view_table_based_on_known_bad_panels(int views)
{
    FillViewsTable();
    ViewsTableState& t = ScanViewsTable();
    const int n = ViewsTableReach(views);
    int chosen = 0;
    for (int j = 0; j < n; ++j)
    {
        // Views wholly on bad panels are left out and the rest keep their order.
        if (j < c_view && view_has_all_bad_panels(j) != 0)
        {
            SCAN_LOG("generate_view_table_based_on_known_bad_panels", "view %d all bad", j);
            ConsolePrintf("View %3d is all bad\n", j);
            continue;
        }
        t.entries[static_cast<std::size_t>(chosen++)] = static_cast<int16_t>(j);
    }
    EndViewsTable(chosen);
    SCAN_LOG("generate_view_table_based_on_known_bad_panels", "j = %d", chosen);
}

int get_maximum_views()
{
    return ScanViewsTable().maximumViews;
}

void set_maximum_views(int n)
{
    ViewsTableState& t = ScanViewsTable();
    // Cleared first, otherwise generate_view_table would keep the fixed percentage and ignore the
    // new maximum.
    t.fixedPercent = 0;
    t.maximumViews = n;
    generate_view_table(1, 1000);
    save_scales();
    // Comes after the generation, which limits the maximum to 10 to 4000: a request for 5 is
    // compared with c_view as 10.
    t.partialInspection = t.maximumViews < c_view ? 1 : 0;
}

void set_maximum_views_interactive(int n)
{
    ViewsTableState& t = ScanViewsTable();
    if (n < 1)
    {
        // No console answers in the engine: the default (the current
        // maximum) is taken.
        ConsolePrintf("Number of Views in Current program = %d\n", c_view);
        ConsolePrintf("\nSet Maximum Number of views [%3d] : ", t.maximumViews);
        n = t.maximumViews;
    }
    t.maximumViews = n;
    t.partialInspection = t.maximumViews < c_view ? 1 : 0;
    // fixedPercent is left alone here, so while it is set the new maximum is stored but the
    // percentage does not follow it.
    generate_view_table(1, 1000);
    save_scales();
}

int merge_small_views(int write, int recentre)
{
    if (view_table == nullptr || row_table == nullptr)
        return 0;
    int moved = 0;
    // The limit rises step by step so the smallest views are dissolved first, and each pass works
    // on the views the one before has left.
    for (int limit : {1, 2, 3, 4, 5, 6, 7, 8, 9, 30})
        moved += MergePass(limit);
    // Recentring waits for the last pass, because the fit tests measure from the view centres.
    if (recentre != 0)
        for (int v = 0; v < c_view; ++v)
            RecentreView(v);
    // Written last so the file holds the final centres and boxes; with write 0 the merge stays in
    // memory.
    if (write != 0)
        write_view_file(0);
    return moved;
}
