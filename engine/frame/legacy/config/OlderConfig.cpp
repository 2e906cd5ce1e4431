// The configuration record, its loader, the fail-category table and the
// getters over single settings.

#include "engine/frame/legacy/config/OlderConfig.h"

#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/legacy/config/OlderConfigInternal.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/CrashLog.h"
#include "engine/frame/log/Log.h"
#include "platform/paths/Paths.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace
{

constexpr std::size_t kFailLineRoom = 81;

// Slot 0 of categories belongs to the 'a' line and the 't' lines fill the slots from 1 on. count
// covers slot 0 even when the file has no 'a' line.
struct FailTable
{
    std::array<FailTableEntry, kFailTableEntries> categories{};
    std::array<FailTableEntry, kFailTableEntries> counters{};
    int count = 0;
};

struct OlderConfigState
{
    OlderConfigSettings settings;
    ErrorImageSettings errorImages;
    FailTable failTable;
    int pgmSaveMask = 1;
    int pgmSaveMinimum = 17;
    bool notYetRead = true;
    int generation = 0;
};

OlderConfigState& TheState()
{
    static OlderConfigState state;
    return state;
}

std::FILE* OpenConfigFile(const char* path)
{
    return std::fopen(kyv::paths::ToNative(path).c_str(), "r");
}

// Only the values set here start afresh on a re-read. The other settings keep what an earlier read
// left until parse_config_line changes them, so a line deleted from the file does not by itself
// restore a default.
void ReadFile(std::FILE* file)
{
    OlderConfigSettings& s = TheState().settings;
    s.laserArray = 0;
    older_board_startup().SetFidModel(0, 0);
    s.background = 0;
    s.jointClassifierMode = -1;
    s.fiducialsNeeded = 1;
    char line[kConfigLineRoom];
    while (read_bounded_line(file, line, sizeof line))
        parse_config_line(line);
}

} // namespace

OlderConfigSettings& older_config()
{
    return TheState().settings;
}

std::atomic<int>& insp_graphics_mode()
{
    // Kept outside OlderConfigState: an atomic member would make that record unassignable, and
    // reset_older_config works by assignment. The reset therefore leaves this mode as it is.
    static std::atomic<int> mode{0};
    return mode;
}

// Goes up by one with each completed read of the file, so a caller can compare it with a
// remembered value to notice a reload.
int older_config_generation()
{
    return TheState().generation;
}

ErrorImageSettings& error_image_settings()
{
    return TheState().errorImages;
}

// Each value is checked by itself and ignored when out of range: (-1, 20) keeps the mask and sets
// the minimum to 20.
void set_pgm_save_marks(int mask, int minimum)
{
    OlderConfigState& state = TheState();
    if (mask >= 0 && mask <= 15)
        state.pgmSaveMask = mask;
    if (minimum >= 0 && minimum <= 64)
        state.pgmSaveMinimum = minimum;
}

void get_pgm_save_marks(int* mask, int* minimum)
{
    if (mask)
        *mask = TheState().pgmSaveMask;
    if (minimum)
        *minimum = TheState().pgmSaveMinimum;
}

// The bound is the table's capacity, not its count, so slots that no line filled are returned too;
// any other index gives null.
FailTableEntry* error_category_entry(int i)
{
    FailTable& table = TheState().failTable;
    return i >= 0 && i < kFailTableEntries ? &table.categories[static_cast<std::size_t>(i)]
                                           : nullptr;
}

FailTableEntry* error_counter_entry(int i)
{
    FailTable& table = TheState().failTable;
    return i >= 0 && i < kFailTableEntries ? &table.counters[static_cast<std::size_t>(i)] : nullptr;
}

int fail_table_entry_count()
{
    return TheState().failTable.count;
}

void read_fail_table()
{
    OlderConfigState& state = TheState();
    if (state.settings.failTableEnabled == 0)
        return;
    const char* path = theDataFileNames.failTableFile;
    std::FILE* file = OpenConfigFile(path);
    if (!file)
    {
        ConsolePrintf("\nError : No fail table file ( %s )\n", path);
        log_printf("error: no fail table file <%s>", path);
        // Switched off so that later calls return at the test above instead of reporting the
        // missing file again.
        state.settings.failTableEnabled = 0;
        console_getch();
        return;
    }
    FailTable& table = state.failTable;
    int entries = 1;
    char line[kFailLineRoom];
    while (read_bounded_line(file, line, sizeof line))
    {
        if (line[0] == 'a')
        {
            FailTableEntry& entry = table.categories[0];
            entry.key = 'a';
            // The first word is skipped, and the key is set by hand because an 'a' line carries
            // none. Numbers missing from the line leave the old values standing.
            std::sscanf(line, "%*s %d %d %d", &entry.values[0], &entry.values[1], &entry.values[2]);
        }
        else if (line[0] == 't' && entries < kFailTableEntries)
        {
            FailTableEntry& entry = table.categories[static_cast<std::size_t>(entries++)];
            // The line "t K 3 5 7" gives key 'K' and values 3, 5 and 7. Once the table is full,
            // further 't' lines are passed over.
            std::sscanf(line, "%*s %c %d %d %d", &entry.key, &entry.values[0], &entry.values[1],
                        &entry.values[2]);
        }
    }
    std::fclose(file);
    table.count = entries;
}

// Bit 0 of flags asks for the summary and bit 1 forces a re-read; the first call reads the file in
// any case. So 0 reads only if nothing was read yet, 2 re-reads quietly, and 3 re-reads and prints
// but skips the console_getch that 1 alone makes. True also when no read was needed.
bool load_config(int flags)
{
    LogMessage("load_config", "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
    OlderConfigState& state = TheState();
    if (state.notYetRead || (flags & 2) != 0)
    {
        const char* path = theDataFileNames.configFile;
        std::FILE* file = OpenConfigFile(path);
        if (!file && !state.notYetRead)
        {
            // A re-read that finds no file keeps the options already read:
            // the running engine has what it needs.
            LogMessage("load_config", "initial", LOG_LEVEL_INITIAL, LOG_EXITING,
                       "No System Configuration file ( %s ), the options read before are kept",
                       path);
            return false;
        }
        if (!file)
        {
            ConsolePrintf("\nKT-4 Fatal Error: No System Configuration file ( %s )\n", path);
            console_getch();
            LogMessage("load_config", "initial", LOG_LEVEL_INITIAL, LOG_EXITING,
                       "No System Configuration file ( %s )", path);
            // The engine cannot run without its machine options: the
            // fatal-error path decides how the engine ends.
            WriteCrashLog(__FILE__, __LINE__);
            HandleFatalError(true);
            // Reached only if HandleFatalError returns; notYetRead is still true, so the next call
            // tries the file again.
            return false;
        }
        ReadFile(file);
        std::fclose(file);
        state.notYetRead = false;
        ++state.generation;
    }
    // Bit 1 alone (2) re-reads quietly; the summary comes with bit 0.
    if ((flags & 1) != 0)
    {
        print_config_summary();
        write_about_file();
        older_board_startup().PrintBoardSummary();
        if (flags == 1)
            console_getch();
    }
    LogMessage("load_config", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
    return true;
}

int get_config_int_o()
{
    return older_config().soicSetting;
}

bool gem_link_installed()
{
    return older_config().gemInstalled != 0;
}

int get_t_line_setting()
{
    return older_config().dualLineLevel;
}

int get_never_fail_downstream()
{
    return older_config().neverFailDownstream;
}

// The services record stores this function's address, so its signature must stay in step with the
// getMbSetting field.
int get_mb_setting()
{
    return older_config().mbSetting;
}

void reset_older_config()
{
    // Assigned in place, so pointers into the settings, such as those in the services record, stay
    // valid. The generation returns to 0, and the next load_config reads the file whatever its
    // flags.
    TheState() = OlderConfigState{};
}
