/*
 * Brings the older code up and down through the start-up links of the other subsystems. zqx_init
 * takes the user mode, loads the configuration, then runs LoadTablesAndFiles, StartMachine and
 * PrepareInspection in that order, leaving early when a step it depends on fails. quick_zqx_exit
 * is its counterpart: it saves scales, names and parameters and switches the outputs off, but only
 * while theState is Started. Both use the state, user mode and start time kept here, and the
 * shared configuration, where a GEM link that did not come up is marked as absent.
 */
#include "engine/frame/legacy/startup/OlderStartup.h"

#include "engine/frame/legacy/HomePosition.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/legacy/startup/StretchMachines.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/CrashLog.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "platform/paths/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

constexpr const char* kFunction = "zqx_init";
constexpr const char* kTemporaryFolder = "\\tmp";
constexpr const char* kStartLog = "/tmp/zqxstart.log";
constexpr const char* kErrorsLog = "log/errors.log";
constexpr const char* kLearnLog = "log/pr_mvc_auto_learn.txt";

// Worked through from first to last, so a listed parent stands before its children, as rep before
// rep/sig and img before img/views.
constexpr const char* kRequiredFolders[] = {
    "brochure", "res",       "rep",      "rep/sig",  "rep/pro",   "log",           "img",
    "img_tmp",  "img/views", "img_good", "img_bad",  "img_false", "img_false_old", "img/saved",
    "cpk",      "offline",   "tiles",    "colour",   "templates", "cad/tmp",       "in_box",
    "out_box",  "done_box",  "data/Mv",  "data/ocr", "/tmp",      "/dev",          "img/Raw"};

enum class OlderState
{
    NotStarted,
    Started,
    ShutDown,
};

OlderState theState = OlderState::NotStarted;
// Mode 0 leaves out the test image in PrepareInspection, and mode 2 ends zqx_init after the table
// menu.
int theUserMode = 1;
long theStartTime = 0;

// A line for both running logs of the older code.
void AppendToRunLogs(const std::string& line)
{
    append_text_to_file(kErrorsLog, line.c_str());
    append_text_to_file(kLearnLog, line.c_str());
}

// A missing file or a failed delete is passed over: this overload of remove reports file system
// errors through the error_code instead of throwing.
void RemoveOlderFile(const char* path)
{
    std::error_code ignored;
    std::filesystem::remove(kyv::paths::ToNative(path), ignored);
}

// Empty when the host name cannot be read. At most 259 bytes are asked for and the last of the 260
// is set to zero, because gethostname may leave a cut-off name without its end mark.
std::string ComputerName()
{
    char name[260] = "";
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    name[sizeof name - 1] = '\0';
    return name;
}

// Empty when the link has no answer, so the run log lines can still be formatted.
std::string ApplicationName()
{
    return older_lighting_startup().ApplicationName().value_or("");
}

// Steps 6 to 20: configuration-driven links, tables and files.
void LoadTablesAndFiles()
{
    // A non-const reference, because the GEM step below writes to it: with gemInstalled at 0,
    // quick_zqx_exit does not try to close a link that did not come up.
    OlderConfigSettings& config = older_config();
    if (config.hostLinkBoardValid)
        older_results_startup().InitHostLink();

    // One stamp for the run logs and the CSV row, so that both records of this start carry the
    // same time.
    const std::string dateTime = current_date_time();
    AppendToRunLogs(FormatText("! %s Starting version %s at %s user_mode= %d  Application= %s\n",
                               config.machineName, get_version_text(), dateTime.c_str(),
                               theUserMode, ApplicationName().c_str()));
    append_text_to_file("res/overall_cmp.csv", FormatText("s,%s,ver %s,%s\n", config.machineName,
                                                          get_version_text(), dateTime.c_str())
                                                   .c_str());
    if (config.gemInstalled)
    {
        log_printf("[GEM] Attempt to Initialise Gem Server: %d", config.gemInstalled);
        // A link that cannot connect, or is not built, is switched off for
        // the rest of the run.
        if (older_results_startup().InitGemLink() < 0)
            config.gemInstalled = 0;
    }
    log_printf("About to check CIM interface file");
    older_inspection_startup().LoadColour3dLuts();
    older_inspection_startup().CimCheckSerialProcess();

    log_printf("About to init framegrabber");
    older_acquisition_startup().IpInit(1);
    older_image_startup().SetTextSize(1, 1);

    log_printf("About to read scale file");
    older_paste_startup().ReadScales();
    older_paste_startup().LoadMachineScales(scale_file());
    set_scale_name(ComputerName().c_str());

    if (config.laserArray)
    {
        log_printf("about to read laser line array parms from data/laser_lines.txt");
        older_paste_startup().LoadLaserLines("data/laser_lines.txt");
    }
    log_printf("About to Check that all directories exist");
    create_required_folders();

    log_printf("About to load 2D-correlation parameters");
    older_inspection_startup().LoadCorrSearchParms();
    log_printf("About to init OPTO22 card");
    older_stage_startup().LoadStatusBits();
    older_stage_startup().OptoInit();
    older_lighting_startup().LoadLightMap();
    log_printf("About to init Cos/Sin LUT's");
    older_image_startup().InitTheta();
    log_printf("About to load current board name (also poll CIM)");
    older_board_startup().ReadDefaultBoardName();
    older_inspection_startup().LoadErrorNames();
    older_board_startup().LoadOddParts();
    log_printf("About to init correlation code");
    older_image_startup().CorrInit();
    log_printf("About to init simulated annealing code");
    older_board_startup().RouteOptAlloc();
}

// Steps 21 to 26: the reset relay, the camera, the XY table and the library.
// False when no component library could be loaded: the older program ended
// there, the engine takes the fatal-error path.
bool StartMachine()
{
    log_printf("About to clear the reset relay bit");
    ConsolePrintf("\nClearing the reset relay bit\n");
    int drained = 0;
    // Reads waiting keys until console_getch returns -1; three of them leave drained at 3, a count
    // shown at developer level only.
    while (console_getch() != -1)
        ++drained;
    // A pending kill request leaves by exception here, before the first snap and InitialiseTable.
    // Unwinding still runs the StartLogGuard of zqx_init.
    check_stop_request();

    log_printf("About to init xy_table");
    if (drained > 0 && is_developer_level())
        ConsolePrintf("\n%d Characters cleared\n", drained);
    // Printed before the snap, so that the hint is already on the console if the camera call does
    // not return.
    ConsolePrintf("About to Snap an Image ...  If the system goes no further, Check the camera\n");
    log_printf("startup: about to snap an Image");
    older_acquisition_startup().IpMultiSnap(2);
    ConsolePrintf("Image Acquire Completed, Camera is [OK]\n");
    older_stage_startup().InitialiseTable(0);
    older_stage_startup().LoadParameters();

    log_printf("About to load component library");
    if (older_board_startup().LoadComponentLibrary(1) == -1)
    {
        // The shutdown runs first, while theState is still Started, so that parameters are saved
        // and outputs switched off before the fatal-error handling takes over. It also moves
        // theState to ShutDown, so a later quick_zqx_exit does nothing.
        quick_zqx_exit();
        WriteCrashLog(__FILE__, __LINE__);
        HandleFatalError(true);
        return false;
    }
    older_inspection_startup().LoadPivRecords("data/pos_in_view.txt");
    older_stage_startup().Load2dCalibration("data/default_2d_xy.cal");
    return true;
}

// Steps 32 to 37: results, work buffers and the last tables. False when the
// algorithms' work buffers cannot be had: the start-up cannot go on.
bool PrepareInspection()
{
    const std::string view = older_board_access().ViewFileName().value_or("");
    older_results_startup().SendBoardTypeToGem(view.c_str());
    older_paste_startup().ReadThresholdFile(nullptr);

    log_printf("About to alloc memory for results");
    older_results_startup().InitResultsBuffers();
    older_image_startup().DeleteOldErrorImages();
    log_printf("About to malloc work arrays");
    // A negative result stops the start-up, except kOlderLinkNotAvailable, which is let through so
    // that a link without an answer does not count as a failed allocation.
    if (const int buffers = older_inspection_startup().AllocRowProfileBuffers();
        buffers < 0 && buffers != kOlderLinkNotAvailable)
        return false;
    log_printf("About to init multi point convolution code");
    older_image_startup().CorrResetMode();

    init_timestamps();
    if (theUserMode != 0)
        older_inspection_startup().SnapTestImage();
    load_stretch_machines();
    older_board_startup().LoadBarcodeList();
    older_inspection_startup().LoadAlternativeTypes();
    older_inspection_startup().SetColourImagePointers();
    older_image_startup().RefreshScreen(0);
    return true;
}

// Closes the start-up log when zqx_init opened it, whichever way it ends.
class StartLogGuard
{
public:
    StartLogGuard()
    {
        // The first log line doubles as a test. When it returns -1, a start-up log is opened here;
        // otherwise logging already works, opened_ stays false and the destructor leaves that log
        // alone.
        if (log_printf("About to load configuration file") == -1)
        {
            // The older code took its temporary folder for granted.
            MakeDirectoryTree(kTemporaryFolder);
            // Done before log_open, so that lines of an earlier run do not stay in front of the
            // new ones.
            RemoveOlderFile(kStartLog);
            log_open(kStartLog);
            ConsolePrintf("Startup Log in %s\n", kStartLog);
            opened_ = true;
        }
    }
    ~StartLogGuard()
    {
        if (opened_)
            log_close();
    }
    // A copy would carry opened_ with it and close the log a second time.
    StartLogGuard(const StartLogGuard&) = delete;
    StartLogGuard& operator=(const StartLogGuard&) = delete;

private:
    bool opened_ = false;
};

} // namespace

int zqx_init(int argc, char** argv)
{
    LogMessage(kFunction, "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
    // With argc 2 and argv[1] "2" the mode is 2; with argc 1 or 4 it is 1. atoi turns text that
    // does not begin with a number into 0, which is a mode of its own and not the default.
    theUserMode = (argc == 2 || argc == 3) && argv && argv[1] ? std::atoi(argv[1]) : 1;
    theStartTime = current_time();
    // Set before anything is loaded, so that a quick_zqx_exit called from within a step, as in
    // StartMachine, takes effect.
    theState = OlderState::Started;

    StartLogGuard startLog;
    log_printf("kt-4 starting code version %s at %s", get_version_text(), current_date_time());
    // Discards the earlier homing result: the check after CadInit returns -3 unless the status has
    // become 0 in the meantime.
    older_stage_startup().SetHomeStatus(-1);
    older_stage_startup().DeleteHomedMarker();
    if (!load_config(0))
    {
        LogMessage(kFunction, "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "no configuration");
        return -1;
    }
    LoadTablesAndFiles();
    if (!StartMachine())
    {
        LogMessage(kFunction, "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "no component library");
        return -1;
    }

    // The table menu replaces the rest of the start-up. The result is -1 although nothing failed,
    // because inspection has not been prepared; theState stays Started, so quick_zqx_exit still
    // saves and switches off.
    if (theUserMode == 2)
    {
        set_screen_attribute(1);
        older_stage_startup().TableMenu();
        older_paste_startup().SaveScales();
        LogMessage(kFunction, "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "in_user == 2");
        return -1;
    }
    log_printf("About to load system homing parameters");
    read_home_parms();
    log_printf("About to init cad module");
    older_paste_startup().LoadPasteGreyMap();
    ConsolePrintf("Loading Inspection template\n");
    log_printf("About to load inspection gain values");
    older_inspection_startup().LoadInspectionGains(1);
    older_inspection_startup().SetNormalGain();
    older_inspection_startup().LoadCriticalTypes();
    older_board_startup().CadInit();
    // Without an answer the table cannot be taken as homed.
    if (older_stage_startup().HomeStatus().value_or(-1) != 0)
        return -3;

    if (!PrepareInspection())
    {
        LogMessage(kFunction, "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "no work buffers");
        return -1;
    }
    const OlderConfigSettings& config = older_config();
    older_stage_startup().LogEvent(
        FormatText("%s Starting, Rev %s", config.machineName, get_version_text()).c_str());
    AppendToRunLogs(FormatText("!Init Over, Application= %s\n", ApplicationName().c_str()));
    LogMessage(kFunction, "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
    return 0;
}

int quick_zqx_exit()
{
    LogMessage("quick_zqx_exit", "general", LOG_LEVEL_GENERAL, LOG_ENTERING, nullptr);
    if (theState != OlderState::Started)
    {
        LogMessage("quick_zqx_exit", "general", LOG_LEVEL_GENERAL, LOG_EXITING,
                   "the older code is not running: nothing to save");
        return 0;
    }
    // Set before the steps below, so that a second call, even one made from inside them, returns
    // early instead of saving and switching off again.
    theState = OlderState::ShutDown;
    const OlderConfigSettings& config = older_config();
    if (config.gemInstalled)
        older_results_startup().CloseGemLink();
    older_stage_startup().DisableTable();
    older_board_startup().PutNames();
    log_printf("About to write scales");
    older_paste_startup().SaveScales();
    user_screen_exit();
    log_printf("About to clear output bits");
    older_stage_startup().OptoAllOff();
    older_board_startup().SaveFiducialParms();
    older_inspection_startup().SaveCorrSearchParms();
    older_inspection_startup().SaveCpkParameters();
    older_stage_startup().SaveParameters();
    older_stage_startup().LogEvent(FormatText("%s Shutdown", config.machineName).c_str());
    // Whole minutes since the last zqx_init, rounded down: 3599 seconds give 59.
    const long minutes = (current_time() - theStartTime) / 60;
    AppendToRunLogs(FormatText("! %s Shutting down cleanly after %ld minutes of operation\n!\n",
                               config.machineName, minutes));
    LogMessage("quick_zqx_exit", "general", LOG_LEVEL_GENERAL, LOG_EXITING, nullptr);
    return 0;
}

void create_required_folders()
{
    for (const char* folder : kRequiredFolders)
    {
        // Folders already there cost no command on later starts. The loop goes on to the next one
        // whatever the command returns.
        if (file_exists(folder))
            continue;
        const std::string command = "md " + sanitised_path(folder);
        run_system_command_flushed(command.c_str());
    }
}

int older_user_mode()
{
    return theUserMode;
}

// Points at theUserMode itself, so a write through it changes what older_user_mode returns and
// which branches zqx_init takes afterwards.
int* older_user_mode_setting()
{
    return &theUserMode;
}

long older_start_time()
{
    return theStartTime;
}
