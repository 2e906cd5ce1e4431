/*
 * Makes one row of the current view the current component and gives the interactive tools access
 * to it. Both select functions and the search by position end in SelectRow, which copies the row's
 * geometry into the scan context, loads its texts, selects its library type, corrects the search
 * size and draws or inspects the box through pr_box. The remaining functions read or adjust that
 * same shared component, so what they answer depends on the last selection.
 */
#include "engine/inspection/legacy/navigation/RowSelection.h"

#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/images/ResultDrawing.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/legacy/views/DisplayViewport.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/links/OlderImageLinks.h"

#include <algorithm>
#include <cmath>

namespace
{

CurrentComponent& SelectionComponent()
{
    return scan_context().road.component;
}

// Survives between calls and changes of view, so that the search by position can go on from the
// previous hit; -1 means nothing has been found yet.
int& LastRowFound()
{
    static int last = -1;
    return last;
}

bool SelectionTypeEditorOpen()
{
    return older_image_services().GetTypeEditorOption();
}

// The hook may be unset, in which case the answer is false.
bool SelectionIsFreeFloatingPolarity(const std::string& name)
{
    const OlderRoadSteps& steps = older_road_steps();
    return steps.isFreeFloatingPolarity && steps.isFreeFloatingPolarity(name);
}

// row counts within the current view; the board row is the view's first row plus it, so row 3 of a
// view starting at 40 is board row 43. It must be valid in both allRows and row_table, and a bad
// row returns before the component is touched.
int SelectRow(int row, int show, bool quiet)
{
    ScanContext& ctx = scan_context();
    ViewRoadState& road = ctx.road;
    CurrentComponent& c = road.component;
    const int first = get_view_first_row(c.view);
    if (first < 0 || row < 0 || row >= static_cast<int>(road.allRows.size()) ||
        !row_on_board(first + row))
    {
        SCAN_LOG("select_row", "row %d is not a row of view %d", row, c.view);
        return -1;
    }
    const AllRowRecord& a = road.allRows[static_cast<std::size_t>(row)];
    const int x1 = a.x1;
    const int y1 = a.y1;
    const int x2 = a.x1 + a.widthPixels;
    const int y2 = a.y1 + a.heightPixels;
    c.offsetX = a.fractionX;
    c.offsetY = a.fractionY;
    // Both sizes are set afresh on each selection because update_row_xy_size below adds a
    // correction to rowXySize measured from originalSize.
    c.rowXySize = {a.searchX, a.searchY};
    c.originalSize = {a.widthMicrons, a.heightMicrons};
    const int boardRow = first + row;
    const RowRecord& r = row_table[boardRow];
    c.row = boardRow;
    c.lar = row;
    // The order matters from here: the library type is selected by the loaded type and name, the
    // size update reads the selected type, and pr_box comes after the size is final.
    load_current_component(r);
    select_dev_type(c.type.c_str(), c.name.c_str());
    update_row_xy_size();
    pr_box(x1, y1, x2, y2, c.orientation, r.values11_13[0], 0, r.pad_count);
    c.realCmd = ctx.scan.cmdType;
    if (!quiet)
        set_viewport_by_mode(4);
    if (show != 0)
        ConsolePrintf("\nRow %3d of %3d: Name: %8s; Type: <%8s>;  Ori: %3d;  (%s) %s\n", row,
                      c.view, c.name.c_str(), c.type.c_str(), c.orientation, c.partNumber.c_str(),
                      c.feeder.c_str());
    SCAN_LOG("select_row", "placing %s %s", c.name.c_str(), c.secondName.c_str());
    ip_reset_graphics();
    ctx.scan.currentRow = boardRow;
    // The box is left out only for a quiet selection, or when the type editor is open and the
    // component is a free floating polarity.
    if (!quiet && !(SelectionTypeEditorOpen() && SelectionIsFreeFloatingPolarity(c.name)))
    {
        display_fiducial_offset_box(c.x1, c.y1, c.x2, c.y2, 2);
    }
    return boardRow;
}

// Truncates towards zero and gives 0 without a scale, so a missing scale leaves sizes uncorrected.
int SelectionPixelsX(double microns)
{
    return static_cast<int>(scale_link().MicronsToPixelsX(microns).value_or(0.0));
}

int SelectionPixelsY(double microns)
{
    return static_cast<int>(scale_link().MicronsToPixelsY(microns).value_or(0.0));
}

} // namespace

int select_row(int row, int show)
{
    return SelectRow(row, show, false);
}

int select_row_quiet(int row, int show)
{
    return SelectRow(row, show, true);
}

// Starting after the last hit lets repeated calls at one point step through overlapping boxes.
// With five rows and a last hit of 3 the order is 4, 0, 1, 2, 3, so the previous hit is tried
// last.
int select_row_at_position(int x, int y)
{
    const std::vector<AllRowRecord>& rows = scan_context().road.allRows;
    const int n = static_cast<int>(rows.size());
    for (int k = 1; k <= n; ++k)
    {
        // The modulo also brings a hit remembered from a longer list back into range. With an
        // empty list the loop body never runs, so there is no division by zero.
        const int i = ((LastRowFound() < 0 ? -1 : LastRowFound()) + k) % n;
        const AllRowRecord& a = rows[static_cast<std::size_t>(i)];
        if (x >= a.x1 && x < a.x1 + a.widthPixels && y >= a.y1 && y < a.y1 + a.heightPixels)
        {
            LastRowFound() = i;
            return select_row(i, 1);
        }
    }
    set_viewport_by_mode(3);
    return -1;
}

// Takes whole pixels and stores hundredths: 64 becomes 6400.
void set_row_xy_size(int x, int y)
{
    SelectionComponent().rowXySize = {x * 100, y * 100};
}

// Shifts the search size by the difference between the library's current size and originalSize. If
// the size grows by 200 microns at 10 microns per pixel, 2000 hundredths, or 20 pixels, are added.
// originalSize is not moved along, so a second call adds the same difference again; rowXySize has
// to match originalSize on entry.
void update_row_xy_size()
{
    CurrentComponent& c = SelectionComponent();
    int w = 0;
    int h = 0;
    get_cur_dev_search_raw(&w, &h);
    const int dx = w - c.originalSize[0];
    const int dy = h - c.originalSize[1];
    const int ddx = SelectionPixelsX(dx * 100.0);
    const int ddy = SelectionPixelsY(dy * 100.0);
    SCAN_LOG("update_row_xy_size",
             "interactive insp: %8s old row_xy_size= %5d %5d, [%5d %5d] DX= %4d %4d, DDX= %4d %4d",
             c.name.c_str(), c.rowXySize[0], c.rowXySize[1], w, h, dx, dy, ddx, ddy);
    c.rowXySize[0] += ddx;
    c.rowXySize[1] += ddy;
    // At 45, 135, 225 or 315 degrees the search area becomes a square of the larger side, except
    // for types beginning with "n".
    if (c.orientation % 90 == 45 && !c.type.starts_with("n"))
        c.rowXySize[0] = c.rowXySize[1] = std::max(c.rowXySize[0], c.rowXySize[1]);
}

void equalise_row_xy_size()
{
    CurrentComponent& c = SelectionComponent();
    const bool xLarger = c.rowXySize[0] >= c.rowXySize[1];
    const int size = xLarger ? c.rowXySize[0] : c.rowXySize[1];
    // Taken from the same axis as the larger pixel size, so the two sizes still describe the same
    // side: {3000, 5000} with {300, 500} becomes {5000, 5000} with {500, 500}.
    const int original = xLarger ? c.originalSize[0] : c.originalSize[1];
    c.rowXySize = {size, size};
    c.originalSize = {original, original};
}

void reset_component_selection()
{
    ScanContext& ctx = scan_context();
    if (!SelectionTypeEditorOpen())
        ConsolePrintf("\n");
    ctx.scan.aborted = 0;
    ctx.road.component.row = 0;
    ctx.scan.currentRow = 0;
    snap();
}

std::string get_current_part_number()
{
    return SelectionComponent().partNumber;
}

std::string get_current_name()
{
    return SelectionComponent().name;
}

int get_current_view_xy(int* x, int* y)
{
    const int view = SelectionComponent().view;
    if (view_table == nullptr || view < 0 || view >= c_view)
        return -1;
    *x = view_table[view].x;
    *y = view_table[view].y;
    return 0;
}

int get_cur_orientation()
{
    return SelectionComponent().orientation;
}

// The angle is held in two places, the component and the global cur_orientation; setting it here
// keeps them equal.
void set_cur_orientation(int angle)
{
    SelectionComponent().orientation = angle;
    cur_orientation = angle;
}

BoardLineOffset& board_line_offset()
{
    static BoardLineOffset offset;
    return offset;
}

// Adds to the values passed in, so both must already hold a position, and a second call would
// apply the offset twice.
int add_board_offset(int* x, int* y)
{
    const BoardLineOffset& o = board_line_offset();
    *x += o.x;
    *y += o.y;
    return 0;
}
