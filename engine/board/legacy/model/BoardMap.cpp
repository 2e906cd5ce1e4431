/*
 * Draws the loaded board on the display and converts between board and display positions. Each
 * drawing call builds a frame from the board extent and the display size, maps its coordinates
 * through it and passes pixels to the display link. The extent comes from set_min_max, which the
 * full redraws call before drawing anything. show_board_summary and draw_rows walk the views and
 * their rows, turn each row into a board box and let draw_row_box choose the shape. The last
 * colour sent is remembered to avoid repeated colour changes.
 */
#include "engine/board/legacy/model/BoardMap.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/CadLink.h"
#include "engine/board/links/DisplayLink.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/ResultsLink.h"

#include <algorithm>
#include <cstring>

namespace
{

// -1 matches no colour index, so setting it forces the next set_board_map_colour to reach the
// display. Code that calls SetColour directly must reset it.
int lastColour = -1;
// Counts shapes that fell wholly outside the display. The count goes on after the console messages
// stop at ten.
int clipErrors = 0;

// Built anew on each call, so a changed extent or display size takes effect at once.
BoardMapFrame CurrentFrame()
{
    const DisplayLink& d = display_link();
    return BoardMapFrame{board_min_xy[0], board_min_xy[1], board_max_xy[0],  board_max_xy[1],
                         d.Width(),       d.Height(),      d.RotatedLayout()};
}

bool Ready()
{
    // The size check also keeps zero out of the divisors of the mappings.
    if (display_link().Available() && display_link().Width() > 0 && display_link().Height() > 0)
        return true;
    legacy_output::Log("board map: the display is not available");
    return false;
}

// Maps a board box to an ordered display box clamped to the display; false
// when it lies wholly outside.
bool MapBox(int x1, int y1, int x2, int y2, int box[4])
{
    const BoardMapFrame f = CurrentFrame();
    int ax, ay, bx, by;
    board_to_map_in(f, x1, y1, &ax, &ay);
    board_to_map_in(f, x2, y2, &bx, &by);
    // The corners are ordered after mapping because the unrotated mapping turns the Y axis over.
    box[0] = std::min(ax, bx);
    box[1] = std::min(ay, by);
    box[2] = std::max(ax, bx);
    box[3] = std::max(ay, by);
    // This test must precede the clamping, which would otherwise squeeze an outside box onto the
    // display's edge.
    if (box[2] < 0 || box[3] < 0 || box[0] > f.width - 1 || box[1] > f.height - 1)
        return false;
    box[0] = std::clamp(box[0], 0, f.width - 1);
    box[2] = std::clamp(box[2], 0, f.width - 1);
    box[1] = std::clamp(box[1], 0, f.height - 1);
    box[3] = std::clamp(box[3], 0, f.height - 1);
    return true;
}

// The row's box in board coordinates.
void BoardBox(const ViewRecord& v, const RowRecord& r, int out[4])
{
    // Relative boxes are offsets from the view position with Y pointing the other way, so the two
    // Y values swap places to stay ordered. With v.y 5000 and box Y from 100 to 300 the result
    // runs from 4700 to 4900.
    if (rows_relative != 0)
    {
        out[0] = v.x + r.box[0];
        out[1] = v.y - r.box[3];
        out[2] = v.x + r.box[2];
        out[3] = v.y - r.box[1];
    }
    else
    {
        std::copy(r.box, r.box + 4, out);
    }
}

} // namespace

// Fits the board into the display with margins that grow with its extent and the display size.
// Unrotated, with a width of 600 and X from 0 to 3000, span is 5000: x 0 gives 1600 * 600 / 6200 =
// 154 and x 3000 gives 445. The added W and H keep the divisors nonzero for an empty extent, whose
// single point lands in the middle of the display.
void board_to_map_in(const BoardMapFrame& f, int x, int y, int* mx, int* my)
{
    const int W = f.width, H = f.height;
    if (!f.rotated)
    {
        const int span = 5 * (f.x1 - f.x0) / 3;
        *mx = (x + span / 5 - f.x0 + W) * W / (span + 2 * W);
        *my = H - (y + H - f.y0) * H / (2 * H - f.y0 + f.y1);
    }
    else
    {
        // In the rotated layout board Y runs across the display and board X runs down it, without
        // turning either axis over.
        const int span = 4 * (f.y1 - f.y0) / 3;
        *mx = (y + span / 4 - f.y0 + W) * W / (span + 2 * W);
        *my = (x + H - f.x0) * H / (2 * H - f.x0 + f.x1);
    }
}

// Solves the formulas of board_to_map_in for the board position, so both must be changed together.
// Truncation makes the round trip approximate: in the example there x 0 becomes pixel 154, which
// comes back as 1591 - 1000 - 600 = -9.
void map_to_board_in(const BoardMapFrame& f, int mx, int my, int* x, int* y)
{
    const int W = f.width, H = f.height;
    if (!f.rotated)
    {
        *x = mx * (5 * (f.x1 - f.x0) / 3 + 2 * W) / W + f.x0 - 5 * (f.x1 - f.x0) / 15 - W;
        *y = (2 * H + f.y1 - f.y0) * (H - my) / H + f.y0 - H;
    }
    else
    {
        *x = (f.x1 + 2 * H - f.x0) * my / H + f.x0 - H;
        *y = mx * (4 * (f.y1 - f.y0) / 3 + 2 * W) / W + f.y0 - W - 4 * (f.y1 - f.y0) / 12;
        legacy_output::Log("converting from %3d %3d to %6d %6d", mx, my, *x, *y);
    }
}

// The result is not clamped, so a point beyond the margins gives pixels outside the display.
int board_to_map(int x, int y, int* mx, int* my)
{
    if (!Ready() || mx == nullptr || my == nullptr)
        return -1;
    board_to_map_in(CurrentFrame(), x, y, mx, my);
    return 0;
}

int map_to_board(int mx, int my, int* x, int* y)
{
    if (!Ready() || x == nullptr || y == nullptr)
        return -1;
    map_to_board_in(CurrentFrame(), mx, my, x, y);
    return 0;
}

int board_map_colour_index(char code)
{
    switch (code)
    {
    case 'B':
        return 0;
    case 'C':
        return 2;
    case 'D':
    case 'R':
        return 3;
    case 'E':
        return 1;
    case 'I':
    case 'Y':
        return 6;
    case 'M':
        return 5;
    case 'X':
        return 255;
    // Codes without a case share this colour, among them the 'F' that draw_fiducials uses.
    default:
        return 4;
    }
}

void set_board_map_colour(char code)
{
    const int colour = board_map_colour_index(code);
    // Compares indexes, not codes, so going from 'D' to 'R' sends nothing.
    if (colour == lastColour)
        return;
    lastColour = colour;
    display_link().SetColour(colour);
}

int put_box(int x1, int y1, int x2, int y2, int fill)
{
    if (!Ready())
        return -1;
    int box[4];
    if (!MapBox(x1, y1, x2, y2, box))
    {
        if (++clipErrors <= 10)
            legacy_output::Console("Scaling problem in put_box %4d %4d %4d %4d\n", x1, y1, x2, y2);
        return -1;
    }
    // A box partly outside is drawn with its edges moved to the display border. Filling needs both
    // the caller's request and the display's setting.
    display_link().DrawRectangle(box[0], box[1], box[2], box[3],
                                 fill != 0 && display_link().FillEnabled());
    return 0;
}

int put_ellipse(int x1, int y1, int x2, int y2)
{
    if (!Ready())
        return -1;
    int box[4];
    if (!MapBox(x1, y1, x2, y2, box))
    {
        if (++clipErrors <= 10)
            legacy_output::Console("Scaling problem in put_elipse%6d%6d %5d%6d\n", x1, y1, x2, y2);
        return -1;
    }
    display_link().DrawEllipse(box[0], box[1], box[2], box[3]);
    return 0;
}

// Unlike boxes, lines are passed on without clipping, since clamping the end points would change
// the slope.
int put_line(int x1, int y1, int x2, int y2)
{
    int ax, ay, bx, by;
    if (board_to_map(x1, y1, &ax, &ay) < 0 || board_to_map(x2, y2, &bx, &by) < 0)
        return -1;
    display_link().DrawLine(ax, ay, bx, by);
    return 0;
}

int draw_row_box(const char* type, const int* box, int fill)
{
    if (type != nullptr && type[0] == 'e')
        return put_ellipse(box[0], box[1], box[2], box[3]);
    // Two characters are compared, so any type starting with "P3" is drawn as a line between the
    // box corners.
    if (type != nullptr && std::strncmp(type, "P3", 2) == 0)
        return put_line(box[0], box[1], box[2], box[3]);
    return put_box(box[0], box[1], box[2], box[3], fill);
}

int draw_fiducials(int highlight)
{
    if (!Ready())
        return -1;
    // Entry 0 is not used, so a count of 1 means no fiducials. The larger of the two counts is
    // taken and held to the table size.
    const int last = std::min(std::max(fid_count, fid_table_size), kFiducialEntries);
    for (int e = 1; e < last; ++e)
    {
        // A negative highlight selects a fiducial: -2 marks entry 2. Zero or a positive value
        // marks none.
        set_board_map_colour(highlight < 0 && e == -highlight ? 'X' : 'F');
        int mx, my;
        board_to_map(fid_table[e].x, fid_table[e].y, &mx, &my);
        display_link().DrawPoint(mx, my);
        // Entry 3 gets a number when it differs from entry 2, since equal positions would print
        // one label over the other.
        const bool labelled =
            e == 1 || e == 2 ||
            (e == 3 && (fid_table[3].x != fid_table[2].x || fid_table[3].y != fid_table[2].y));
        if (labelled)
            display_link().DrawText(mx, my, std::to_string(e));
    }
    return 0;
}

int draw_rows(int mode, int colour)
{
    if (!Ready())
        return -1;
    for (int v = 0; v < c_view; ++v)
    {
        const ViewRecord& view = view_table[v];
        for (int r = 0; r < view.row_count; ++r)
        {
            const RowRecord& row = row_table[view.first_row + r];
            display_link().SetColour(std::strncmp(row.name, "n0000", 5) == 0 ? 1 : 2);
            // The colour was set past the cache, so the cached index no longer holds.
            lastColour = -1;
            int box[4];
            BoardBox(view, row, box);
            if (mode <= 0)
                draw_row_box(row.type, box, 0);
            else
                legacy_output::Log(
                    "draw_rows: result offsets are not available (mode %d, colour %d)", mode,
                    colour);
        }
    }
    display_link().DrawText(0, 0, get_board_name());
    // A negative mode draws without refreshing and leaves that to the caller.
    if (mode >= 0)
        display_link().Refresh();
    return 0;
}

int refresh_board_display(int mode)
{
    if (!Ready())
        return -1;
    display_link().Clear();
    inspection_run_link().SetViewportByMode(0);
    // The extent must be current before the first shape, because each mapping reads it.
    set_min_max();
    if (mode == 2)
        draw_fiducials(0);
    return draw_rows(0, 2);
}

// Mode 0 shows fiducials, view outlines and the path between views; mode 1 fills rows with
// duplicate results; other modes colour rows by result. A highlight of zero or more marks a view,
// a negative one a fiducial, both in mode 0.
int show_board_summary(int mode, int highlight)
{
    if (!Ready())
        return -1;
    set_min_max();
    display_link().Clear();
    lastColour = -1;
    inspection_run_link().SetViewportByMode(0);
    if (mode == 0)
        draw_fiducials(highlight);
    // Outlines are shown when the CAD link gives no setting.
    const bool outlines = cad_link().ViewOutlinesOn().value_or(true);
    for (int v = 0; v < c_view; ++v)
    {
        const ViewRecord& view = view_table[v];
        if (mode == 0)
        {
            if (outlines)
            {
                set_board_map_colour(v == highlight ? 'X' : 'C');
                // The view position is the centre of its outline, hence half the view size to each
                // side.
                put_box(view.x - view_size[0] / 2, view.y - view_size[1] / 2,
                        view.x + view_size[0] / 2, view.y + view_size[1] / 2, 0);
            }
            if (v > 0)
            {
                set_board_map_colour('D');
                put_line(view_table[v - 1].x, view_table[v - 1].y, view.x, view.y);
            }
        }
        for (int r = 0; r < view.row_count; ++r)
        {
            const RowRecord& row = row_table[view.first_row + r];
            int box[4];
            BoardBox(view, row, box);
            int fill = 0;
            if (mode == 0)
            {
                set_board_map_colour('E');
            }
            else if (mode == 1)
            {
                fill = results_link().HasDuplicateResult(row.name).value_or(false) ? 1 : 0;
                set_board_map_colour(fill != 0 ? 'X' : 'E');
            }
            else
            {
                // The result is looked up by the row's index in the whole table, not within the
                // view, and a row without a result keeps the 'E' colour.
                set_board_map_colour(
                    results_link().ResultColourCode(view.first_row + r, mode).value_or('E'));
            }
            draw_row_box(row.type, box, fill);
        }
    }
    // Each block is a circle reaching 1000 microns to each side of its position.
    for (int b = 0; b < c_block; ++b)
        put_ellipse(block_records[b].x - 1000, block_records[b].y - 1000, block_records[b].x + 1000,
                    block_records[b].y + 1000);
    display_link().DrawText(display_link().Width() / 2, 10, get_board_name());
    display_link().Refresh();
    return 0;
}

int board_map_clip_errors()
{
    return clipErrors;
}
