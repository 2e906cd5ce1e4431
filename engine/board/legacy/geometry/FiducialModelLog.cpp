/*
 * Stores the selected fiducial model as text beside a run's scans and reads it back for replay.
 * Writing builds a file name from the board, report number, time stamp and panel, makes the
 * folders and appends one block. Loading parses the lines into a copy of the selected record,
 * recomputes sine and cosine, checks the model and only then replaces the record. The panel number
 * names the file but does not choose the record, so the right one must be selected beforehand. The
 * labels log_fids prints must match the keys ReadLine knows.
 */
#include "engine/board/legacy/geometry/FiducialModelLog.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/geometry/FiducialModelState.h"
#include "engine/board/legacy/geometry/GeometryLock.h"
#include "engine/board/legacy/geometry/PanelLogName.h"
#include "engine/board/legacy/geometry/RunQueries.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{

using legacy_output::Log;

// Lines are read up to this many characters; the rest of a longer line is
// passed over.
constexpr int kLineRoom = 100;

std::FILE* OpenNative(const std::string& path, const char* mode)
{
    return std::fopen(kyv::paths::ToNative(path).c_str(), mode);
}

// The board name: a copy of the view file name cut at its first ".".
std::string BoardName()
{
    std::string board = get_view_file_name();
    const std::size_t dot = board.find('.');
    if (dot != std::string::npos)
        board.resize(dot);
    return board;
}

// The name of this run's log for the panel, or nothing (logged) when the run
// has no report number or time stamp, or its parts cannot be path parts.
std::optional<PanelLogName> RunLogName(const char* operation, int panel, bool replay)
{
    const std::optional<ReplayRun> run = replay_run_state();
    // A replay takes the report number from the run being replayed. The 0 used when run is empty
    // never reaches a file name, because the next test refuses a missing run.
    const std::optional<int> reportNumber =
        replay ? std::optional<int>(run ? run->reportNumber : 0) : report_file_number();
    if (!run || !reportNumber)
    {
        Log("%s: the run's report number and time stamp are not available", operation);
        return std::nullopt;
    }
    PanelLogName name{BoardName(), *reportNumber, run->stamp, panel, local_fiducial_count() > 0};
    if (const std::optional<std::string> problem = panel_log_name_problem(name))
    {
        Log("%s: %s", operation, problem->c_str());
        return std::nullopt;
    }
    return name;
}

bool CreateFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(kyv::paths::ToNative(folder), error);
    // create_directories returns false for a folder that already exists, so success is judged by
    // the error code alone.
    return !error;
}

// Reads what follows the first token: one or two numbers.
bool ReadOne(const char* line, double& value)
{
    char key[kLineRoom], colon[kLineRoom];
    return std::sscanf(line, "%99s %99s %lf", key, colon, &value) == 3;
}

bool ReadTwo(const char* line, double values[2])
{
    char key[kLineRoom], colon[kLineRoom];
    // Both numbers go through locals so that a line holding just one leaves the pair unchanged.
    double a = 0.0, b = 0.0;
    if (std::sscanf(line, "%99s %99s %lf %lf", key, colon, &a, &b) != 4)
        return false;
    values[0] = a;
    values[1] = b;
    return true;
}

bool ReadLine(const char* line, fid_model_params& r)
{
    char key[kLineRoom] = {};
    const std::size_t length = std::strcspn(line, " \t\r\n");
    if (length == 0 || length >= sizeof key)
        return false;
    std::memcpy(key, line, length);
    // The whole first word is compared, so u does not match uscale. Headings and slash lines match
    // no key and are skipped.
    const std::string_view k(key, length);
    if (k == "Model")
    {
        char word[kLineRoom], colon[kLineRoom];
        int type = 0;
        if (std::sscanf(line, "%99s %99s %d", word, colon, &type) != 3)
            return false;
        r.type = type;
        return true;
    }
    if (k == "shear")
        return ReadOne(line, r.shear);
    if (k == "uscale")
        return ReadOne(line, r.u_scale);
    if (k == "vscale")
        return ReadOne(line, r.v_scale);
    if (k == "Theta")
        return ReadOne(line, r.angle);
    if (k == "u")
        return ReadTwo(line, r.u);
    if (k == "v")
        return ReadTwo(line, r.v);
    if (k == "Rot_origin")
        return ReadTwo(line, r.rot_origin);
    if (k == "Trans")
        return ReadTwo(line, r.trans);
    return false;
}

} // namespace

int read_fid_model_lines(std::FILE* file, fid_model_params& record)
{
    char line[kLineRoom];
    int used = 0;
    bool continuation = false;
    while (std::fgets(line, sizeof line, file) != nullptr)
    {
        // fgets takes at most 99 characters, so a line of 150 arrives in two pieces; the second is
        // skipped rather than read as a line with a key of its own. feof accepts a last line
        // without a newline.
        const bool whole = std::strchr(line, '\n') != nullptr || std::feof(file);
        if (!continuation && ReadLine(line, record))
            ++used;
        continuation = !whole;
    }
    return used;
}

int log_fids(const char* path, const fid_model_params& r, int panel)
{
    const char* mode = "a+";
    std::FILE* file = path != nullptr ? OpenNative(path, mode) : nullptr;
    if (file == nullptr)
    {
        Log("log_fids: Can't open %s in mode %s", path != nullptr ? path : "", mode);
        return -1;
    }
    const char* slashes = "//////////////////////////////////////////////";
    std::fprintf(file, "%s\n", slashes);
    std::fprintf(file, "Fiducial model parameters for panel %d\n", panel);
    std::fprintf(file, "%s\n", slashes);
    // This label has no space before its colon, so ReadLine takes "type:" as the second word and
    // the number as the third.
    std::fprintf(file, "Model type: %d\n", r.type);
    std::fprintf(file, "Trans         : %lf %lf\n", r.trans[0], r.trans[1]);
    std::fprintf(file, "Rot_origin    : %lf %lf\n", r.rot_origin[0], r.rot_origin[1]);
    // %lf keeps six decimals, so an angle read back can be off by 0.0000005, which is 15 units at
    // a distance of 30,000,000.
    std::fprintf(file, "Theta\t        : %lf\n", r.angle);
    std::fprintf(file, "u             : %lf %lf\n", r.u[0], r.u[1]);
    std::fprintf(file, "v             : %lf %lf\n", r.v[0], r.v[1]);
    std::fprintf(file, "uscale        : %lf\n", r.u_scale);
    std::fprintf(file, "vscale        : %lf\n", r.v_scale);
    std::fprintf(file, "shear         : %lf\n", r.shear);
    // fclose flushes the buffered text, so a write error such as a full disk may show only here.
    return std::fclose(file) == 0 ? 0 : -1;
}

int write_fid_model_log(int panel)
{
    GeometryLock lock(geometry_mutex());
    FidModelState& s = fid_model_state();
    if (s.writeWithScans == 0)
        return 0;
    const std::optional<PanelLogName> name = RunLogName("write_fid_model_log", panel, false);
    if (!name)
        return -1;
    // The folder text sits in a fixed buffer that fid_model_exports hands out, so its length is
    // bounded by the buffer size instead of relying on a terminator.
    const std::string root(s.scanFolder, strnlen(s.scanFolder, sizeof s.scanFolder));
    const std::string boardFolder = panel_log_board_folder(root, *name);
    if (!CreateFolder(boardFolder) ||
        !CreateFolder(boardFolder + "\\" + panel_log_run_folder(*name)))
    {
        Log("write_fid_model_log: cannot create the folder %s", boardFolder.c_str());
        return -1;
    }
    // Tested after the folders are made, so they exist even when the log is suppressed.
    if (s.suppressLog != 0)
        return s.suppressLog;
    return log_fids(written_panel_log_path(root, *name).c_str(), s.Selected(), panel);
}

int load_fid_model_log(int panel)
{
    GeometryLock lock(geometry_mutex());
    FidModelState& s = fid_model_state();
    const std::optional<PanelLogName> name = RunLogName("load_fid_model_log", panel, true);
    if (!name)
        return -1;
    const std::string root(s.replayFolder, strnlen(s.replayFolder, sizeof s.replayFolder));
    const std::string path = read_panel_log_path(root, *name);
    std::FILE* file = OpenNative(path, "r");
    if (file == nullptr)
    {
        legacy_output::Console("%s not found!\n", path.c_str());
        return -1;
    }
    // Starting from the selected record keeps its values for keys the file lacks.
    fid_model_params record = s.Selected();
    read_fid_model_lines(file, record);
    std::fclose(file);
    refresh_fid_model_angle(record);
    // Type 0 skips the check, so a record that is not in force may hold zero scales.
    if (const char* problem = record.type != 0 ? fid_model_problem(record) : nullptr)
    {
        Log("load_fid_model_log: %s holds a model that cannot map: %s", path.c_str(), problem);
        return -1;
    }
    s.Selected() = record;
    write_fid_model_log(panel);
    return 0;
}

std::string fid_model_identity_log_path()
{
    return MakeRootedPath("log\\fidmodel.log");
}
