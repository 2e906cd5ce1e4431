/*
 * Maps a ring's name to its index among the current slots, with exact, case-sensitive matching.
 */
#include "engine/lighting/device/RingSlots.h"

#include <string_view>

namespace kyv::lighting
{

namespace
{

struct NameSlot
{
    std::string_view name;
    int slot;
};

// Several names may share a slot: "90-I", "90" and "80" all give 0.
constexpr NameSlot kReaderNames[] = {
    {"90-I", 0}, {"90", 0},  {"80", 0},  {"90-M", 1}, {"70", 1},  {"90-O", 2},
    {"60", 2},   {"45C", 3}, {"45r", 3}, {"45B", 4},  {"45g", 4}, {"45A", 5},
    {"45b", 5},  {"45L", 6}, {"30B", 6}, {"30A", 7},
};

} // namespace

int SlotOfRingName(const std::string& name, const std::string& fileRevision)
{
    // Kept out of the table because its slot depends on the file revision.
    if (name == "30")
        return fileRevision == "Rev1COS" ? 7 : 6;
    for (const NameSlot& entry : kReaderNames)
        if (entry.name == name)
            return entry.slot;
    return -1;
}

} // namespace kyv::lighting
