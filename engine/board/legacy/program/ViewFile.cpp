/*
 * Turns the text of a view file into the board model's tables and back. Reading dispatches on a
 * line's first letter, and the order of lines matters: an R row belongs to the view opened by the
 * V line before it, and a view's row count is settled when the next view opens or the file ends.
 * Writing takes a list of table indices, in table order or route order, builds the whole text in
 * memory and hands it to one atomic write. Both directions work on the global tables and counters
 * of the board model.
 */
#include "engine/board/legacy/program/ViewFile.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/CadLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/frame/utilities/CheckedMath.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{

std::string ViewFilePath()
{
    return std::string(cad_directory()) + "/" + view_file_name;
}

// Tallies of one read. A row of missing type counts neither as paste nor as component, so it
// cannot make a view mixed.
struct RowCounts
{
    int missingType = 0;
    int paste = 0;
    int component = 0;
    int mixedViews = 0;
};

// Parses one R line and appends it to row_table. The two flags belong to the view now open;
// read_view_file clears them when that view is closed.
void ReadRowLine(const std::string& line, RowCounts& counts, bool& viewHasPaste,
                 bool& viewHasComponent)
{
    RowRecord row{};
    char name[20] = {}, type[24] = {}, part[128] = {}, viewText[128] = {}, parent[128] = {},
         shape[128] = {};
    // Each text width is one less than its buffer, leaving room for the ending null. Scanning
    // stops at the first field that does not fit, and the fields after it keep their zero or empty
    // start values.
    const int n = std::sscanf(
        line.c_str(), "R: %d %d %d %d %d %d %d %d %d %19s %d %d %d %23s %127s %127s %127s %127s",
        &row.box[0], &row.box[1], &row.box[2], &row.box[3], &row.values5_8[0], &row.values5_8[1],
        &row.values5_8[2], &row.values5_8[3], &row.pad_count, name, &row.values11_13[0],
        &row.values11_13[1], &row.values11_13[2], type, part, viewText, parent, shape);
    // The four box values are the least a row needs; everything after them is optional.
    if (n < 4)
        return;
    // The view text is the 16th field. When it is missing, the count of views opened so far stands
    // in, which is the current view's number counted from 1.
    if (n < 16)
        std::snprintf(viewText, sizeof viewText, "%d", real_c_view);
    // A zero third value takes the larger of the two before it: 30 50 0 becomes 30 50 50.
    if (row.values11_13[2] == 0)
        row.values11_13[2] = std::max(row.values11_13[0], row.values11_13[1]);
    // Lower case comes before the prefix tests below, so "PA_" and "pa_" are treated alike. Part
    // number and shape keep their case.
    legacy_text::LowerInPlace(name);
    legacy_text::LowerInPlace(type);
    legacy_text::LowerInPlace(parent);
    if (std::strncmp(type, "pa_", 3) == 0)
        add_automatic_paste_type(type, part, shape);
    else if (std::strncmp(type, "wbr_", 4) == 0)
        add_bridge_type(type, part);
    legacy_text::Copy(row.name, name);
    legacy_text::Copy(row.type, type);
    legacy_text::Copy(row.part_number, part);
    legacy_text::Copy(row.view_text, viewText);
    legacy_text::Copy(row.parent_name, parent);
    legacy_text::Copy(row.shape, shape);
    if (std::strcmp(type, "n0000") == 0)
        ++counts.missingType;
    else if (type[0] == 'p')
    {
        ++counts.paste;
        viewHasPaste = true;
    }
    else
    {
        ++counts.component;
        viewHasComponent = true;
    }
    // A name that begins with a digit carries its panel number in front, so "12u3" gives 12. The
    // smallest one seen is kept, with 0 standing for none yet.
    if (std::isdigit(static_cast<unsigned char>(name[0])))
    {
        const int panel = std::atoi(name);
        if (first_panel_number == 0 || panel < first_panel_number)
            first_panel_number = panel;
    }
    // When the table is full the index steps back by one, so further rows overwrite the last slot
    // and do not run past the end.
    if (real_c_row >= rows_limit)
    {
        legacy_output::Console("Error: Too many  Rows %d vs %d\n", real_c_row, rows_limit);
        real_c_row = rows_limit - 1;
    }
    // The sum is made in long long and then held to int, so large pad counts from the file cannot
    // overflow it.
    total_pads = kyv::checked::ClampToInt(static_cast<long long>(total_pads) + row.pad_count);
    row_table[real_c_row++] = row;
}

// Formats one row as an R line with its box relative to the view, the form in which read_view_file
// takes rows in.
std::string RowLine(const RowRecord& r, const ViewRecord& v)
{
    int box[4] = {r.box[0], r.box[1], r.box[2], r.box[3]};
    if (rows_relative == 0)
    {
        // Held to the range of int: a box too far from its view for that
        // is not one a camera image holds anyway.
        const auto relative = [](long long a, long long b)
        { return kyv::checked::ClampToInt(a - b); };
        // Going relative flips the y axis, so the two y values also trade places to keep the
        // smaller first. For a view at 1000, 2000 the box 1100 1700 1200 1900 becomes 100 100 200
        // 300.
        box[0] = relative(r.box[0], v.x);
        box[1] = relative(v.y, r.box[3]);
        box[2] = relative(r.box[2], v.x);
        box[3] = relative(v.y, r.box[1]);
    }
    return legacy_text::Format(
        "R: %6d %6d %6d %6d %4d %4d %4d %4d %2d %7s %2d %2d %2d %9s %12s %6s %s %s\n", box[0],
        box[1], box[2], box[3], r.values5_8[0], r.values5_8[1], r.values5_8[2], r.values5_8[3],
        r.pad_count, std::string(legacy_text::View(r.name)).c_str(), r.values11_13[0],
        r.values11_13[1], r.values11_13[2], std::string(legacy_text::View(r.type)).c_str(),
        std::string(legacy_text::View(r.part_number)).c_str(),
        std::string(legacy_text::View(r.view_text)).c_str(),
        std::string(legacy_text::View(r.parent_name)).c_str(),
        std::string(legacy_text::View(r.shape)).c_str());
}

// Builds the whole file; order holds zero-based indices into view_table. Lines that begin with '!'
// fall to the reader's default case, so the counts, the "!S:" extents and the "!X:" view size are
// not read back.
std::string ViewFileText(const std::vector<int>& order)
{
    std::string out;
    out += legacy_text::Format("!\n!   %s:   %d Views, %d Rows, %d Pads\n!\n", view_file_name,
                               c_view, c_row, total_pads);
    out += legacy_text::Format("!S: %d %d %d %d\n!\n", board_min_xy[0], board_min_xy[1],
                               board_max_xy[0], board_max_xy[1]);
    if (bw > 100)
        out += legacy_text::Format("W: %d\n", bw);
    for (int e = 1; e <= 4; ++e)
        out +=
            legacy_text::Format("F: %6d %6d %4d\n", fid_table[e].x, fid_table[e].y, fid_table[e].n);
    // Group g takes entries 4g+1 to 4g+4, so group 1 fills 5 to 8 behind the four F entries. The
    // bound keeps a group's last entry inside the table.
    for (int g = 1; g <= local_fid_count && 4 * g + 4 < kFiducialEntries; ++g)
    {
        out += "!\n";
        for (int k = 1; k <= 4; ++k)
            out += legacy_text::Format("L: %6d %6d %2d %2d\n", fid_table[4 * g + k].x,
                                       fid_table[4 * g + k].y, g, 4 * g + k);
    }
    out += legacy_text::Format("!\nP: %d \n!\n", panel_count);
    for (int o = 0; o < panel_offset_count; ++o)
        out += legacy_text::Format("O: %6d %6d\n", panel_offsets[o].x, panel_offsets[o].y);
    out += "!\n";
    for (int b = 0; b < c_block && b < kMaxBlocks; ++b)
        out += legacy_text::Format("B: %6d %6d %s\n", block_records[b].x, block_records[b].y,
                                   std::string(legacy_text::View(block_records[b].name)).c_str());
    out += legacy_text::Format("!\n!X: %d %d\n!\n", view_size[0], view_size[1]);
    for (int v : order)
    {
        const ViewRecord& view = view_table[v];
        // A view at 0, 0 without rows counts as an unused record: it is logged and gets no V line.
        if (view.x == 0 && view.y == 0 && view.row_count == 0)
            legacy_output::Log("Dump View Error: c_view = %d, No= %d (%d, %d)", c_view, v, view.x,
                               view.y);
        else
            out += legacy_text::Format("V: %6d %6d %3d %d\n", view.x, view.y, v,
                                       view.row_count == 0 ? 1 : 0);
        for (int r = 0; r < view.row_count; ++r)
        {
            const int row = view.first_row + r;
            // The row index comes from stored view data, so it is checked against the table before
            // use.
            if (row >= 0 && row < rows_limit)
                out += RowLine(row_table[row], view);
        }
    }
    return out;
}

// Writes the views of order and returns how many indices it held, or -1 after telling the operator
// and waiting for a key.
int WriteViews(const std::vector<int>& order)
{
    const std::string path = ViewFilePath();
    // The name test stands first, so nothing is written under a name that is not plain relative.
    if (!legacy_files::IsPlainRelative(view_file_name) ||
        !legacy_files::WriteAtomic(path, ViewFileText(order)))
    {
        legacy_output::Console("\n Error opening file (%s) for view write !\n", path.c_str());
        older_console().WaitKey();
        return -1;
    }
    return static_cast<int>(order.size());
}

} // namespace

int read_view_file(ViewFileCounts* found)
{
    // The tables are allocated on first use; without them there is nowhere to read into.
    if (row_table == nullptr && allocate_board_model() < 0)
        return -1;
    const auto lines = legacy_files::ReadLines(ViewFilePath(), 256);
    if (!lines.has_value() || !legacy_files::IsPlainRelative(view_file_name))
        return -1;
    // Clearing waits until the file has been read and its name accepted, so a failed read leaves
    // the former model in place.
    clear_board_model();
    RowCounts counts;
    bool viewHasPaste = false, viewHasComponent = false;
    int localPanel = -1, localEntry = 0;
    // Closes the view opened last. Its row count is the distance from its first row to the current
    // row: opened at row 5 and closed at row 8, it has 3. Before the first V line there is no view
    // to close and just the flags are cleared.
    auto closeView = [&]()
    {
        if (real_c_view > 0)
        {
            ViewRecord& last = view_table[real_c_view - 1];
            last.row_count = real_c_row - last.first_row;
            if (viewHasPaste && viewHasComponent)
                ++counts.mixedViews;
        }
        viewHasPaste = viewHasComponent = false;
    };
    for (const std::string& line : *lines)
    {
        if (line.empty())
            continue;
        // Zeroed for each line, so an optional number that is missing reads as 0.
        int a = 0, b = 0, c = 0, d = 0;
        switch (line[0])
        {
        case 'B':
        {
            char name[20] = {};
            // Scanning starts behind the two-character tag, and the minimum keeps a bare "B" from
            // starting past the end of the string. The name is optional.
            if (c_block < kMaxBlocks &&
                std::sscanf(line.c_str() + std::min<std::size_t>(2, line.size()), "%d %d %19s", &a,
                            &b, name) >= 2)
            {
                block_records[c_block].x = a;
                block_records[c_block].y = b;
                if (name[0] != '\0')
                    legacy_text::Copy(block_records[c_block].name, name);
                ++c_block;
            }
            break;
        }
        case 'F':
            if (std::sscanf(line.c_str(), "F: %d %d %d", &a, &b, &c) >= 2)
            {
                // A full table gets the same treatment as the rows: the last entry is overwritten.
                if (fid_count >= kFiducialEntries)
                {
                    legacy_output::Console("\nError; Too many Fiducials (%d)\n", fid_count);
                    fid_count = kFiducialEntries - 1;
                }
                fid_table[fid_count] = FiducialEntry{a, b, 0, c};
                ++fid_count;
            }
            break;
        case 'L':
        {
            if (std::sscanf(line.c_str(), "L: %d %d %d", &a, &b, &c) == 3)
            {
                // The entry number counts up while the group number stays the same and restarts at
                // 1 when it changes. The third line in a row for group 2 therefore lands in entry
                // 4 * 2 + 3 = 11.
                localEntry = c == localPanel ? localEntry + 1 : 1;
                localPanel = c;
                // The group number comes straight from the file, so it is checked before it
                // becomes an index.
                if (c >= 1 && c < 32 && 4 * c + localEntry < kFiducialEntries)
                {
                    fid_table[4 * c + localEntry] = FiducialEntry{a, b, 0, 4 * c + localEntry};
                    local_fid_count = c;
                    fid_table_size = localEntry + 4 * c + 1;
                }
            }
            break;
        }
        case 'O':
            if (std::sscanf(line.c_str(), "O: %d %d", &a, &b) == 2 &&
                panel_offset_count < kMaxPanelOffsets)
            {
                panel_offsets[panel_offset_count++] = PanelOffset{a, b};
                // Offsets without a panel count before them imply at least one panel.
                if (panel_count == 0)
                    panel_count = 1;
            }
            break;
        case 'P':
            if (std::sscanf(line.c_str(), "P: %d", &a) == 1)
                panel_count = a;
            break;
        case 'R':
            ReadRowLine(line, counts, viewHasPaste, viewHasComponent);
            break;
        case 'S':
            if (std::sscanf(line.c_str(), "S: %d %d %d %d", &a, &b, &c, &d) == 4)
            {
                board_min_xy[0] = a;
                board_min_xy[1] = b;
                board_max_xy[0] = c;
                board_max_xy[1] = d;
            }
            break;
        case 'V':
            // The view number is skipped and not counted in the result, so two conversions are
            // enough. A missing last value leaves c at 0 and the view is taken.
            if (std::sscanf(line.c_str(), "V: %d %d %*d %d", &a, &b, &c) >= 2 && c == 0)
            {
                // This must run before the new record is stored, while real_c_view - 1 is still
                // the view being closed.
                closeView();
                if (real_c_view >= kMaxViews - 1)
                {
                    legacy_output::Console("Error: Too many Views %d vs %d\n", real_c_view,
                                           kMaxViews - 1);
                    real_c_view = kMaxViews - 2;
                }
                // The current row count becomes the view's first row, from which closeView later
                // works out its length.
                view_table[real_c_view++] = ViewRecord{a, b, -1, 0, real_c_row};
            }
            break;
        case 'W':
            if (std::sscanf(line.c_str(), "W: %d", &a) == 1)
                bw = a;
            break;
        default:
            break;
        }
    }
    // No V line follows the last view, so it is closed here.
    closeView();
    c_view = real_c_view;
    c_row = real_c_row;
    // Boxes in the file are already relative; the flag makes RowLine write them back unchanged.
    rows_relative = 1;
    legacy_output::Log("view file %s: %d views, %d rows, %d paste, %d components, %d missing "
                       "types, %d mixed views",
                       view_file_name, c_view, c_row, counts.paste, counts.component,
                       counts.missingType, counts.mixedViews);
    if (found != nullptr)
        *found = ViewFileCounts{counts.missingType, counts.mixedViews};
    return 0;
}

// Writes the views in table order: c_view of them when all is set, else real_c_view. Right after a
// read the two counts are equal.
int dump_raw_data(int all)
{
    std::vector<int> order;
    const int count = all != 0 ? c_view : real_c_view;
    for (int v = 0; v < count; ++v)
        order.push_back(v);
    const int written = WriteViews(order);
    legacy_output::Log(" dump_raw_data(%d): result is %d Views Written", all, written);
    return written;
}

int write_view_file(int draw)
{
    CadLink& cad = cad_link();
    // The route is fetched before the display is cleared, so a missing route leaves the picture as
    // it was.
    const std::optional<std::vector<int>> route = cad.RouteOrder();
    if (!route.has_value())
    {
        legacy_output::Log("write_view_file: the view route is not available");
        return -1;
    }
    if (draw != 0)
    {
        clear_display();
        // A route that cannot be drawn is logged, and the file is still written.
        if (!cad.DrawCurrentRoute().has_value())
            legacy_output::Log("write_view_file: the route cannot be drawn");
    }
    std::vector<int> order;
    // Route numbers count from 1 and table indices from 0; numbers outside the table are dropped.
    // With 3 views the route 3, 1, 9 gives the order 2, 0. A view that is not on the route is not
    // written.
    for (int number : *route)
        if (number >= 1 && number <= real_c_view)
            order.push_back(number - 1);
    return WriteViews(order);
}
