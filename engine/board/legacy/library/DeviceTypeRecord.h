#pragma once
// One device type of the component type library and the part-number entry,
// with the table sizes the library file and its callers rely on.

#include <cstdint>

constexpr int kMaxDevTypes = 3400;      // slots of dev_types
constexpr int kMaxTypesFromFile = 3398; // records a file can fill (indices 0-3397)
constexpr int kDevTypeParams = 132;
constexpr int kPartNumberSlots = 8003;   // hash modulus
constexpr int kPartNumberEntries = 8004; // entries allocated
constexpr int kPartNumberLength = 128;
constexpr int kTypeCommentLength = 500;
constexpr int kTypeNameLength = 80;
constexpr int kNameIndexSlots = 3503;
constexpr int kLibraryNotFound = -999;
constexpr int kLibraryLineLength = 300; // a library file line holds at most 299 characters

// Part-number entry type index values besides a real index.
constexpr int32_t kPartNumberNoType = -1;
constexpr int32_t kPartNumberWaiting = -2;

struct DeviceTypeRecord
{
    char comment[kTypeCommentLength]; // "#" line before the DEVICE line, empty when none
    char name[kTypeNameLength];       // lower case; empty marks a deleted slot
    int32_t params[kDevTypeParams];
};

struct PartNumberEntry
{
    char name[kPartNumberLength]; // upper case; empty = free, one character left = deleted
    int32_t type_index;           // kPartNumberNoType, kPartNumberWaiting or a type index
};

// Parameter numbers the code names. Orientation value k (1-12) of orientation
// i (0-3) is parameter 41 + 4 (k - 1) + i; value 13 is parameter 103 + i.
namespace dev_param
{
constexpr int kSearchW = 0, kSearchH = 1;
constexpr int kBound1 = 2, kBound2 = 3, kBound3 = 4;
constexpr int kBodyW = 5, kBodyL = 6, kBodyOx = 7, kBodyOy = 8;
constexpr int kLeadW = 11, kLeadL = 12, kLeadPitch = 15, kLeadValue = 16;
constexpr int kPadW = 17, kPadL = 18, kPadTrainedA = 19, kPadTrainedB = 20;
constexpr int kPinsN = 23;
constexpr int kPresence = 27, kVertical = 28, kHorizontal = 29;
constexpr int kThresh2 = 30, kThresh3 = 31, kSkew = 32;
constexpr int kFilter = 33, kCamData = 37, kOrient = 41;
constexpr int kOrientPresent = 69;
constexpr int kPaste = 89;
constexpr int kLower1 = 97, kLower2 = 98, kLower3 = 99;
constexpr int kUpper1 = 100, kUpper2 = 101, kUpper3 = 102;
constexpr int kOrientValue13 = 103, kExtra = 107, kColour = 115, kColourMode = 118;
constexpr int kALocation = 123, kGeneral = 126;

// Parameter of orientation value k (1-13) of orientation i (0-3).
constexpr int OrientValue(int i, int k)
{
    return k == 13 ? kOrientValue13 + i : kOrient + 4 * (k - 1) + i;
}
} // namespace dev_param
