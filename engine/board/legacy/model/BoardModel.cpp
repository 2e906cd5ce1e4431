/*
 * Holds the loaded board as global tables of views, rows, panel offsets, blocks and fiducials,
 * with their counts. allocate_board_model must run first: it creates the three large tables and
 * clears the model, and clear_board_model empties it again without freeing memory. set_view_size
 * takes the view size from the camera scales, and set_min_max then uses it to work out the board
 * extent. The remaining functions search, rename or report on the tables, going by the counts
 * rather than the table capacity.
 */
#include "engine/board/legacy/model/BoardModel.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/utilities/CheckedMath.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

char view_file_name[64] = "";
int view_image_width = 0;
int view_image_height = 0;
// Null until allocate_board_model succeeds; the memory belongs to viewStorage.
ViewRecord* view_table = nullptr;
int c_view = 0;
int real_c_view = 0;
RowRecord* row_table = nullptr;
// Must not grow once the row table exists, because clear_board_model zeroes this many records.
int rows_limit = kDefaultRowsLimit;
int c_row = 0;
int real_c_row = 0;
int total_pads = 0;
// Nonzero means that row boxes are offsets from their view's position instead of board
// coordinates.
int rows_relative = 0;
PanelOffset* panel_offsets = nullptr;
int panel_offset_count = 0;
int panel_count = 1;
BlockRecord block_records[kMaxBlocks];
int c_block = 0;
FiducialEntry fid_table[kFiducialEntries];
// Starts at 1 because entry 0 of fid_table is not used.
int fid_count = 1;
int local_fid_count = 0;
int fid_table_size = 1;
int board_min_xy[2] = {0, 0};
int board_max_xy[2] = {0, 0};
// Stays zero until set_view_size succeeds, and set_min_max then adds no margin.
int view_size[2] = {0, 0};
int bw = 0;
int first_panel_number = 0;
int last_panel_prefix = 0;
char panel_prefix_text[16] = "";
int board_homed = 0;

namespace
{

// These vectors own the tables. Resizing one would leave the matching global pointer dangling
// unless it is set again.
std::vector<ViewRecord> viewStorage;
std::vector<RowRecord> rowStorage;
std::vector<PanelOffset> offsetStorage;

} // namespace

// Each table is created only if its pointer is null, so a call after a failure retries just what
// is absent. Calling it again on a complete model keeps the memory but erases the contents.
int allocate_board_model()
{
    try
    {
        if (view_table == nullptr)
        {
            viewStorage.assign(kMaxViews, ViewRecord{});
            view_table = viewStorage.data();
        }
    }
    catch (const std::bad_alloc&)
    {
        legacy_output::Console("Cannot Alloc Memory for Views \n");
        return -1;
    }
    try
    {
        if (row_table == nullptr)
        {
            // Raises a small limit before it is used, so a limit of 10 gives 30 records.
            rows_limit = std::max(rows_limit, 30);
            rowStorage.assign(static_cast<std::size_t>(rows_limit), RowRecord{});
            row_table = rowStorage.data();
        }
    }
    catch (const std::bad_alloc&)
    {
        legacy_output::Console("Cannot Alloc Memory for %d Rows !\n", rows_limit);
        return -1;
    }
    try
    {
        if (panel_offsets == nullptr)
        {
            offsetStorage.assign(kMaxPanelOffsets, PanelOffset{});
            panel_offsets = offsetStorage.data();
        }
    }
    catch (const std::bad_alloc&)
    {
        legacy_output::Console("Cannot Alloc Memory for Panels !\n");
        return -1;
    }
    clear_board_model();
    legacy_output::Console("%d Row records allcated [OK]\n", rows_limit);
    return 0;
}

// Leaves the view file name, image and view sizes, rows_limit, rows_relative and board_homed as
// they are. Tables not yet allocated are skipped.
void clear_board_model()
{
    if (view_table != nullptr)
        std::memset(static_cast<void*>(view_table), 0, sizeof(ViewRecord) * kMaxViews);
    if (row_table != nullptr)
        std::memset(static_cast<void*>(row_table), 0,
                    sizeof(RowRecord) * static_cast<std::size_t>(rows_limit));
    if (panel_offsets != nullptr)
        std::memset(static_cast<void*>(panel_offsets), 0, sizeof(PanelOffset) * kMaxPanelOffsets);
    c_view = real_c_view = 0;
    c_row = real_c_row = 0;
    total_pads = 0;
    panel_offset_count = 0;
    panel_count = 1;
    c_block = 0;
    // Every block gets a default number and name, such as 3 and "bd3", though c_block stays 0 and
    // the searches see none yet.
    for (int i = 0; i < kMaxBlocks; ++i)
    {
        block_records[i] = BlockRecord{};
        block_records[i].number = i;
        legacy_text::Copy(block_records[i].name, legacy_text::Format("bd%d", i));
    }
    std::memset(static_cast<void*>(fid_table), 0, sizeof fid_table);
    fid_count = 1;
    local_fid_count = 0;
    fid_table_size = 1;
    board_min_xy[0] = board_min_xy[1] = 0;
    board_max_xy[0] = board_max_xy[1] = 0;
    bw = 0;
    first_panel_number = 0;
    last_panel_prefix = 0;
    panel_prefix_text[0] = '\0';
}

// ---------------------------------------------------------------- extent and sizes

void set_min_max()
{
    // Without views the previous extent stays in place.
    if (view_table == nullptr || c_view <= 0)
        return;
    // The first view seeds the range even if it has no rows or lies at 0, 0; the checks below
    // apply to the later views.
    int minX = view_table[0].x, maxX = view_table[0].x;
    int minY = view_table[0].y, maxY = view_table[0].y;
    auto widen = [&](int x, int y)
    {
        // A position of exactly 0, 0 counts as not set, so unused fiducials and blocks do not pull
        // the extent to the origin.
        if (x == 0 && y == 0)
            return;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    for (int v = 1; v < c_view; ++v)
    {
        if (view_table[v].row_count == 0)
        {
            legacy_output::Log("set min max rows = 0, view= %d", v);
            continue;
        }
        widen(view_table[v].x, view_table[v].y);
    }
    widen(fid_table[1].x, fid_table[1].y);
    widen(fid_table[2].x, fid_table[2].y);
    for (int b = 0; b < c_block; ++b)
        widen(block_records[b].x, block_records[b].y);
    // Positions come from the view file: sums are held to the range of int.
    const auto sum = [](long long a, long long b) { return kyv::checked::ClampToInt(a + b); };
    // A whole view size is added on each side, not half. View centres from 10000 to 50000 with a
    // view size of 8000 give an extent from 2000 to 58000.
    board_min_xy[0] = sum(minX, -static_cast<long long>(view_size[0]));
    board_max_xy[0] = sum(maxX, view_size[0]);
    board_min_xy[1] = sum(minY, -static_cast<long long>(view_size[1]));
    board_max_xy[1] = sum(maxY, view_size[1]);
    legacy_output::Log("set_min_max ( %5d, %5d, %d)",
                       sum(board_max_xy[0], -static_cast<long long>(board_min_xy[0])),
                       sum(board_max_xy[1], -static_cast<long long>(board_min_xy[1])), c_view);
}

// On failure the earlier sizes stay untouched. A single conversion that gives no value sets that
// size to 0.
int set_view_size()
{
    const ScaleLink& scales = scale_link();
    const auto image = scales.CameraImageSize();
    if (!scales.ScalesAvailable() || !image.has_value())
    {
        legacy_output::Log("set_view_size: camera scales not available");
        return -1;
    }
    view_image_width = image->first;
    view_image_height = image->second;
    view_size[0] = static_cast<int>(scales.PixelsToMicronsX(view_image_width).value_or(0.0));
    view_size[1] = static_cast<int>(scales.PixelsToMicronsY(view_image_height).value_or(0.0));
    legacy_output::Log("set_view_size: Xv = %6d %6d", view_size[0], view_size[1]);
    return 0;
}

// Builds the path as start point, views in table order and end point, and returns the number of
// points. The start is a fiducial if one is set, and the end is fiducial 1 or else the start
// again. Without fiducials, views A and B give A, B, A; with no views either, the result is one
// point at 0, 0.
int get_route_points(std::vector<std::pair<int, int>>* points)
{
    if (points == nullptr || view_table == nullptr)
        return 0;
    points->clear();
    std::pair<int, int> start{fid_table[2].x, fid_table[2].y};
    if (local_fid_count >= 1 && local_fid_count <= 15)
    {
        // Each local fiducial set takes four entries, so set 1 starts from entry 6 and set 15 from
        // entry 62. If that entry is zero, the one before it is tried.
        const int entry = 4 * local_fid_count + 2;
        start = {fid_table[entry].x, fid_table[entry].y};
        if (start.first == 0 && start.second == 0)
        {
            legacy_output::Log("original fids[2].x, y are zero !");
            start = {fid_table[entry - 1].x, fid_table[entry - 1].y};
        }
    }
    const bool separateStart = !(start.first == 0 && start.second == 0);
    if (separateStart)
        points->push_back(start);
    else if (real_c_view > 0)
        start = {view_table[0].x, view_table[0].y};
    for (int v = 0; v < real_c_view; ++v)
        points->emplace_back(view_table[v].x, view_table[v].y);
    if (fid_table[1].x != 0 || fid_table[1].y != 0)
        points->emplace_back(fid_table[1].x, fid_table[1].y);
    else
        points->push_back(start);
    return static_cast<int>(points->size());
}

// ---------------------------------------------------------------- accessors

const char* get_view_file_name()
{
    return view_file_name;
}

void set_view_file_name(const char* name)
{
    legacy_text::Copy(view_file_name, name != nullptr ? name : "");
}

// Accepts both slash directions; null gives an empty string.
std::string base_name(const char* path)
{
    const std::string_view text = path != nullptr ? std::string_view(path) : std::string_view();
    const std::size_t sep = text.find_last_of("/\\");
    return std::string(sep == std::string_view::npos ? text : text.substr(sep + 1));
}

const char* get_board_name()
{
    // The buffer is shared, so the next call overwrites the text an earlier caller still points
    // to.
    static char board[64];
    std::string name = base_name(view_file_name);
    // Cuts at the first dot, so "main.rev2.txt" becomes "main"; a name without a dot is kept
    // whole.
    name = name.substr(0, name.find('.'));
    legacy_text::Copy(board, name);
    return board;
}

// Returns an empty string, never null, for a bad index. Otherwise the pointer leads into the table
// and follows later changes to the row.
const char* get_row_name(int row)
{
    if (row_table == nullptr || row < 0 || row >= c_row)
        return "";
    return row_table[row].name;
}

int get_fid_count()
{
    return fid_count;
}

int get_panel_count()
{
    return panel_count;
}

const char* get_panel_prefix()
{
    return panel_prefix_text;
}

int get_first_panel_number()
{
    // A nonzero prefix number takes precedence over the first panel number.
    return last_panel_prefix != 0 ? last_panel_prefix : first_panel_number;
}

int min_block_number()
{
    int smallest = INT_MAX;
    for (int b = 0; b < c_block; ++b)
        smallest = std::min(smallest, block_records[b].number);
    // Without blocks the value is still INT_MAX, which fails this test and gives 0, as does any
    // smallest number outside 0 to 100.
    if (smallest >= 0 && smallest <= 100)
        return smallest;
    return 0;
}

// Resets the bad panel marks and sets the flag of one panel, returning the block count. Without
// blocks it returns 0 and leaves flags unchanged.
int set_bad_panel_from_barcode(int* flags, int badPanel)
{
    LogMessage("set_bad_panel_from_barcode", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "bad panel %d", badPanel);
    if (c_block <= 0)
    {
        LogMessage("set_bad_panel_from_barcode", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
                   "returning on c_block <=0");
        return 0;
    }
    // The loop includes this index because panels in flags count from 1: with 4 blocks, entries 0
    // to 4 are cleared.
    const int last = std::min(c_block, kMaxBlocks - 1);
    for (int b = 0; b <= last; ++b)
    {
        block_records[b].bad_panel = 0;
        if (flags != nullptr)
            flags[b] = 0;
    }
    // The limit is 8 whatever the block count, so flags needs room for index 8 as well as for the
    // cleared range. The mark goes into flags, not into block_records.
    if (flags != nullptr && badPanel >= 1 && badPanel <= 8)
        flags[badPanel] = 1;
    LogMessage("set_bad_panel_from_barcode", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
               "c_block %d", c_block);
    return c_block;
}

void rename_row_type(const char* oldType, const char* newType)
{
    if (row_table == nullptr || oldType == nullptr || newType == nullptr)
        return;
    // Comparing up to the field size also handles a name that fills the field without a
    // terminating zero.
    for (int r = 0; r < c_row; ++r)
        if (std::strncmp(row_table[r].type, oldType, sizeof row_table[r].type) == 0)
            legacy_text::Copy(row_table[r].type, newType);
}

// Returns the first match when names repeat, and -1 when there is none.
int find_row_by_name(const char* name)
{
    if (row_table == nullptr || name == nullptr)
        return -1;
    for (int r = 0; r < c_row; ++r)
        if (std::strncmp(row_table[r].name, name, sizeof row_table[r].name) == 0)
            return r;
    return -1;
}

int set_row_types_for_part_number(const char* partNumber, const char* type)
{
    if (row_table == nullptr || partNumber == nullptr || type == nullptr)
        return 0;
    int changed = 0;
    for (int r = 0; r < c_row; ++r)
    {
        if (std::strncmp(row_table[r].part_number, partNumber, sizeof row_table[r].part_number) !=
            0)
            continue;
        legacy_text::Copy(row_table[r].type, type);
        // Counts matching rows, including those that already had this type.
        ++changed;
    }
    return changed;
}

bool type_used_by_rows(const char* type)
{
    if (row_table == nullptr || type == nullptr)
        return false;
    for (int r = 0; r < c_row; ++r)
        if (std::strncmp(row_table[r].type, type, sizeof row_table[r].type) == 0)
            return true;
    return false;
}
