/*
 * Ranks the records of a type library against a rectangle in three passes: a scan keeps the
 * records that pass the letter and lead tests, a stable sort orders them by body distance, and a
 * last loop copies out the names up to the limit. A candidate holds just a distance and a record
 * index, so names are read from the caller's array at the end and that array must not change
 * during the call.
 */
#include "engine/cominterfaces/algorithm/TwoTerminalTypes.h"

#include "engine/board/legacy/library/DeviceTypeRecord.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kyv::cominterfaces
{

namespace
{

constexpr int kSides = 4;

// Leads of 1+1+0+0 and 2+0+0+0 both pass, 2+2+0+0 does not. The all-zero case is tracked apart
// from the sum, so counts that merely cancel out are not taken for a record without leads.
bool HasTwoTerminals(const DeviceTypeRecord& record)
{
    long long total = 0;
    bool allZero = true;
    for (int side = 0; side < kSides; ++side)
    {
        const int count = record.params[dev_param::kPinsN + side];
        total += count;
        allZero = allZero && count == 0;
    }
    return allZero || total == 2;
}

// Trying both orientations makes the order of the sides irrelevant: a 30 by 10 body against sides
// 10 and 32 scores 20+22=42 one way and 2+0=2 the other, so 2 counts. The 64-bit operands keep the
// subtractions from overflowing.
long long BodyDistance(const DeviceTypeRecord& record, int sideA, int sideB)
{
    const long long length = record.params[dev_param::kBodyL];
    const long long width = record.params[dev_param::kBodyW];
    return std::min(std::llabs(length - sideA) + std::llabs(width - sideB),
                    std::llabs(length - sideB) + std::llabs(width - sideA));
}

} // namespace

std::vector<std::string> best_fitting_two_terminal_types(const DeviceTypeRecord* records, int count,
                                                         char typeLetter, int sideA, int sideB,
                                                         std::size_t limit)
{
    struct Candidate
    {
        long long distance;
        int index;
    };
    std::vector<Candidate> candidates;
    // A null table or a count of zero or less gives an empty result.
    for (int i = 0; records != nullptr && i < count; ++i)
    {
        const DeviceTypeRecord& record = records[i];
        // The zero letter is refused explicitly, since it would otherwise match every record with
        // an empty name.
        if (record.name[0] != typeLetter || typeLetter == '\0' || !HasTwoTerminals(record))
            continue;
        candidates.push_back({BodyDistance(record, sideA, sideB), i});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b)
                     { return a.distance < b.distance; });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < candidates.size() && i < limit; ++i)
    {
        const DeviceTypeRecord& record = records[candidates[i].index];
        // The length is bounded by the field, so a name that fills it without a terminator is
        // still read correctly.
        names.emplace_back(record.name, ::strnlen(record.name, sizeof record.name));
    }
    return names;
}

} // namespace kyv::cominterfaces
