#pragma once
// The ring names of the lighting configuration files and the slots of
// ModeLightValues they fill, and the names the writers give each slot.

#include <array>
#include <string>

namespace kyv::lighting
{

// The slot of a ring name, -1 for a name not in the table. "30" is slot 7
// in a "Rev1COS" file and slot 6 otherwise.
int SlotOfRingName(const std::string& name, const std::string& fileRevision);

// The mode names, in the order they are read.
inline constexpr std::array<const char*, 4> kApplicationModeNames = {"PreMono", "PreColour", "Post",
                                                                     "PostColour"};

// The layout of CreateRev2File: element and Name of each slot.
inline constexpr std::array<const char*, 8> kRev2RingNames = {"80",  "70",  "60",  "45C",
                                                              "45B", "45A", "30B", "30A"};
// The "Rev1COS" layout: Name and slot of each ring element, in file order.
struct RingOfFile
{
    const char* name;
    int slot;
};
inline constexpr std::array<RingOfFile, 8> kRev1COSRings = {{{"90-I", 0},
                                                             {"90-M", 1},
                                                             {"90-O", 2},
                                                             {"45r", 3},
                                                             {"45b", 5},
                                                             {"45g", 4},
                                                             {"45L", 6},
                                                             {"30", 7}}};
// The calibrated file's three rings for an LQC410 and for other controllers.
inline constexpr std::array<RingOfFile, 3> kCalibratedLqc410Rings = {
    {{"90-I", 0}, {"90-M", 1}, {"90-O", 2}}};
inline constexpr std::array<RingOfFile, 3> kCalibratedOlderRings = {
    {{"45D", 3}, {"45C", 4}, {"45B", 5}}};

} // namespace kyv::lighting
