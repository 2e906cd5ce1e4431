#pragma once
// Switching the board program while the line runs: the dual-file modes (a
// fixed top/bottom pair, two lanes, a switch after a fiducial failure), the
// barcode list data/barcode_list.txt that maps barcodes to board programs
// with the bad panel a barcode may announce, and the operator prompt before
// the conveyor width changes for the next board.

#include <string>
#include <vector>

namespace kyv::cad
{

constexpr int kBarcodeListEntries = 1000;
constexpr std::size_t kBarcodeTargetLength = 255;
constexpr std::size_t kBarcodeFileLength = 39;
constexpr std::size_t kDualNameLength = 79;
constexpr int kWidthRetries = 100;

struct BarcodeEntry
{
    std::string target;
    std::string file;
};

struct CadSwitchState
{
    int use_dual_file = 0;
    int awa_enabled = 0;
    int conveyor_width = -1;
    int temporary_dual_file_off = 0;
    int bad_panels_threshold = 0;
    int board_type_input = 0;
    std::string previous_board;
    std::vector<BarcodeEntry> barcodes;
    std::string barcode_pattern = "*****************";
    int barcode_match_mode = 0;
    int bc_debug = 0;
    int do_bad_panels = 1;
    int bad_panel = -1;
    std::string stored_bc1;
    std::string stored_bc2;
    std::string barcode_file = "xxx";
    std::string dual_name_1 = "xxx";
    std::string dual_name_2 = "yyy";
    int selected_line = 1;
    int loading_lines = 0;
};

CadSwitchState& cad_switch_state();
void reset_cad_switch_state();

// Reads the list's lines (each lower-cased first); the number of entries.
int ParseBarcodeList(const std::vector<std::string>& lines, const std::string& source);
// The pattern applied to a barcode: the collected target (lower case);
// sets the bad-panel mode and panel as the pattern's b and p positions say.
std::string ApplyBarcodePattern(const std::string& barcode);
// The entry index, or -1; `file` gets the entry's board program.
int search_barcode_list(const std::string& barcode, std::string& file);

// The module descriptor the engine frame reads: the dual-file mode and the
// width adjustment setting, the two dual names, the width prompt and the
// number of barcode entries.
struct DualFileModule
{
    int* use_dual_file;
    int* awa_enabled;
    const char* (*dual_file_name_1)();
    const char* (*dual_file_name_2)();
    int (*width_prompt)(int width);
    const int* barcode_loading_lines;
};
const DualFileModule& dual_file_module();

} // namespace kyv::cad

bool can_switch_file_on_fiducial_fail();
bool can_switch_file_in_fixed_sequence();
bool can_switch_file_in_dual_lane();
void check_and_load_correct_file();
int get_and_load_other_cad_file_of_pair(int which);
int load_barcode_list();
int match_barcode_strings(const char* bc1, const char* bc2);
int switch_plx_file_based_on_barcodes();
int ok_to_check_bad_panels();
int get_bad_panel_from_barcode();
int auto_width_adjust_prompt(int width);
const char* get_dual_file_name_1();
const char* get_dual_file_name_2();
int use_dual_file();
int awa_enabled();
int barcode_loading_lines();
// The configuration's "D" line ("%*s %d") and "W" setting.
int read_use_dual_file(const char* line);
void set_awa_enabled(int flag);
