/*
 * Keeps the operator screen's flag, the privilege level and the process state, and passes older
 * screen, privilege and status calls on to the host and stage links. Its larger part is the board
 * check: view_file_is_older compares the placement and view files' times,
 * regenerate_view_if_needed rebuilds the view from that result, and check_and_load then names the
 * view, reports it to the host and loads the data. Links that give no answer are reported to
 * callers as kNotAnswered. The board functions cut the extension off the caller's name in place,
 * so they need a writable buffer.
 */
#include "engine/frame/legacy/OperatorScreen.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/shell/ShellCommands.h"
#include "platform/paths/Paths.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace
{

constexpr int kHostTextMessage = 25613;
// The older functions' status when the link that should act is not there.
constexpr int kNotAnswered = -1000;

bool screenActive = false;
int privilegeLevel = 4;
// The one process state of the engine, read by the machine watcher's thread.
std::atomic<int> processState{WAITING_FOR_BOARD};
int screenAttribute = 0;
int checkAndLoadOptions = 0;
const char* const kOperatorName = "developer";
const char* const kVersionText = "3.1.6.02.KRV";

// Cuts at the last dot, provided it follows the last separator of either kind: "cad\b1.plx"
// becomes "cad\b1", while "cad.d/b1" stays whole.
void StripExtension(char* name)
{
    char* slash = std::strrchr(name, '/');
    char* backslash = std::strrchr(name, '\\');
    char* sep = slash > backslash ? slash : backslash;
    char* dot = std::strrchr(name, '.');
    if (dot != nullptr && (sep == nullptr || dot > sep))
        *dot = '\0';
}

// Modification time in seconds, or -1 (with the older messages) when the
// file cannot be examined.
long FileSeconds(const std::string& path)
{
    struct stat info
    {
    };
    const std::filesystem::path native = kyv::paths::ToNative(path);
    if (!std::filesystem::exists(native))
    {
        ConsolePrintf("\n Cannot open file (%s) to read for f_stat()\n", path.c_str());
        return -1;
    }
    if (::stat(native.c_str(), &info) != 0)
    {
        ConsolePrintf("\n Error using fstat(), it returned -1\n\n");
        return -1;
    }
    log_printf(" %s File was Created at %d seconds ", path.c_str(),
               static_cast<int>(info.st_mtime));
    return static_cast<long>(info.st_mtime);
}

} // namespace

void user_screen_init()
{
    // Set before the refresh, which returns at once while the screen is inactive.
    screenActive = true;
    refresh_user_screen();
    refresh_status_line();
    log_printf("user_screen_init() completed");
}

void user_screen_exit()
{
    screenActive = false;
}
bool user_screen_active()
{
    return screenActive;
}

void refresh_user_screen()
{
    if (!screenActive || !gem_link_installed())
        return;
    host_link().SendText(kHostTextMessage, std::string("OperatorLevel ") + kOperatorName, 0);
    std::string board = older_board_access().ViewFileName().value_or("");
    // Cut at the first dot, so "b12.vew" is reported as "b12"; a name without a dot is sent whole.
    board = board.substr(0, board.find('.'));
    host_link().SendText(kHostTextMessage, "BoardType " + board, 0);
}

void refresh_status_line() {}
int set_screen_attribute(int attribute)
{
    screenAttribute = attribute;
    return attribute;
}
void set_screen_attribute_2()
{
    screenAttribute = 2;
}
void show_message_line(int /*colour*/, const char* /*text*/, int /*more*/) {}
void wait_key_and_refresh() {}

void flush_user_screen()
{
    if (screenActive)
        std::fflush(stdout);
}

int show_error(const char* message, const char* detail)
{
    // The result is -1, so a caller can report and fail in one statement, as enter_pass_through
    // does.
    return show_error_ex(message, detail, 1);
}

int show_error_ex(const char* message, const char* detail, int wait)
{
    ConsolePrintf("   Error: %s %s", message != nullptr ? message : "",
                  detail != nullptr ? detail : "");
    // The engine's key poll never reports a key: one poll, or up to 20 with
    // 2 ms between them.
    const int polls = wait != 0 ? 1 : 20;
    // With wait zero this takes 19 pauses of 2 ms, about 38 ms; otherwise there is no pause.
    for (int i = 0; i < polls; ++i)
    {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    refresh_user_screen();
    return -1;
}

int get_privilege()
{
    return privilegeLevel;
}
int get_process_state()
{
    return processState;
}

// Stores and logs the level whatever its value; the host is told just when its link is installed.
// Levels 1 to 4 pick a name, and others, such as 0 or 5, are sent as "Unknown". Gives 0 without
// the link, otherwise the host's answer or kNotAnswered.
int set_privilege(int level)
{
    privilegeLevel = level;
    char text[64];
    std::snprintf(text, sizeof text, "Set privilege to %d", level);
    stage_link().LogEvent(text);
    if (!gem_link_installed())
        return 0;
    static const char* const names[] = {"Operator1", "Operator2", "Operator3", "developer"};
    const std::string name = level >= 1 && level <= 4 ? names[level - 1] : "Unknown";
    return host_link()
        .SendText(kHostTextMessage, "OperatorLevel " + name, 1000)
        .value_or(kNotAnswered);
}

// Rests on the stored level alone: remote control, which satisfies the two operator checks below,
// does not grant developer level.
bool is_developer_level()
{
    return privilegeLevel > 3;
}

bool is_operator3_level()
{
    return (gem_link_installed() && host_link().RemoteControl()) || privilegeLevel > 2;
}

bool is_operator2_level()
{
    return (gem_link_installed() && host_link().RemoteControl()) || privilegeLevel > 1;
}

// The state is stored first, so get_process_state already gives the new value while the stage link
// is being told.
void set_machine_status(int status)
{
    processState = status;
    stage_link().SetStatus(status);
}

void store_process_state(int status)
{
    processState = status;
}

int enter_pass_through()
{
    stage_link().Disable();
    // A refusal shows the error and gives -1, before any output is reset or the status changes.
    if (!is_operator2_level())
        return show_error("No Privelege for this Operation", "");
    stage_link().ClearSoftStop();
    stage_link().ResetOutputsAfterBoard();
    set_machine_status(PASS_THROUGH);
    return stage_link().SetOutputBaseState(0).value_or(kNotAnswered);
}

// A null command is logged and run as an empty one.
int run_system_command(const char* command)
{
    log_printf("system <%s>", command != nullptr ? command : "");
    return run_shell_command(command != nullptr ? command : "");
}

int run_system_command_flushed(const char* command)
{
    // Text still buffered by the engine goes out before anything the command prints.
    std::fflush(stdout);
    return run_system_command(command);
}

int run_system_command_verbose(const char* command)
{
    ConsolePrintf("system <%s>\n", command != nullptr ? command : "");
    std::fflush(stdout);
    return run_system_command(command);
}

const char* get_version_text()
{
    return kVersionText;
}
const char* get_operator_name()
{
    return kOperatorName;
}

void set_check_and_load_options(int bits)
{
    checkAndLoadOptions = bits;
}

// 1 when the .vew file was written before the .plx file, 0 when it is as new or newer, -1 when
// name is null or either file cannot be examined. For example, .plx at 500 and .vew at 400 give 1;
// equal times give 0.
int view_file_is_older(char* name)
{
    if (name == nullptr)
        return -1;
    StripExtension(name);
    const std::string cad = cad_directory();
    const long plx = FileSeconds(cad + "/" + name + ".plx");
    if (plx < 0)
        return -1;
    const long vew = FileSeconds(cad + "/" + name + ".vew");
    if (vew < 0)
        return -1;
    return vew < plx ? 1 : 0;
}

int regenerate_view_if_needed(char* name)
{
    if (name == nullptr)
        return 0;
    log_printf(" About to Check vew_file_older (%s) ", name);
    char copy[256];
    // Works on a copy because view_file_is_older cuts the extension off the name it is given.
    std::snprintf(copy, sizeof copy, "%s", name);
    // Just 0 means up to date. The -1 for a file that cannot be examined goes on as well, so a
    // missing view gets built.
    if (view_file_is_older(copy) == 0)
        return 0;
    ConsolePrintf("\n\n Placement File has been upgraded . . . . . regenerating template now ");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if ((checkAndLoadOptions & 1) != 0)
    {
        StripExtension(name);
        const std::string cad = cad_directory();
        const int added = older_board_access()
                              .LoadSupplementaryDatabase(cad + "/" + name + ".dat")
                              .value_or(kNotAnswered);
        log_printf("supplementary database loaded %d new parts for %s", added, name);
        // The library is saved when parts were really added; 0 and the negative kNotAnswered both
        // skip it.
        if (added > 0)
            older_board_access().SaveComponentLibrary();
    }
    older_board_access().MakeViewFromPlacement(name);
    return 1;
}

// Gives 1 when the view was regenerated, 0 when it was current or name is null. On return name has
// lost its extension.
int check_and_load(char* name)
{
    if (name == nullptr)
        return 0;
    log_printf("check_and_load %s", name);
    const int regenerated = regenerate_view_if_needed(name);
    StripExtension(name);
    const std::string view = std::string(name) + ".vew";
    // Set before refresh_user_screen further down, which builds its board type report from the
    // view file name.
    older_board_access().SetViewFileName(view);
    host_link().SendBoardType(view);
    // The full load is done just for a view that was already current; after a regeneration it is
    // skipped.
    if (regenerated == 0)
        older_board_access().LoadAllData();
    older_board_access().PutNames();
    if (!older_board_access().ViewGenerationQuiet())
        refresh_user_screen();
    host_link().SaveLotIdIfEnabled();
    if (results_lookup_link().ReportWriterActive())
        older_board_access().UpdateCadRemakeFile();
    older_board_access().SetTopside(1);
    return regenerated;
}
