/*
 * Keeps a fixed hash table of limits for single components, reads and writes it as the board's
 * .thr file, and lays an entry over the current limits on request. clear_special_devices has to
 * create the table before entries can go in; loading calls it each time and adding calls it when
 * the table is still null. Loading, finding, adding and removing all follow the probe sequence of
 * special_device_slot, so an entry placed in any other way could not be found again.
 * special_device_count follows the filled slots, and find_special_device gives up at once while it
 * is 0.
 */
#include "engine/board/legacy/library/SpecialDevices.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/OlderConsole.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

using legacy_text::View;

// Null until clear_special_devices first succeeds. After that it points into storage, which is not
// resized again, so the pointer stays valid.
SpecialDevice* special_devices = nullptr;
int special_device_count = 0;

namespace
{

std::vector<SpecialDevice> storage;

bool Verbose()
{
    return legacy_start_mode == 0 || library_debug_level != 0;
}

} // namespace

// The first call allocates the table and later calls only zero it, so slot numbers and entries
// obtained earlier mean nothing afterwards. Returns 1, or -999 when memory runs out.
int clear_special_devices()
{
    if (special_devices == nullptr)
    {
        try
        {
            storage.assign(kSpecialDeviceSlots, SpecialDevice{});
        }
        catch (const std::bad_alloc&)
        {
            return library_error(LIBERR_ALLOCATION, "Special Data");
        }
        special_devices = storage.data();
    }
    std::memset(static_cast<void*>(special_devices), 0,
                sizeof(SpecialDevice) * kSpecialDeviceSlots);
    special_device_count = 0;
    return 1;
}

int special_device_slot(const char* name, int mode)
{
    if (name == nullptr || special_devices == nullptr)
        return -1;
    // The wanted name is cut to the 51 characters an entry can hold; otherwise a longer name would
    // never equal its own stored copy.
    const std::string_view wanted(name, ::strnlen(name, sizeof special_devices[0].name - 1));
    unsigned int slot = five_word_hash(wanted) % kSpecialDeviceSlots;
    for (unsigned int n = 1; n <= 99; ++n)
    {
        const SpecialDevice& d = special_devices[slot];
        // An empty slot ends the chain: for a search the name is absent, for an insertion this is
        // the place to use.
        if (d.name[0] == '\0')
            return mode == 1 ? -1 : static_cast<int>(slot);
        if (View(d.name) == wanted)
        {
            if (mode == 1)
                return static_cast<int>(slot);
            return library_error(LIBERR_DUPLICATE, name);
        }
        // The step grows with each probe: starting at slot 10 the sequence is 10, 12, 18, 30, 50,
        // wrapped at 101. After 99 probes the table counts as full.
        slot = (slot + n * (n + 1)) % kSpecialDeviceSlots;
    }
    return library_error(LIBERR_HASH_FULL, "Special Data ", 99);
}

// The base name is cut to 30 characters before the extension is set, so boards whose base names
// agree in their first 30 characters share one file.
std::string special_device_file_name()
{
    std::string board = base_name(view_file_name);
    board = board.substr(0, 30);
    return std::string(cad_directory()) + "/" + legacy_text::ReplaceExtension(board, ".thr");
}

int load_special_devices()
{
    // The count starts at 0, so the table starts empty too.
    if (clear_special_devices() < 0)
        return -999;
    const std::string path = special_device_file_name();
    const auto lines = legacy_files::ReadLines(path, 90);
    // A board without a readable file simply has no special devices, which counts as success.
    if (!lines.has_value())
        return 1;
    for (const std::string& line : *lines)
    {
        if (special_device_count >= kSpecialDeviceFileLimit)
            break;
        if (library_debug_level > 1)
            legacy_output::Console("\nSpecial[%d]:  %s", special_device_count, line.c_str());
        // Only lines starting with t or T carry an entry; this skips the "!" heading lines that
        // save_special_devices writes.
        if (line.empty() || (line[0] != 't' && line[0] != 'T'))
            continue;
        char name[52] = {};
        int v[4] = {0, 0, 0, 0};
        const std::string rest = line.size() > 2 ? line.substr(2) : std::string();
        // The name alone is enough, and missing numbers stay 0, which keeps the type's own limit.
        // "t  C12  5" gives C12 a presence of 5 and three zeros. The width 51 leaves room for the
        // terminator in name.
        if (std::sscanf(rest.c_str(), "%51s %d %d %d %d", name, &v[0], &v[1], &v[2], &v[3]) < 1)
            continue;
        // A name that occurs twice in the file keeps its first line, because the second insertion
        // returns a negative slot.
        const int slot = special_device_slot(name, 0);
        if (slot < 0)
            continue;
        SpecialDevice& d = special_devices[slot];
        legacy_text::Copy(d.name, name);
        d.presence = v[0];
        d.vertical = v[1];
        d.horizontal = v[2];
        d.skew = v[3];
        ++special_device_count;
        if (Verbose())
            legacy_output::Console("Special %8s [%4d]: %6d %6d %6d %6d\n", d.name, slot, d.presence,
                                   d.vertical, d.horizontal, d.skew);
    }
    if (Verbose())
        legacy_output::Console("Loaded: %d Special Device limits from %s\n", special_device_count,
                               path.c_str());
    return 1;
}

// Entries are written in slot order, not in the order they were added. With no table yet, the file
// gets just its heading.
int save_special_devices()
{
    const std::string path = special_device_file_name();
    std::string out;
    out += "!             ZQX  SPECIAL  DEVICE  COMPONENT  LIBRARY \n";
    out += "!\n";
    out += "!   Limits of single components that replace those of their device type\n";
    out += "!   NOTE: Zero in threshold field implies using the DEVICE TYPE default \n";
    out += "!\n!   Device      Presence    Vertical    Horizontal   Skew \n\n";
    int saved = 0;
    for (int slot = 0; special_devices != nullptr && slot < kSpecialDeviceSlots; ++slot)
    {
        const SpecialDevice& d = special_devices[slot];
        if (d.name[0] == '\0')
            continue;
        out += legacy_text::Format("t  %6s      %5d       %5d         %5d     %5d\n", d.name,
                                   d.presence, d.vertical, d.horizontal, d.skew);
        ++saved;
    }
    if (!legacy_files::WriteAtomic(path, out))
        return library_error(LIBERR_WRITE, path.c_str());
    if (Verbose())
        legacy_output::Console("\n%d Special Device Limits Saved to [ %s ] !\n", saved,
                               path.c_str());
    return 1;
}

int find_special_device(const char* name)
{
    if (special_device_count <= 0 || name == nullptr)
        return -1;
    return special_device_slot(name, 1);
}

// Changes only the shared cur_dev_limits, not the type's record, so limits put there later replace
// these again.
void apply_special_device(const char* component)
{
    const int slot = find_special_device(component);
    if (slot < 0)
        return;
    const SpecialDevice& d = special_devices[slot];
    if (library_debug_level != 0)
        legacy_output::Console("Special Device %6s at %3d, Presence Value %d\n", d.name, slot,
                               d.presence);
    // Presence replaces the current limit whenever it is not 0, even when negative, while the
    // other three must be positive. An entry of -5, 0, 30, 0 sets presence to -5 and horizontal to
    // 30 and leaves vertical and skew alone.
    if (d.presence != 0)
        cur_dev_limits.presence = d.presence;
    if (d.vertical > 0)
        cur_dev_limits.vertical = d.vertical;
    if (d.horizontal > 0)
        cur_dev_limits.horizontal = d.horizontal;
    if (d.skew > 0)
        cur_dev_limits.skew = d.skew;
}

int add_special_device_named(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return -1;
    if (find_row_by_name(name) < 0)
    {
        legacy_output::Console("\n Sorry, Device (%s) doesn't exist in program !\n", name);
        return -1;
    }
    if (special_devices == nullptr && clear_special_devices() < 0)
        return -1;
    // Searching first lets a known name get its own message; going straight to the insertion
    // lookup would raise library error 5.
    if (special_device_slot(name, 1) >= 0)
    {
        legacy_output::Console("\n Sorry, Special Device (%s) already exists !\n", name);
        return -1;
    }
    const int slot = special_device_slot(name, 0);
    if (slot < 0)
        return -1;
    // The hundredth entry is still accepted, which leaves at least one of the 101 slots empty. The
    // slot has only been looked up so far, so refusing here leaves the table as it was.
    if (special_device_count + 1 > kSpecialDeviceMax)
    {
        library_error(LIBERR_NO_MEMORY, "Special Components");
        return -1;
    }
    SpecialDevice& d = special_devices[slot];
    std::memset(static_cast<void*>(&d), 0, sizeof d);
    legacy_text::Copy(d.name, name);
    ++special_device_count;
    return slot;
}

int add_special_device()
{
    char name[kTypeNameLength] = {};
    if (prompt_for_name("  Enter Special Device Name                > ", name) < 0)
        return -1;
    return add_special_device_named(name);
}

// The other entries may move to new slots, so slot numbers held by a caller are stale afterwards.
// Returns 1 while entries remain; -1 covers both a slot without an entry and the removal of the
// last one.
int remove_special_device(int slot)
{
    if (special_devices == nullptr || slot < 0 || slot >= kSpecialDeviceSlots ||
        special_devices[slot].name[0] == '\0')
        return -1;
    // Emptying a slot would cut the probe chains that pass through it, so the
    // remaining entries are entered again.
    std::vector<SpecialDevice> kept;
    for (int i = 0; i < kSpecialDeviceSlots; ++i)
        if (i != slot && special_devices[i].name[0] != '\0')
            kept.push_back(special_devices[i]);
    std::memset(static_cast<void*>(special_devices), 0,
                sizeof(SpecialDevice) * kSpecialDeviceSlots);
    special_device_count = 0;
    for (const SpecialDevice& d : kept)
    {
        const int free = special_device_slot(d.name, 0);
        if (free < 0)
            continue;
        special_devices[free] = d;
        ++special_device_count;
    }
    return special_device_count > 0 ? 1 : -1;
}
