#pragma once
// The older code's placement table: the device records, fiducials, panel
// offsets and block skips of the board being worked on, read from and
// written to the placement file cad\<board>.plx (and its unsplit copy .pls).
// One module-wide table, used by the older code on the thread of the current
// request, without a lock.

#include <string>
#include <vector>

class ComponentTypeLibrary;

struct dev
{
    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;
    int angle = 0;
    int deleted = 0;
    int pending = 0;
    int bskip = 0;
    std::string type;        // at most 79 characters
    std::string part_number; // at most 127, upper case
    std::string parent;      // at most 127, lower case
    std::string feeder;      // at most 127, lower case
    std::string shape;       // at most 127, upper case
    std::string name;        // at most 49, lower case
};

struct block_skip
{
    int x = 0;
    int y = 0;
    std::string name; // at most 19 characters
};

struct PlacementTable
{
    std::vector<dev> devs; // plx_max_devices records once allocated
    int d_count = 0;
    int plx_max_devices = 5000;
    std::vector<dev> copy_devs;                        // reordering room of the editing code
    std::vector<std::pair<long long, int>> sort_index; // (2400 y + x, index)
    std::vector<dev> fids;                             // 128 entries; group g at 4g .. 4g + 3
    int fid_count = 0;
    int LfidCount = 0;
    int LocFidBlox = 0;
    int local_fiducial_panel = 1;
    int local_fiducial_position = 0; // next entry within the current set
    std::vector<dev> panel_offsets;  // 1000 entries
    int plx_panel_count = 0;
    std::vector<block_skip> block_skips; // 1000 entries, at most 128 used
    int block_skip_count = 0;
    int panels_value = 1;
    int board_width = 0;
    std::string plx_file_name;
    int y_reference = 0;
    int load_mode = 0;
    int one_device_per_view = 0;
    int quiet = 0;
    bool allocated = false;
    // Older configuration settings that change how files are read.
    bool read_bad_panel_lines = false; // automatic bad-panel detection reads `b` lines
    bool location_file_mode = false;
    // Last device found by find_plx_device.
    int last_found = -1;
};

extern PlacementTable thePlacementTable;

// The component type library the table's reader consults (types, search
// sizes, automatic types). Must be set before the first read.
void set_placement_type_library(ComponentTypeLibrary* library);

constexpr int kPlxFiducialEntries = 128;
constexpr int kPlxPanelOffsetEntries = 1000;
constexpr int kPlxBlockSkipEntries = 1000;
constexpr int kPlxBlockSkipsUsed = 128;
constexpr int kPlxYReference = 600000;

// Capacity of the device table: 2000 .. 300000, before the first load only.
bool set_plx_max_devices(int capacity);
// Allocates every table once; -1 (with its console message) when that fails.
int alloc_plx_buffers();

// 1 = read, 0 = interactive name refused, -1 = not read (no file, no type
// library, no tables).
int read_plx_file(int interactive);
// 1 = written, -1 = not written (empty table, file not writable).
int write_plx_file(int reverse, const char* extension, int parents);
int save_plx_file(int boardWidth);
int save_plx(int reverse, int fromRequest);
int save_plx_if_virgin(const char* boardFileName);
int plx_is_virgin();
int load_pls_or_plx();
int refresh_plx_file();
// Updates the time of the board's .plx file (creates it when missing);
// -1 for a name that is not a plain file name or a file that cannot be touched.
int touch_plx_file();
int load_plx_from_path(const char* path);

int find_plx_device(const char* name);
int format_plx_device_line(const char* name, std::string& line);
int get_plx_device_type(const char* name, std::string& type);
void get_plx_device_position(const char* name, int* x, int* y, int* angle);
int gocangle(const char* name);
void glrb(int* left, int* top, int* right, int* bottom, const char* name);
void find_plx_device_position(const char* name, int* x, int* y, int* angle);
int get_plx_device_count();
const char* get_plx_file_name();
void set_plx_file_name(const char* name);
void set_plx_load_mode(int value);
int get_one_device_per_view();
int get_quiet_mode();
int plx_map_flag();

// Appends text to log\lost_plx.log, where the placement code notes what it
// left out or refused.
void append_lost_plx(const std::string& text);
// The placement file's path (older text) of a file name in the CAD folder.
std::string plx_cad_path(const std::string& name);
