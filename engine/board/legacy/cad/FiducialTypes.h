#pragma once
// The board program's fiducial types (up to four alternative correlation
// templates) and the board-wide values kept beside them in cad/<board>.fid,
// with the operations that keep them consistent and hand them to the
// correlation. One module-wide record, used by the older code on the thread
// of the current request, without a lock.

#include <array>
#include <string>
#include <vector>

namespace kyv::cad
{

constexpr int kMaxFiducialTypes = 4;

// One fiducial type; sizes in micrometres, colours in grey levels.
struct FiducialType
{
    int TX = 1500;
    int TY = 1500;
    int PX = 500;
    int PY = 500;
    int SX = 480;
    int SY = 480;
    int BCOL = 150;
    int MCOL = 150;
    int FCOL = 250;
    int ZCMODE = 2;
    int INNER = 0;
    int Rect = 0;
    int F_LEDs = 0;
};

struct FiducialParms
{
    std::array<FiducialType, kMaxFiducialTypes> types{};
    int max_fiducial = 1;
    int current_fiducial_type = 0;
    // Board-wide values.
    int view_x_ofs = 0;
    int view_y_ofs = 0;
    int bs_thresh = 0;
    int search_x = 3000;
    int search_y = 3000;
    int fiducial_threshold = 600;
    int force_barcode = 0;
    int view_optimiser = 0;
    int maximum_views = 4000;
    int correlation_value = 0;
    // The editor's state.
    int last_result = 0;
    int fiducial_name = 1;
    int display_view = 1;
    // While the file is read the database map line must not write it back.
    bool loading = false;

    FiducialType& Current() { return types[static_cast<size_t>(current_fiducial_type)]; }
};

FiducialParms& fiducial_parms();
// Back to the values before any file was read.
void reset_fiducial_parms();

// The older code's colour mode: while on, grey levels never ask for the
// alternative LEDs.
void set_fiducial_colour_mode(bool on);

// The address of one parameter for the COM fiducial interface, in the order
// of the type library's fiducialParameters (0 .. 19); per-type entries are
// taken from type `alternate`. Null for an index outside the table.
int* fiducial_parameter_address(int parameter, int alternate);
constexpr int kFiducialParameterCount = 20;

// The file's text, and its reading: the number of type lines kept. Every
// other record is applied to the module's state (and handed on through the
// links); lines of the database map go to the map.
std::string FormatFiducialFile(const std::string& databasePath);
int ParseFiducialFile(const std::vector<std::string>& lines, const std::string& source);

// The file of the current board: cad/<board>.fid, empty for a board name
// that is not a plain file name.
std::string FiducialFilePath();

} // namespace kyv::cad

// The older code's names.
void choose_board_fiducials();
int load_fiducial_parms(int editor);
int save_fiducial_parms();
void check_fiducial_parms();
void update_corr_parms();
int set_alternate_fid_parms(int index);
int max_fiducial();
int has_different_alternative_leds_status();
int fiducial_needs_alternative_leds();
void get_bs_threshold(int* value);
void copy_fiducial_type(int from, int to);
int delete_fiducial_type(int index);
int test_locate_fiducial(int name, int option1, int option2);
int measure_fiducial_score(int x, int y);
int auto_train_fiducial(int x, int y);
// The editor form: the changed flag; its key handler (function keys 1001 to
// 1009) keeps the form open (1) or reports changed values (2).
int run_fiducial_editor();
int fiducial_editor_key(int key);
