#pragma once
// The older code's board and view model: views (table positions of one
// camera image each) with the component rows they cover, panel offsets,
// blocks, board and local fiducials and the board extent, with the view file
// that stores them.

#include "engine/frame/legacy/config/DataFileNames.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int kMaxViews = 5000;
constexpr int kMaxPanelOffsets = 999;
constexpr int kMaxBlocks = 128;
constexpr int kFiducialEntries = 128;
constexpr int kDefaultRowsLimit = 5000;

struct ViewRecord
{
    int32_t x;
    int32_t y;
    int32_t panel; // -1 ordinary view, else the panel of an inserted fiducial view
    int32_t row_count;
    int32_t first_row;
};

struct RowRecord
{
    int32_t box[4];       // x1, y1, x2, y2
    int32_t values5_8[4]; // value 8 is the orientation in degrees
    int32_t values11_13[3];
    int32_t pad_count;
    char name[20];
    char part_number[128];
    char type[24];
    char view_text[128];
    char shape[128];
    char parent_name[128];
};

struct BlockRecord
{
    int32_t x;
    int32_t y;
    int32_t bad_panel;
    int32_t number;
    char name[20];
};

struct FiducialEntry
{
    int32_t x;
    int32_t y;
    int32_t found;
    int32_t n;
};

struct PanelOffset
{
    int32_t x;
    int32_t y;
};

extern char view_file_name[64];
extern int view_image_width; // pixels, set by set_view_size
extern int view_image_height;
extern ViewRecord* view_table;
extern int c_view;
extern int real_c_view;
extern RowRecord* row_table;
extern int rows_limit;
extern int c_row;
extern int real_c_row;
extern int total_pads;
extern int rows_relative;
extern PanelOffset* panel_offsets;
extern int panel_offset_count;
extern int panel_count;
extern BlockRecord block_records[kMaxBlocks];
extern int c_block;
extern FiducialEntry fid_table[kFiducialEntries];
extern int fid_count;
extern int local_fid_count;
extern int fid_table_size;
extern int board_min_xy[2];
extern int board_max_xy[2];
extern int view_size[2];
extern int bw;
extern int first_panel_number;
extern int last_panel_prefix;
extern char panel_prefix_text[16];
extern int board_homed;

// Allocates the tables once (rows_limit rows) and clears the model; -1 when
// the memory is not there.
int allocate_board_model();
// Empties views, rows, offsets, blocks and fiducials before a load.
void clear_board_model();

// The folder of board programs is the data-file name table's cad_directory().

int replicate_panels(int mode);
void set_min_max();
int set_view_size();
int get_route_points(std::vector<std::pair<int, int>>* points);

const char* get_view_file_name();
void set_view_file_name(const char* name);
const char* get_board_name();
std::string base_name(const char* path);
const char* get_row_name(int row);
int get_fid_count();
int get_panel_count();
const char* get_panel_prefix();
int get_first_panel_number();
int min_block_number();
int set_bad_panel_from_barcode(int* flags, int badPanel);
void rename_row_type(const char* oldType, const char* newType);

// Rows of the loaded board by name and part number (the inspection run's
// view of the CAD rows).
int find_row_by_name(const char* name);
int set_row_types_for_part_number(const char* partNumber, const char* type);
bool type_used_by_rows(const char* type);
