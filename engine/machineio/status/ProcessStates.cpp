/*
 * Keeps a table of lamp bits and names for the process states and carries a state change to the
 * host, the lamps, the event log and the system state. SetStatus stores the state and then reports
 * it; the report filters out repeats for the first three but passes every call on to the system
 * state. The table, the last reported values, the saved state and the soft stop settings share one
 * static ModuleState and its mutex, while the process state itself is reached through
 * store_process_state and get_process_state.
 */
#include "engine/machineio/status/ProcessStates.h"

#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/log/Console.h"
#include "engine/machineio/links/NeighbourLinks.h"
#include "engine/machineio/links/Opto22Link.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{

constexpr int kHostTextMessage = 25613;
constexpr int kStatusEntries = 10;
constexpr std::size_t kNameLength = 20;
constexpr std::size_t kMaxName = 39;
constexpr std::size_t kLineRoom = 90; // lines of up to 89 characters
// Differs from what a defined state can give, 0 to 7 or 99 to 106 with a soft stop, so the first
// report is not taken for a repeat.
constexpr int kNotShown = -999;

struct StatusEntry
{
    int bits = 0;
    std::string name;
};

// Indexed by process state, so the order is fixed and the eight entries must match the range in
// IsDefinedState.
const char* const kHostTexts[] = {
    "ProcessState WAITING_FOR_BOARD", "ProcessState ERROR_ON_BOARD",
    "ProcessState ERROR_IN_MACHINE",  "ProcessState WAITING_TO_CLEAR",
    "ProcessState MACHINE_IN_USE",    "ProcessState EMERGENCY_STOP",
    "ProcessState PASS_THROUGH",      "ProcessState WAITING_FOR_INPUT",
};

// Indexed by process state, with the bits coded as in LampBits: 12 is R and Y (4 + 8), 14 is G, R
// and Y. The last two rows start blank and can be filled from the file.
std::array<StatusEntry, kStatusEntries> BuiltInTable()
{
    return {{{8, "Waiting for Board "},
             {4, "Error on Board    "},
             {12, "Error in Machine  "},
             {10, "Waiting to Clear  "},
             {2, "Machine  In use   "},
             {14, "Emergency Stop    "},
             {10, "Pass Through      "},
             {10, "Waiting For Input "},
             {},
             {}}};
}

struct ModuleState
{
    // Recursive because report_process_state holds it while calling status_name and
    // status_lamp_bits, which lock it again.
    std::recursive_mutex mutex;
    std::array<StatusEntry, kStatusEntries> table = BuiltInTable();
    int lastReported = kNotShown;
    int lastShown = kNotShown;
    int savedState = 0;
    int softStop = 0;
    int softStopOption = 0;
    int stateOutputsEnabled = 0;
};

ModuleState& Module()
{
    static ModuleState state;
    return state;
}

bool IsDefinedState(int state)
{
    return state >= 0 && state <= 7;
}

// The lamp code from the line's third character to the first character at
// or below a blank: A, G, R, Y give 1, 2, 4, 8; followed by F 16 ... 128.
int LampBits(const char* code, const char** end)
{
    static const char kLetters[] = "AGRY";
    int bits = 0;
    const char* c = code;
    while (static_cast<unsigned char>(*c) > ' ')
    {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        const char* found = std::strchr(kLetters, upper);
        // Reading c[1] stays inside the string, as c is not at the terminator. "RFG" gives 4 << 4
        // for the flashing R plus 2 for G, so 66.
        const bool flashing = std::toupper(static_cast<unsigned char>(c[1])) == 'F';
        if (found && upper != '\0')
        {
            const int bit = 1 << (found - kLetters);
            bits |= flashing ? bit << 4 : bit;
        }
        // An unknown letter adds no bits, but an F after it is still skipped with it.
        c += flashing ? 2 : 1;
    }
    *end = c;
    return bits;
}

} // namespace

int load_status_bits()
{
    return load_status_bits_from("data/status_bits.txt");
}

// Returns the number of rows replaced, or -1 with the table untouched if the file does not open.
// Rows the file does not reach keep their earlier values.
int load_status_bits_from(const std::string& path)
{
    std::FILE* file = open_older_file(path, "r");
    if (!file)
        return -1;
    ModuleState& module = Module();
    // Held for the whole load, so that other threads do not see a half-replaced table.
    std::lock_guard lock(module.mutex);
    int count = 0;
    char line[kLineRoom];
    while (count < kStatusEntries && read_bounded_line(file, line, sizeof line))
    {
        // Skipped lines do not advance count, so the n-th accepted line describes state n,
        // counting from 0. The length test also keeps line + 2 within the text.
        if (line[0] == '!' || line[0] == '#' || std::strlen(line) < 3)
            continue;
        const char* rest = nullptr;
        const int bits = LampBits(line + 2, &rest);
        while (*rest == ' ' || *rest == '\t')
            ++rest;
        StatusEntry& entry = module.table[static_cast<std::size_t>(count)];
        entry.bits = bits;
        // With no name, or only a "!" remark, the row takes the new bits and keeps its present
        // name.
        if (*rest != '\0' && *rest != '!')
        {
            std::string name(rest, std::strcspn(rest, "\r\n"));
            if (name.size() > kNameLength)
                name.resize(kNameLength);
            // Shorter names are filled with blanks, so a loaded name has exactly kNameLength
            // characters.
            name.resize(kNameLength, ' ');
            entry.name = name;
        }
        log_printf("status: <%s> maps to %d for %d at <%s>", line, bits, count, entry.name.c_str());
        ++count;
    }
    std::fclose(file);
    ConsolePrintf("\n%d Output lines loaded from %s\n", count, path.c_str());
    return count;
}

std::string status_name(int state)
{
    ModuleState& module = Module();
    std::lock_guard lock(module.mutex);
    if (state < 0 || state >= kStatusEntries)
        return {};
    std::string name = module.table[static_cast<std::size_t>(state)].name;
    if (name.size() > kMaxName)
        name.resize(kMaxName);
    return name;
}

int status_lamp_bits(int state)
{
    ModuleState& module = Module();
    std::lock_guard lock(module.mutex);
    return state >= 0 && state < kStatusEntries ? module.table[static_cast<std::size_t>(state)].bits
                                                : 0;
}

std::string process_state_host_text(int state)
{
    return IsDefinedState(state) ? kHostTexts[state] : "ProcessState N/A";
}

void SetStatus(int state)
{
    // Stored first because the report reads the state back through show_status_screen; the other
    // way round, the lamps would show the previous state.
    store_process_state(state);
    report_process_state(state);
}

void report_process_state(int state)
{
    ModuleState& module = Module();
    std::unique_lock lock(module.mutex);
    // lastReported changes only when text is sent, so a state reported before the host link is
    // installed still goes out with the next report after that.
    if (host_link().Installed() && state != module.lastReported)
    {
        host_link().SendText(kHostTextMessage, process_state_host_text(state), 0);
        module.lastReported = state;
    }
    // Folds the soft stop into the comparison: state 0 gives 0 without it and 99 with it, so a
    // change of the soft stop alone also refreshes the lamps and the log.
    const int shown = state + 99 * module.softStop;
    if (shown != module.lastShown)
    {
        module.lastShown = shown;
        show_status_screen();
        const std::string text = "SetStatus " + status_name(state);
        log_event(text.c_str());
    }
    // Released first, so that the system state is not called with this mutex held. This call is
    // made for repeated states too.
    lock.unlock();
    set_system_state_bit(state);
}

void show_status_screen()
{
    set_state_outputs_by_status(get_process_state());
}

void set_state_outputs_by_status(int state)
{
    // For other values the lamps stay as they are, even though the table has two more rows.
    if (IsDefinedState(state))
        opto_set_state_bits(status_lamp_bits(state));
}

void set_status_machine_in_use()
{
    SetStatus(MACHINE_IN_USE);
}

void set_status_error_on_board()
{
    SetStatus(ERROR_ON_BOARD);
    // Comes after SetStatus, which sets the lamps for the state; the fail bits then replace them,
    // provided state outputs are enabled and no soft stop is pending.
    signal_board_error_outputs(1);
}

void set_status_pass_through()
{
    clear_soft_stop();
    opto_reset_outputs();
    set_machine_status(PASS_THROUGH);
    opto_set_base_state(0);
}

void resume_waiting_for_board()
{
    clear_soft_stop();
    opto_reset_outputs();
    set_machine_status(WAITING_FOR_BOARD);
    board_count_link().SetResultsWritingMode(1);
}

void save_status()
{
    ModuleState& module = Module();
    std::lock_guard lock(module.mutex);
    // There is a single slot, so a second save before the restore replaces the first.
    module.savedState = get_process_state();
}

void restore_status()
{
    // Copied out so that the mutex is free during SetStatus; holding it here would keep it locked
    // through the call to the system state.
    int saved = 0;
    {
        ModuleState& module = Module();
        std::lock_guard lock(module.mutex);
        saved = module.savedState;
    }
    SetStatus(saved);
}

bool is_waiting_status()
{
    const int state = get_process_state();
    return state == WAITING_FOR_BOARD || state == WAITING_FOR_INPUT;
}

bool is_pass_through_or_waiting_input()
{
    const int state = get_process_state();
    return state == PASS_THROUGH || state == WAITING_FOR_INPUT;
}

void request_soft_stop()
{
    if (!is_operator2_level())
    {
        show_error("No Privelege for this Operation", "");
        return;
    }
    {
        ModuleState& module = Module();
        std::lock_guard lock(module.mutex);
        module.softStop = 1;
    }
    // Sets the lamps without touching lastShown, so the next report of the same state differs by
    // 99 and is logged once more.
    show_status_screen();
}

int soft_stop_requested()
{
    ModuleState& module = Module();
    std::lock_guard lock(module.mutex);
    return module.softStop;
}

void soft_stop_command(int n)
{
    if (n == 0)
        resume_waiting_for_board();
    else
        request_soft_stop();
}

void clear_soft_stop()
{
    ModuleState& module = Module();
    std::lock_guard lock(module.mutex);
    module.softStop = 0;
}

void set_soft_stop_option(int n)
{
    ModuleState& module = Module();
    std::lock_guard lock(module.mutex);
    // Only 1 turns the option on; 2 or -1 is stored as 0.
    module.softStopOption = n == 1 ? 1 : 0;
}

int get_soft_stop_option()
{
    ModuleState& module = Module();
    std::lock_guard lock(module.mutex);
    return module.softStopOption;
}

void set_state_outputs_enabled(int flag)
{
    ModuleState& module = Module();
    std::lock_guard lock(module.mutex);
    module.stateOutputsEnabled = flag;
}

int get_state_outputs_enabled()
{
    ModuleState& module = Module();
    std::lock_guard lock(module.mutex);
    return module.stateOutputsEnabled;
}

// Returns non-zero only when a soft stop held the outputs back; 0 covers both disabled outputs and
// outputs that were written.
int signal_board_error_outputs(int flag)
{
    int softStop = 0;
    {
        ModuleState& module = Module();
        std::lock_guard lock(module.mutex);
        if (!module.stateOutputsEnabled)
            return 0;
        // Copied under the lock so that the outputs are written after it is released.
        softStop = module.softStop;
    }
    if (softStop)
        return softStop;
    set_board_fail_state_bits(flag);
    return 0;
}

void set_board_fail_state_bits(int flag)
{
    // In the coding of LampBits, 5 is A with R (1 + 4) and 4 is R alone.
    opto_set_state_bits(flag != 0 ? 5 : 4);
}

// Returns the eventLogging setting, not whether the write succeeded. A null text is logged as an
// empty one.
int log_event(const char* text)
{
    const int logging = older_config().eventLogging;
    if (logging)
    {
        char line[512];
        std::snprintf(line, sizeof line, "S %s %s\n", current_date_time(), text ? text : "");
        append_text_to_file("log/events.log", line);
    }
    return logging;
}

void reset_process_states()
{
    ModuleState& module = Module();
    std::lock_guard lock(module.mutex);
    module.table = BuiltInTable();
    // Makes the next report go out even if its state equals the last one. The stored process state
    // is not reset here.
    module.lastReported = kNotShown;
    module.lastShown = kNotShown;
    module.savedState = 0;
    module.softStop = 0;
    module.softStopOption = 0;
    module.stateOutputsEnabled = 0;
}
