/*
 * Answers questions about the rows and views of the loaded board by scanning row_table and
 * view_table directly. Nearly everything rests on two checks, row_on_board and RowViewValid, which
 * also end the loops, so an unloaded board simply yields "not found". view_of_row links a row to
 * its view, and the position queries then turn the row's view-relative box into board coordinates
 * by adding x and subtracting y. The tables are only read here; the one state kept between calls
 * is the index of the type walk.
 */
#include "engine/inspection/legacy/navigation/RowQueries.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/boxarea/BoxArea.h"
#include "engine/inspection/legacy/views/AlternativeTypes.h"

#include "engine/board/legacy/cad/BoardPartNames.h"
#include "engine/board/legacy/model/BoardMap.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/image/display/ImagePlanes.h"

#include <cstring>

namespace
{

constexpr std::size_t kDevicePositionNameChars = 39;

// One index shared by all callers, so two walks over the types cannot be interleaved. It starts at
// 0 and is not reset when a walk ends.
int& RowIterator()
{
    static int next = 0;
    return next;
}

// Stops at the field's size, so a text that fills its array without a terminating zero is still
// read correctly.
template <std::size_t N> std::string RowField(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

bool RowViewValid(int view)
{
    return view_table != nullptr && view >= 0 && view < c_view;
}

} // namespace

bool row_on_board(int row)
{
    return row_table != nullptr && row >= 0 && row < c_row;
}

std::string row_name(int row)
{
    return row_on_board(row) ? RowField(row_table[row].name) : std::string();
}
std::string row_type(int row)
{
    return row_on_board(row) ? RowField(row_table[row].type) : std::string();
}
std::string row_part_number(int row)
{
    return row_on_board(row) ? RowField(row_table[row].part_number) : std::string();
}
std::string row_text4(int row)
{
    return row_on_board(row) ? RowField(row_table[row].view_text) : std::string();
}
std::string row_search_text(int row)
{
    return row_on_board(row) ? RowField(row_table[row].shape) : std::string();
}
std::string row_second_name(int row)
{
    return row_on_board(row) ? RowField(row_table[row].parent_name) : std::string();
}

// Only the end of each view's range is compared, which relies on the views holding their rows in
// ascending order. With views covering rows 0-9 and 10-14, row 12 gives view 1 and row 15 gives
// -1. A negative row is not rejected and matches the first view tried that ends above it, so
// callers check the row first.
int view_of_row(int row, int startView)
{
    // The sum is formed in 64 bits so that a large first row plus count cannot overflow.
    for (int v = startView < 0 ? 0 : startView; RowViewValid(v); ++v)
        if (static_cast<long long>(view_table[v].first_row) + view_table[v].row_count > row)
            return v;
    return -1;
}

int get_view_first_row(int view)
{
    return RowViewValid(view) ? view_table[view].first_row : -1;
}

int find_row_index(const std::string& name)
{
    if (name.size() < 2)
        return -1;
    for (int r = 0; row_on_board(r); ++r)
        if (row_name(r) == name)
            return r;
    return -1;
}

std::string get_component_text4(const std::string& name)
{
    return row_text4(find_row_by_name(name.c_str()));
}

std::string get_type_of_component(const std::string& name)
{
    return row_type(find_row_by_name(name.c_str()));
}

int get_row_name_and_type(int row, std::string* name, std::string* type)
{
    if (!row_on_board(row))
        return -1;
    *name = row_name(row);
    *type = row_type(row);
    return 0;
}

int get_row_texts(int row, std::string* name, std::string* type, std::string* partNumber)
{
    if (get_row_name_and_type(row, name, type) < 0)
        return -1;
    *partNumber = row_part_number(row);
    return 0;
}

void get_row_box(int row, int* x1, int* y1, int* x2, int* y2, const std::string& name)
{
    if (row < 0)
        row = 0;
    // Stops short of the last view, whose rows go to the lookup by name below. Unlike view_of_row,
    // this tests both ends of the view's range.
    for (int v = 0; v + 1 < c_view && row_on_board(row); ++v)
    {
        const ViewRecord& view = view_table[v];
        if (row < view.first_row || row >= view.first_row + view.row_count)
            continue;
        // Subtracting from view.y swaps the y edges: with view.y = 20000, box[1] = 900 and box[3]
        // = 1100 the result is y1 = 18900 and y2 = 19100, so y1 stays the smaller.
        const RowRecord& r = row_table[row];
        *x1 = view.x + r.box[0];
        *y1 = view.y - r.box[3];
        *x2 = view.x + r.box[2];
        *y2 = view.y - r.box[1];
        return;
    }
    SCAN_LOG("get_row_box", "GRB: row %d View %d, CurLastRow= %d, Name= %s", row, c_view - 1, c_row,
             name.c_str());
    glrb(x1, y1, x2, y2, name.c_str());
}

int get_row_aspect(int row)
{
    if (!row_on_board(row))
        return 3;
    const RowRecord& r = row_table[row];
    // Widened before subtracting, so box edges of opposite sign cannot overflow.
    const long long w = static_cast<long long>(r.box[2]) - r.box[0];
    const long long h = static_cast<long long>(r.box[3]) - r.box[1];
    return h > w ? 1 : w > h ? 2 : 3;
}

int row_is_horizontal(int row)
{
    if (!row_on_board(row))
        return 0;
    // Types beginning with 'e' count as horizontal whatever their angle; for the others only
    // exactly 0 and 180 do, so 360 or -180 answers 0.
    if (row_table[row].type[0] == 'e')
        return 1;
    const int angle = row_table[row].values5_8[3];
    return angle == 0 || angle == 180 ? 1 : 0;
}

int get_name_coords(const std::string& name, int* x, int* y, int* angle)
{
    const int row = find_row_by_name(name.c_str());
    const int view = row >= 0 ? view_of_row(row, 0) : -1;
    if (row < 0 || view < 0)
    {
        SCAN_LOG("get_name_coords", "get_name_coords error: <%s> not found in rows", name.c_str());
        return -1;
    }
    // The centre is the middle of the stored box, with y flipped: edges 900 and 1100 in a view at
    // y = 20000 give 19000.
    const RowRecord& r = row_table[row];
    *x = view_table[view].x + (r.box[0] + r.box[2]) / 2;
    *y = view_table[view].y - (r.box[1] + r.box[3]) / 2;
    *angle = r.values5_8[3];
    return row;
}

int find_row_by_text4(const std::string& text, std::string* type, std::string* partNumber)
{
    for (int r = 0; row_on_board(r); ++r)
        if (row_text4(r) == text)
        {
            *type = row_type(r);
            *partNumber = row_part_number(r);
            return r;
        }
    *type = "All/Any";
    *partNumber = "All/Any";
    return -1;
}

bool type_in_program(const std::string& type)
{
    // These two types are accepted without looking at the rows, even when no board is loaded.
    if (type == "n0000" || type == "r0805")
        return true;
    for (int r = 0; row_on_board(r); ++r)
        if (row_type(r) == type)
            return true;
    return false;
}

bool type_in_program_or_alternatives(const std::string& type)
{
    return type_in_program(type) || tiat(type) != 0;
}

void reset_row_iterator(int i)
{
    RowIterator() = i;
}

// The returned index is already one past the row whose type was copied: from index 0 the caller
// gets row 0's type and the answer 1.
int next_row_type(std::string* type)
{
    int& i = RowIterator();
    if (!row_on_board(i))
        return -1;
    *type = row_type(i);
    i += 1;
    return i;
}

int find_device_position(const std::string& name, int* x, int* y, int* row, int* view)
{
    // Only the first 39 characters take part, so longer names that differ after that find the same
    // row.
    const std::string wanted = name.substr(0, kDevicePositionNameChars);
    *x = *y = *row = *view = 0;
    for (int r = 0; row_on_board(r); ++r)
    {
        if (row_name(r) != wanted && row_second_name(r) != wanted)
            continue;
        const int v = view_of_row(r, 0);
        // The first matching row decides: if no view holds it, the search ends instead of trying
        // later rows. The outputs are still the zeros set above.
        if (v < 0)
            return -1;
        const RowRecord& box = row_table[r];
        board_to_map(view_table[v].x + (box.box[0] + box.box[2]) / 2,
                     view_table[v].y - (box.box[1] + box.box[3]) / 2, x, y);
        *row = r;
        *view = v;
        return 0;
    }
    return -1;
}

namespace
{

// Shared by the exact and the prefix-free search, which differ only in the test passed in. Array
// entries past the returned count keep their old contents, and a view entry is -1 when no view
// reaches the row.
template <typename Same>
int FindRowsBySecondName(Same same, SecondNameRows& rows, SecondNameRows& views)
{
    int count = 0;
    for (int r = 0; row_on_board(r) && count < kMaxSecondNameRows; ++r)
    {
        if (!same(row_second_name(r)))
            continue;
        rows[static_cast<std::size_t>(count)] = r;
        views[static_cast<std::size_t>(count)] = view_of_row(r, 0);
        ++count;
    }
    return count;
}

} // namespace

int find_rows_by_second_name(const std::string& name, SecondNameRows& rows, SecondNameRows& views)
{
    return FindRowsBySecondName([&name](const std::string& second) { return second == name; }, rows,
                                views);
}

int find_rows_by_plain_second_name(const std::string& name, SecondNameRows& rows,
                                   SecondNameRows& views)
{
    // Stripped once before the scan; each row's second name is stripped inside the test.
    const std::string plain = strip_panel_prefix(name);
    return FindRowsBySecondName([&plain](const std::string& second)
                                { return strip_panel_prefix(second) == plain; },
                                rows, views);
}

// Uses find_device_position only for the row and view. Its map coordinates are dropped, and the
// centre is worked out again from the box in the view's own units.
int get_component_centre(const std::string& name, int* x, int* y, int* angle)
{
    int mapX = 0, mapY = 0, row = 0, view = 0;
    if (find_device_position(name, &mapX, &mapY, &row, &view) < 0)
        return -1;
    const RowRecord& r = row_table[row];
    *x = view_table[view].x + (r.box[0] + r.box[2]) / 2;
    *y = view_table[view].y - (r.box[1] + r.box[3]) / 2;
    *angle = r.values5_8[3];
    return 0;
}

int component_in_view(const std::string& name)
{
    int mapX = 0, mapY = 0, row = 0, view = 0;
    const int navigation = scan_context().road.navigationView;
    if (find_device_position(name, &mapX, &mapY, &row, &view) < 0 || !RowViewValid(navigation))
        return 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    get_row_box(row, &x1, &y1, &x2, &y2, name);
    const int halfX = pixels_to_microns_x_rounded(XS) / 2;
    const int halfY = pixels_to_microns_y_rounded(YS) / 2;
    const ViewRecord& v = view_table[navigation];
    // All four edges must fit, touching included; a box that is only partly in the image answers
    // 0. With half a width of 5000 and the view at x = 10000, the box must lie within 5000 to
    // 15000.
    const bool inside =
        x1 >= v.x - halfX && x2 <= v.x + halfX && y1 >= v.y - halfY && y2 <= v.y + halfY;
    return inside ? 1 : 0;
}

int view_holding_row(int row)
{
    const int view = view_of_row(row, 0);
    // The count is one past the last valid index, so the answer must be checked before it indexes
    // view_table.
    return view < 0 ? c_view : view;
}

int find_first_row_by_second_name(const std::string& name, int* row, int* view)
{
    // Goes through the views rather than the rows, so a row claimed by no view is not found, and
    // the lowest view wins over the lowest row.
    for (int v = 0; RowViewValid(v); ++v)
        for (int j = 0; j < view_table[v].row_count; ++j)
        {
            const int r = view_table[v].first_row + j;
            if (!row_on_board(r) || row_second_name(r) != name)
                continue;
            *row = r;
            *view = v;
            return 1;
        }
    return 0;
}
