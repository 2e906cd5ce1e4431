/*
 * Reads a command file line by line, splits each line into words and runs them through one table
 * of named handlers. zode_main drives the loop and zode_command does the dispatch, also for the
 * nested "3i" command. The table is shared behind a mutex: install_zode_command changes handlers
 * in place, while dispatch and listing work on a copy of the entries that have one. A subsystem
 * must therefore install its handler before zode_main reaches the lines that use it.
 */
#include "engine/frame/legacy/ZodeShell.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "platform/paths/Paths.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{

constexpr const char* kCommandFile = "asalrc";
constexpr int kLineRoom = 200; // characters per line, line end included
constexpr int kWordSlots = 11;

// Shared by the empty name, "clear", "cls" and "win": a non-null handler is what keeps a name in
// the dispatched table, so these are accepted without effect.
int do_nothing_command(int, char**)
{
    return 0;
}

int list_command(int, char**);
int three_i_command(int count, char** words)
{
    // The words go back in unchanged: "3i" now stands where "zode" stood, so "3i echo hi" reaches
    // the same handler as "echo hi".
    return zode_command(count, words);
}

int zqx417_command(int, char**)
{
    return 1;
}

// A missing or null word becomes an empty text, so the %s conversions below do not receive a null
// pointer.
const char* Argument(int count, char** words, int index)
{
    return index < count && words[index] ? words[index] : "";
}

int echo_command(int count, char** words)
{
    ConsolePrintf("echo %s\n", Argument(count, words, 1));
    return 1;
}

int exit_command(int, char**)
{
    return 1;
}

int dt3155_command(int count, char** words)
{
    ConsolePrintf("NOT Implemented - dt3155 %s %s\n", Argument(count, words, 1),
                  Argument(count, words, 2));
    return 1;
}

int mouse_command(int count, char** words)
{
    ConsolePrintf("Legacy Mouse Processing Ignored - mouse  %s %s\n", Argument(count, words, 1),
                  Argument(count, words, 2));
    return 1;
}

// The table in its fixed order (prefix matching makes the order matter). The
// subsystem commands start without a handler.
struct ZodeTable
{
    std::mutex mutex;
    std::vector<SubcommandEntry> entries{
        {"", do_nothing_command, 0, 0, nullptr},    {"?", list_command, 0, 0, nullptr},
        {"3i", three_i_command, 0, 0, nullptr},     {"clear", do_nothing_command, 0, 0, nullptr},
        {"cls", do_nothing_command, 0, 0, nullptr}, {"zqx417", zqx417_command, 0, 2, nullptr},
        {"echo", echo_command, 0, 0, nullptr},      {"exit", exit_command, 0, 0, nullptr},
        {"dt3155", dt3155_command, 0, 0, nullptr},  {"log", log_command, 0, 0, nullptr},
        {"mouse", mouse_command, 0, 0, nullptr},    {"screen", nullptr, 0, 0, nullptr},
        {"u500", nullptr, 0, 0, nullptr},           {"MEI", nullptr, 0, 0, nullptr},
        {"win", do_nothing_command, 0, 0, nullptr}, {"stage", nullptr, 0, 0, nullptr},
    };
};

ZodeTable& TheZodeTable()
{
    static ZodeTable table;
    return table;
}

// The entries that have a handler, in order, and the end entry.
std::vector<SubcommandEntry> InstalledEntries()
{
    ZodeTable& table = TheZodeTable();
    std::vector<SubcommandEntry> installed;
    {
        // Held only for the copy. Handlers run after its release, because "?" and "3i" come back
        // here and one thread must not lock a std::mutex twice.
        std::lock_guard<std::mutex> lock(table.mutex);
        for (const SubcommandEntry& entry : table.entries)
            if (entry.handler)
                installed.push_back(entry);
    }
    // dispatch_subcommand is given no count, so this null entry has to mark the end of the array.
    installed.push_back({nullptr, nullptr, 0, 0, nullptr});
    return installed;
}

int list_command(int, char**)
{
    const std::vector<SubcommandEntry> entries = InstalledEntries();
    std::string row;
    int inRow = 0;
    for (const SubcommandEntry& entry : entries)
    {
        if (!entry.name || !*entry.name)
            continue; // the empty entry and the end are not listed
        char cell[64];
        std::snprintf(cell, sizeof cell, "%10s ", entry.name);
        row += cell;
        // Cells are 11 characters wide, six to a row; with no subsystem installed the 11 listed
        // names print as rows of six and five.
        if (++inRow == 6)
        {
            ConsolePrintf("%s\n", row.c_str());
            row.clear();
            inRow = 0;
        }
    }
    if (inRow > 0)
        ConsolePrintf("%s\n", row.c_str());
    return 0;
}

// Reads one line as the text-mode stream of the older code did: at most
// kLineRoom - 1 characters, CR LF as LF. A longer line is cut; its rest is
// skipped, never run as a command of its own. False at the end of the file.
bool ReadLine(std::FILE* file, char (&line)[kLineRoom])
{
    if (!std::fgets(line, kLineRoom, file))
        return false;
    std::size_t length = std::strlen(line);
    // The buffer filled up before the line end. A last line that merely lacks its line end has set
    // feof and needs no skipping.
    if (length > 0 && line[length - 1] != '\n' && !std::feof(file))
    {
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n')
        {
        }
    }
    if (length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n')
    {
        line[length - 2] = '\n';
        line[length - 1] = '\0';
    }
    return true;
}

} // namespace

int zode_command(int count, char** words)
{
    const std::vector<SubcommandEntry> entries = InstalledEntries();
    return dispatch_subcommand(entries.data(), count, words);
}

int install_zode_command(const char* name, SubcommandHandler handler)
{
    if (!name)
        return -1;
    ZodeTable& table = TheZodeTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (SubcommandEntry& entry : table.entries)
    {
        // The whole name must match here, unlike in dispatch; only the handler is changed, so the
        // entry keeps its place in the matching order.
        if (std::strcmp(entry.name, name) != 0)
            continue;
        const bool installable = !std::strcmp(name, "screen") || !std::strcmp(name, "u500") ||
                                 !std::strcmp(name, "MEI") || !std::strcmp(name, "stage");
        if (!installable)
            return -1;
        entry.handler = handler;
        return 0;
    }
    return -1;
}

int zode_main()
{
    LogMessage("zode_main", "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
    std::FILE* file = std::fopen(kyv::paths::ToNative(kCommandFile).c_str(), "re");
    if (!file)
    {
        ConsolePrintf("\n Cannot open file (%s)\n\n", kCommandFile);
        LogMessage("zode_main", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "Couldn't open asalrc");
        return -1;
    }
    char line[kLineRoom];
    char zode[] = "zode";
    while (ReadLine(file, line))
    {
        // A blank line is "\n" alone, length 1, even if it was written with CR LF, because
        // ReadLine has already folded that.
        if (std::strlen(line) < 2)
            continue;
        char* words[kWordSlots + 1] = {zode};
        const int split = split_command_arguments(line, words + 1, kWordSlots);
        // The count is tested first, since words[1] starts as null and a line without words gives
        // it nothing to point at.
        if (split > 0 && words[1][0] == '#')
            continue;
        zode_command(split + 1, words);
    }
    std::fclose(file);
    LogMessage("zode_main", "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
    return 0;
}
