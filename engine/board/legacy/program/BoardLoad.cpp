/*
 * Brings the board named by view_file_name into the global board model and then reloads the tables
 * that depend on it. load_all_data runs the helpers in a fixed order: clear the old board, settle
 * the file name, load what the rows need, read the view file, complete the model, place the XY
 * table and refresh the inspection tables. The helpers pass little to each other directly and work
 * through shared globals such as view_file_name, board_homed and the fiducial table. Most services
 * are reached through links; where one gives no answer, the load usually logs the feature as off
 * and carries on. cad_init wraps the first load for start-up.
 */
#include "engine/board/legacy/program/BoardLoad.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/CadSwitching.h"
#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/geometry/LocalFiducials.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/model/RouteOrder.h"
#include "engine/board/legacy/program/JointClassifierLoad.h"
#include "engine/board/legacy/program/PlacementLoad.h"
#include "engine/board/legacy/program/ViewFile.h"
#include "engine/board/links/ClassifiersLink.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/LightingLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/board/links/PasteTablesLink.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/board/links/TableMoveLink.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/legacy/HomePosition.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/FeatureOff.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/frame/log/Log.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

constexpr const char* kLoad = "load_all_data";
constexpr const char* kCategory = "cad";
// The lighting application whose boards may use the joint classifier.
constexpr int kJointClassifierApplication = 9;

// The board and report number of the last line of res/overall_cmp.csv.
std::string lastOverallBoard;
// Together with the empty board name, -1 stands for nothing noted yet in this run. Both values
// live only in memory, so they start afresh with the process.
int lastOverallReport = -1;

std::string ViewFilePath()
{
    return std::string(cad_directory()) + "/" + view_file_name;
}

// The view list beside the view file: its name with ".rlt" for the extension.
std::string ViewListPath()
{
    // Only the part after the last dot is dropped: demo.vew gives demo.rlt, and a name without a
    // dot simply gains the extension.
    std::string stem = view_file_name;
    if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos)
        stem.erase(dot);
    return std::string(cad_directory()) + "/" + stem + ".rlt";
}

std::string NowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
    return text;
}

void Pause(std::chrono::milliseconds time)
{
    std::this_thread::sleep_for(time);
}

// Homes the table when it was not homed in this run; the home result (the
// table layer's own, -1000 when the table cannot be reached) and the last
// home move's result.
std::pair<int, int> HomeOncePerRun(const char* banner)
{
    // The pair of zeros reads as success to PlaceTable: 0 is not below -1, and a home move of 0
    // does not hold back the move to the fiducial.
    if (board_homed != 0)
        return {0, 0};
    // The banner is used as a format string and must contain exactly one %s, for the version text.
    legacy_output::Console(banner, get_version_text());
    int homeMove = 0;
    const int result = table_move_link().GoHome(&homeMove).value_or(kOlderLinkNotAvailable);
    // Set whatever the outcome was. PlaceTable clears it again when it judges the homing to have
    // failed.
    board_homed = 1;
    return {result, homeMove};
}

// Step 2: nothing of the last board stays.
void ResetForNewBoard()
{
    clear_board_model();
    clear_display();
    reset_route_order_table();
}

// Step 3: the name of the view file to read.
void ChooseFileName(int prompt, const char* extension)
{
    // Starts from the current name and replaces its extension. With demo.vew and the extension
    // .pls the result is demo.pls; without an extension argument it is demo.vew, even if the
    // current name ended differently.
    std::string name = view_file_name;
    const std::size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    if (extension != nullptr && extension[0] != '\0')
        name = stem + extension;
    else
        name = stem + ".vew";
    // Tests for a null extension, not an empty one: an empty text also leads to .vew but
    // suppresses the question.
    if (prompt != 0 && extension == nullptr)
    {
        char answer[64] = {};
        // The answer buffer is filled with the proposed name before the request, and whatever it
        // holds afterwards becomes the file name.
        legacy_text::Copy(answer, name);
        get_request_name(legacy_text::Format("\nType File Name [%s] : ", name.c_str()).c_str(),
                         answer);
        name = answer;
    }
    set_view_file_name(name.c_str());
}

// Step 4: the tables the rows need before they are read.
void PrepareTablesForRows()
{
    // Has to be in place before read_view_file runs, like everything else in this step.
    rows_relative = 1;
    // Needs both the loc_ prefix and the configuration switch. The mode is set to 0 explicitly in
    // all other cases, so that it does not carry over from the previous board.
    set_loc_file_mode(
        std::strncmp(view_file_name, "loc_", 4) == 0 && older_config().locationFileMode != 0 ? 1
                                                                                             : 0);
    legacy_output::Log("About to load_fiducial parms from (%s)", view_file_name);
    load_fiducial_parms(0);
    // Reset ahead of the library load, so that errors counted from here on belong to this board.
    reset_library_error_counts();
    load_board_database();
    if (!inspection_run_link().LoadTypeThresholds().has_value())
        KYV_FEATURE_OFF(kLoad, kCategory, "type thresholds");
    if (!inspection_run_link().LoadColourPresenceTables().has_value())
        KYV_FEATURE_OFF(kLoad, kCategory, "colour presence tables");
    legacy_output::Log("LOAD_ALL_DATA: Before parsing vew file.");
    const std::string loading = legacy_text::Format("Loading CAD layout file (%s) at %s\n",
                                                    ViewFilePath().c_str(), NowText().c_str());
    // The same line goes to two logs, which marks in each of them where the entries of this board
    // begin.
    database_edit_log(loading);
    legacy_files::Append("log/alt_type_load.log", loading);
}

// Steps 7 to 9: the model made whole; false for a board only browsed.
void CompleteModel()
{
    legacy_output::Log("About to set_shadow_fids, bw= %d", bw);
    if (!inspection_run_link().SaveFiducialPositions().has_value())
        KYV_FEATURE_OFF(kLoad, kCategory, "saved fiducial positions");
    legacy_output::Log("About to replicate_panels(0)");
    // Replication comes before the extent is computed; the other way round, set_min_max would run
    // on a model without the replicated panels.
    replicate_panels(0);
    legacy_output::Log("About to set_min_maxpx()");
    set_min_max();
    std::vector<std::pair<int, int>> routePoints;
    get_route_points(&routePoints);
    legacy_output::Log("About to set_fid_count(%d)", fid_count);
}

// Step 10: origin, homing and fiducial 1. False when the table did not home.
bool PlaceTable()
{
    // These defaults are handed to get_origin and used only if it answers 1.
    int x = 0, y = 0, third = -1;
    int homeMove = 0;
    // Without a stored origin the table is neither given an origin nor homed here, but the move to
    // the fiducial below is still attempted because homeMove stays 0.
    if (get_origin(view_file_name, &x, &y, &third) == 1)
    {
        table_move_link().SetOrigin(x, y);
        if (!table_move_link().SetOriginThird(third).has_value())
            KYV_FEATURE_OFF(kLoad, kCategory, "third origin value");
        const auto [result, move] = HomeOncePerRun("Code version %s\n");
        homeMove = move;
        // A result of -1 is tolerated and only lower values stop the load. An unreachable table
        // gives -1000 and therefore counts as not homed.
        if (result < -1)
        {
            // HomeOncePerRun has already set the flag; clearing it makes the next load try to home
            // again instead of skipping the step.
            board_homed = 0;
            post_system_error(3);
            legacy_output::Log("load_all_data: the XY table did not home (%d)", result);
            return false;
        }
    }
    // A home move that reported -1 skips the fiducial move without logging a feature as off, since
    // the link is then not called.
    if (homeMove != -1 && !inspection_run_link().GotoFiducialOfPanel(1, -1).has_value())
        KYV_FEATURE_OFF(kLoad, kCategory, "panel 1 fiducial offsets");
    // The go-to-fiducial and fiducial-teach-at-load switches are plain flags
    // that no setting turns on: the table is waited for and fiducial 1 stays
    // as the view file gives it.
    Pause(std::chrono::milliseconds(100));
    // A failed wait is only logged. The function still returns true, so the load goes on.
    const int waited = table_move_link().Wait().value_or(kOlderLinkNotAvailable);
    if (waited != 0)
        legacy_output::Log("cad8f set_xytable fail: error = %d", waited);
    return true;
}

// Step 14: one line per board switch or new report file.
void NoteBoardInOverallFile()
{
    const std::optional<int> report = results_link().ReportFileNumber();
    if (!report.has_value())
    {
        KYV_FEATURE_OFF(kLoad, kCategory, "report file number for res/overall_cmp.csv");
        return;
    }
    const std::string board = get_board_name();
    // Loading the same board again under the same report number adds no line; a change of either
    // one does. Going from board A to B and back to A gives three lines.
    if (board == lastOverallBoard && *report == lastOverallReport)
        return;
    // The report number is padded to three digits, so report 7 appears as zqx007.
    legacy_files::Append("res/overall_cmp.csv",
                         legacy_text::Format("n,%15s,%ld,zqx%03d\n", board.c_str(),
                                             static_cast<long>(std::time(nullptr)), *report));
    lastOverallBoard = board;
    lastOverallReport = *report;
}

// Step 16: the fiducial table as the teach tools read it.
void WriteFiducialFile()
{
    std::string text;
    // Bounded by the table size in use and by the array's capacity, so that a larger
    // fid_table_size cannot lead to a read past the array. The entry index is written as the last
    // column, starting at 0.
    for (int entry = 0; entry < fid_table_size && entry < kFiducialEntries; ++entry)
        text +=
            legacy_text::Format("f %7d %7d  %2d\n", fid_table[entry].x, fid_table[entry].y, entry);
    if (!legacy_files::WriteAtomic("fids.txt", text))
        legacy_output::Log("load_all_data: fids.txt could not be written");
}

// Steps 15, 17 and 18: the inspection tables that follow the board.
void ReloadInspectionTables()
{
    // The loads from here on do not depend on each other's success: one that gives no answer is
    // logged and the next still runs.
    if (!inspection_run_link().LoadLeadPadFiles(view_file_name).has_value())
        KYV_FEATURE_OFF(kLoad, kCategory, "lead and pad files");
    if (!inspection_run_link().LoadTypeOffsets().has_value())
        KYV_FEATURE_OFF(kLoad, kCategory, "type offsets");
    if (!inspection_run_link().LoadAlternativeTypes().has_value())
        KYV_FEATURE_OFF(kLoad, kCategory, "alternative types");
    if (!paste_tables_link().LoadRotationTables().has_value())
        KYV_FEATURE_OFF(kLoad, kCategory, "0/90 tables");
    if (!paste_tables_link().LoadPasCalibrationRecords().has_value())
        KYV_FEATURE_OFF(kLoad, kCategory, "paste calibration records");
    WriteFiducialFile();
    // An unknown application counts as 0, which differs from the required 9, so the classifier
    // state is then left alone.
    if (lighting_link().CurrentApplication().value_or(0) == kJointClassifierApplication)
        load_joint_classifier_state();
    if (!inspection_run_link().ClearOmitList().has_value())
        KYV_FEATURE_OFF(kLoad, kCategory, "omit list");
    // The views' lighting: the list is written when some view mixes paste
    // and components or is paste only.
    const std::optional<int> mixed = inspection_run_link().SetAllViewsLightingRequirements();
    // Three outcomes are told apart: no answer logs the feature as off, 0 means that no view needs
    // the list, and any other value writes it beside the view file.
    if (!mixed)
        KYV_FEATURE_OFF(kLoad, kCategory, "view lighting list");
    else if (*mixed != 0)
        inspection_run_link().WriteViewList(ViewListPath());
    if (!classifiers_link().LoadPadTable().has_value())
        KYV_FEATURE_OFF(kLoad, kCategory, "pad table");
}

// When the view file does not open: the table is homed all the same, so
// that the machine is usable without a board.
int ViewFileMissing()
{
    legacy_output::Console("Cannot Open Board View File (%s) !\n", ViewFilePath().c_str());
    // When the table was already homed in this run it is not moved. Otherwise there is a second's
    // pause before the wait for the move to finish.
    if (board_homed == 0)
    {
        HomeOncePerRun("\nHoming the XYTABLE anyway\nCode version %s\n");
        inspection_run_link().SleepSeconds(1);
        table_move_link().Wait();
    }
    older_console().WaitKey();
    return -1;
}

} // namespace

// The order of the calls matters more than any single one. Up to the name check nothing has been
// touched; from ResetForNewBoard on the previous board is gone, whatever the result. A return of
// -1 therefore does not mean that the old program is still loaded.
int load_all_data(int prompt, int mode, const char* extension)
{
    legacy_output::Log("ENTERED LOAD_ALL_DATA for %s", view_file_name);
    // Also rejects an empty name. The cast is needed because isalnum is undefined for negative
    // char values, which letters outside ASCII can produce.
    if (!std::isalnum(static_cast<unsigned char>(view_file_name[0])))
    {
        legacy_output::Log("load_all_data() Board Name is Corrupt (%s)", view_file_name);
        return -1;
    }
    // The tables are allocated once and reused by later loads; those only clear them.
    if (row_table == nullptr && allocate_board_model() < 0)
        return -1;
    ResetForNewBoard();
    ChooseFileName(prompt, extension);
    // Checked before the tables are prepared, so a missing file costs no library load.
    // ChooseFileName must have run first, as it decides which file is looked for.
    if (!legacy_files::IsPlainRelative(view_file_name) || !legacy_files::Exists(ViewFilePath()))
        return ViewFileMissing();

    PrepareTablesForRows();
    ViewFileCounts counts;
    // A file that exists but cannot be read ends the same way as a missing one, though by now the
    // library and fiducial parameters of the new board are loaded.
    if (read_view_file(&counts) < 0)
        return ViewFileMissing();
    if (mode == 2)
        KYV_FEATURE_OFF(kLoad, kCategory, "rows drawn while loading");
    legacy_output::Console("Loaded %d Views, %d Rows from %s\n", real_c_view, real_c_row,
                           view_file_name);
    if (!inspection_run_link().RefreshViewCount().has_value())
        KYV_FEATURE_OFF(kLoad, kCategory, "view count refresh");
    save_library_if_changed();
    legacy_output::Log("LOAD_ALL_DATA: After parsing .vew file, %d mixed views out of %d views",
                       counts.mixedViews, real_c_view);

    CompleteModel();
    results_link().InitViewBoxBuffer();
    // The dual-lane pair of this program becomes the current one.
    results_link().SelectDualFilePair(view_file_name);
    save_shadow_graphics_if_on();
    // Mode 2 keeps what is on the screen; every other mode clears it after the model is complete.
    if (mode != 2)
        clear_screen();
    const int quiet = get_quiet_mode();
    // Any quiet mode other than 0 skips the origin, the homing and the fiducial move altogether.
    // If the table does not home, the model stays filled but none of the steps below run, so the
    // component data and the inspection tables are not reloaded for this board.
    if (quiet == 0 && !PlaceTable())
        return -1;

    load_comp_data(2);
    legacy_output::Log("About to load cpk results");
    if (!classifiers_link().LoadCpkRecords())
        KYV_FEATURE_OFF(kLoad, kCategory, "CpK results");
    if (bw != 0)
        auto_width_adjust_prompt(bw);
    // The unknown count comes from read_view_file, which filled it while reading the rows.
    if (legacy_start_mode == 0)
        legacy_output::Console("%4d Rows,%4d Views,%3d Fiducials loaded from %s, %d unknown\n",
                               c_row, c_view, fid_count - 1, view_file_name, counts.missingTypes);
    switch_to_pls_file();
    NoteBoardInOverallFile();
    ReloadInspectionTables();
    legacy_output::Log("finished load_all_data");
    return 0;
}

int cad_init()
{
    static bool done = false;
    if (done)
        return 0;
    // Set before the work starts, so a failed first call is not repeated: the next call returns 0
    // without loading anything. A caller has to act on the first result.
    done = true;
    LogMessage("cad_init", "general", LOG_LEVEL_GENERAL, LOG_ENTERING, nullptr);
    if (row_table == nullptr && allocate_board_model() < 0)
    {
        legacy_output::Console("\n\nError: Cannot Alloc rows. Recompile\n");
        LogMessage("cad_init", "general", LOG_LEVEL_GENERAL, LOG_EXITING, "no board model");
        return -1;
    }
    // No prompt and no extension, so the .vew file of the current name is loaded without a
    // question. The result is only kept here: the remaining start-up steps run even when the board
    // did not load, and it is returned at the end.
    const int loaded = load_all_data(0, 1, nullptr);
    if (!classifiers_link().LoadCpkParameters())
        KYV_FEATURE_OFF("cad_init", kCategory, "CpK parameters");
    // The layout is passed on only while the report writer is active, and after the load, which
    // may have changed the view file name.
    if (results_lookup_link().ReportWriterActive())
        results_link().SetReportBoardLayout(get_view_file_name());
    LogMessage("cad_init", "general", LOG_LEVEL_GENERAL, LOG_EXITING, nullptr);
    return loaded;
}
