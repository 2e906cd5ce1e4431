// The colour table slots and their maintenance.

#include "engine/inspection/legacy/colour/ColourLuts.h"

#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/frame/log/Console.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"

#include <algorithm>
#include <cstring>

namespace
{

// Gates clearing, deleting, renaming and copying, which return 0 without colour; lookup and
// creation do not ask it.
bool ColourLutsColourOn()
{
    return do_colour >= 1;
}

// Both tables get the same cell count, so one cell index serves presence and absence alike. With
// 16 levels on every axis that is 4096 zeroed cells, with 32 saturation levels 8192.
ColourLut MakeColourLut(const std::string& name, int satLevels)
{
    ColourLut lut;
    lut.name = name.substr(0, kColourLutNameChars);
    lut.satLevels = satLevels;
    lut.cells = lut.hueLevels * lut.satLevels * lut.lightLevels;
    lut.presence.assign(static_cast<std::size_t>(lut.cells), 0);
    lut.absence.assign(static_cast<std::size_t>(lut.cells), 0);
    return lut;
}

// The size of one of the slot's two equal tables, for the log lines: 4096 cells of four-byte ints
// give 16384.
int ColourLutBytes(const ColourLut& lut)
{
    return lut.cells * static_cast<int>(sizeof(int));
}

} // namespace

ColourLutState& colour_luts()
{
    static ColourLutState state;
    return state;
}

std::unique_lock<std::recursive_mutex> lock_colour_luts()
{
    // Recursive because the functions nest: collut holds the lock while find_colour_lut and
    // create_colour_lut take it again, which would deadlock on a plain mutex.
    static std::recursive_mutex lock;
    return std::unique_lock(lock);
}

// Hue runs fastest, then saturation, then lightness. Inputs must lie in 0-255, or the index can
// leave the tables. With 16 levels each, hue 100, saturation 128 and lightness 200 fall in levels
// 6, 8 and 12: 6 + 16 * (8 + 16 * 12) = 3206.
int colour_cell(const ColourLut& lut, int hue, int saturation, int lightness)
{
    return hue * lut.hueLevels / 256 +
           lut.hueLevels * (saturation * lut.satLevels / 256 +
                            lut.satLevels * (lightness * lut.lightLevels / 256));
}

int colour_sat_levels_for(const std::string& name)
{
    // The empty test must come first: an empty name's first character is the terminator, which
    // strchr finds in any string, so it would get the doubled levels.
    return !name.empty() && std::strchr("rstd", name[0]) != nullptr ? 2 * kColourLevels
                                                                    : kColourLevels;
}

int find_colour_lut(const std::string& name)
{
    const auto held = lock_colour_luts();
    const std::vector<ColourLut>& slots = colour_luts().slots;
    // Deleted slots keep their place under an empty name, so an empty search would match one of
    // them.
    if (name.empty())
        return -1;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int create_colour_lut(const std::string& name, int satLevels)
{
    const auto held = lock_colour_luts();
    ColourLutState& s = colour_luts();
    if (static_cast<int>(s.slots.size()) >= kMaxColourLuts)
    {
        // Reusing a slot would train one type's colours into another's.
        SCAN_LOG("create_colour_lut", "no free colour table for <%s>: all %d in use", name.c_str(),
                 kMaxColourLuts);
        return -1;
    }
    // Growing the vector may move the slots, so references taken earlier do not survive this;
    // callers get an index instead.
    s.slots.push_back(MakeColourLut(name, satLevels));
    const int slot = static_cast<int>(s.slots.size()) - 1;
    SCAN_LOG("create_colour_lut",
             "Building  Colour Lut structure for <%s> - %d bytes in size at slot %d",
             s.slots.back().name.c_str(), ColourLutBytes(s.slots.back()), slot);
    ++s.changes;
    return slot;
}

int collut(const std::string& type)
{
    const auto held = lock_colour_luts();
    ColourLutState& s = colour_luts();
    // While held, the type asked for is ignored; the answer is -1 if no check has stored a slot
    // yet.
    if (s.hold)
        return s.lastSlot;
    const std::string group = type.substr(0, 1);
    // An exact type wins over its one-letter group, so a type with its own table is not measured
    // through the shared one.
    int slot = find_colour_lut(type);
    if (slot < 0)
        slot = find_colour_lut(group);
    if (slot < 0)
    {
        // When neither is found, types starting with b, c, r or t get a slot of their own and
        // others share one under their first letter: "r0603" creates "r0603", while "s8" creates
        // "s", both with 32 saturation levels.
        const bool ownSlot = !type.empty() && std::strchr("bcrt", type[0]) != nullptr;
        const std::string name = ownSlot ? type : group;
        slot = create_colour_lut(name, colour_sat_levels_for(name));
    }
    SCAN_LOG("collut", "collut: i= %d, Gr= %s Ty= %s", slot, group.c_str(), type.c_str());
    return slot;
}

void free_colour_luts()
{
    const auto held = lock_colour_luts();
    colour_luts().slots.clear();
}

int clear_colour_luts()
{
    const auto held = lock_colour_luts();
    if (!ColourLutsColourOn())
        return 0;
    ColourLutState& s = colour_luts();
    // Taken before the slots go, since the message and the return value need it.
    const int count = static_cast<int>(s.slots.size());
    for (ColourLut& lut : s.slots)
    {
        std::fill(lut.presence.begin(), lut.presence.end(), 0);
        std::fill(lut.absence.begin(), lut.absence.end(), 0);
        ++s.changes;
    }
    // The tables stay allocated; the slot count starts again.
    s.slots.clear();
    ConsolePrintf("%d Colour Lut tables Cleared, but left intact\n", count);
    return count;
}

int delete_colour_lut(const std::string& type)
{
    const auto held = lock_colour_luts();
    if (!ColourLutsColourOn())
        return 0;
    if (type.empty())
        return -1;
    const int slot = find_colour_lut(type);
    if (slot < 0)
        return -2;
    ColourLutState& s = colour_luts();
    // The slot is blanked, not erased, so the indexes of later slots stay valid. Its place still
    // counts towards kMaxColourLuts.
    s.slots[static_cast<std::size_t>(slot)].name.clear();
    ++s.changes;
    return slot;
}

int rename_colour_lut(const std::string& oldName, const std::string& newName)
{
    const auto held = lock_colour_luts();
    if (!ColourLutsColourOn())
        return 0;
    // A new name already in use is refused, as find_colour_lut would reach just the first of two
    // slots with one name.
    if (oldName.empty() || newName.empty() || find_colour_lut(newName) >= 0)
        return -1;
    const int slot = find_colour_lut(oldName);
    if (slot < 0)
        return -1;
    ColourLutState& s = colour_luts();
    // The trained counts and the saturation levels stay with the slot, even if the new name's
    // first letter would have given a new slot other levels.
    s.slots[static_cast<std::size_t>(slot)].name = newName.substr(0, kColourLutNameChars);
    ++s.changes;
    return slot;
}

int copy_colour_lut(const std::string& from, const std::string& to)
{
    const auto held = lock_colour_luts();
    if (!ColourLutsColourOn())
        return 0;
    if (from.empty() || to.empty())
        return -1;
    SCAN_LOG("copy_colour_lut", "copy_colour_lut from %s to %s", from.c_str(), to.c_str());
    // The source may fall back to the group, but the target below is tested by exact name. So "r"
    // can be copied to "r0603", and collut then finds the type's own table before the group's.
    int source = find_colour_lut(from);
    if (source < 0)
        source = find_colour_lut(from.substr(0, 1));
    if (source < 0)
        return -2;
    if (find_colour_lut(to) >= 0)
        return -3;
    ColourLutState& s = colour_luts();
    if (static_cast<int>(s.slots.size()) >= kMaxColourLuts)
    {
        SCAN_LOG("copy_colour_lut", "no free colour table for <%s>: all %d in use", to.c_str(),
                 kMaxColourLuts);
        return -4;
    }
    // A full copy with both tables, made before push_back can move the source; later training of
    // one does not touch the other.
    ColourLut copy = s.slots[static_cast<std::size_t>(source)];
    copy.name = to.substr(0, kColourLutNameChars);
    s.slots.push_back(std::move(copy));
    const int slot = static_cast<int>(s.slots.size()) - 1;
    SCAN_LOG("copy_colour_lut",
             "Copying  Colour Lut structure for <%s> - %d bytes in size at slot %d from %s",
             s.slots.back().name.c_str(), ColourLutBytes(s.slots.back()), slot, from.c_str());
    ++s.changes;
    return slot;
}

void set_colour_lut_hold(bool flag)
{
    const auto held = lock_colour_luts();
    colour_luts().hold = flag;
}

void set_colour_tables_training_mode(int mode)
{
    const auto held = lock_colour_luts();
    // Keeps the low two bits, so 7 is stored as 3. The cell-collecting bit 4 of hist_col therefore
    // cannot enter through the training mode.
    colour_luts().trainingMode = mode & 3;
}

int colour_tables_training_mode()
{
    const auto held = lock_colour_luts();
    return colour_luts().trainingMode;
}
