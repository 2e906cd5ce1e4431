/*
 * Keeps the stretch machine names in a fixed table that load_stretch_machines fills and
 * is_stretch_machine searches. The count is set only after the file has been read. While it is 0,
 * whether nothing was loaded or the file named no machine, is_stretch_machine accepts whatever
 * name it is given, even null.
 */
#include "engine/frame/legacy/startup/StretchMachines.h"

#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr const char* kStretchFile = "data/stretch_machines.txt";
constexpr int kSlots = 20;
constexpr std::size_t kLineRoom = 101;
// A name is compared by at most this many characters; a listed name of that
// length is kept with its end mark, a longer one could never match.
constexpr std::size_t kPrefixRoom = 20;
constexpr std::size_t kSlotRoom = kPrefixRoom + 1;

std::array<std::array<char, kSlotRoom>, kSlots> theNames{};
int theCount = 0;

} // namespace

int load_stretch_machines()
{
    std::FILE* file = open_older_file(kStretchFile, "r");
    if (!file)
        return -1;
    int count = 0;
    char line[kLineRoom];
    while (count < kSlots && read_bounded_line(file, line, sizeof line))
    {
        if (line[0] != 'm')
            continue;
        char name[kLineRoom] = "";
        // Skips the first word and takes the second: "machine AB12" yields AB12, and a line with a
        // single word is passed over.
        if (std::sscanf(line, "%*s %100s", name) != 1)
            continue;
        if (std::strlen(name) >= kSlotRoom)
        {
            log_printf("stretch machine name too long, skipped: %s", name);
            continue;
        }
        std::memcpy(theNames[static_cast<std::size_t>(count)].data(), name, std::strlen(name) + 1);
        ++count;
    }
    std::fclose(file);
    theCount = count;
    ConsolePrintf("\n%d machines loaded from %s\n", count, kStretchFile);
    return count;
}

int is_stretch_machine(const char* name)
{
    if (theCount == 0)
        return 1;
    if (!name)
        return 0;
    const std::string text = name;
    // "AB12-3" is compared as AB12. Without a dash find gives npos, so the minimum becomes 20 and
    // a longer name is cut there.
    const std::string prefix = text.substr(0, std::min(text.find('-'), kPrefixRoom));
    for (int i = 0; i < theCount; ++i)
        if (prefix == theNames[static_cast<std::size_t>(i)].data())
            return 1;
    return 0;
}

void reset_stretch_machines()
{
    theNames = {};
    theCount = 0;
}
