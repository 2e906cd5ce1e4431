// Feeds one input as the chip joint-distance training file. The reader may
// not crash or hang; every sample has a name of at most 29 characters and a
// distance 0 .. 19999, and the best distance of each type lies within its
// samples' range (or is 0, or 10000 for a type without samples).

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/components/chip/locator/ChipDistanceTraining.h"
#include "fuzz/common/FuzzFailure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kyv::components;
    const auto samples =
        ParseChipDistanceSamples(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const ChipDistanceEntry& s : samples)
    {
        if (s.name.size() > kChipDistanceNameLength)
            FuzzFail("a name is longer than its field");
        if (s.distance < 0 || s.distance > kChipDistanceLimit)
            FuzzFail("a distance outside 0 .. 19999");
    }
    for (std::size_t k = 0; k < samples.size() && k < 4; ++k)
    {
        const std::string& name = samples[k].name;
        int lo = kChipDistanceLimit, hi = 0;
        for (const ChipDistanceEntry& s : samples)
            if (s.name == name)
            {
                lo = std::min(lo, s.distance);
                hi = std::max(hi, s.distance);
            }
        const int best = CalculateBestDistance(samples, name);
        if (best != 0 && (best < lo || best > hi))
            FuzzFail("the best distance lies outside the type's samples");
    }
    if (CalculateBestDistance(samples, std::string(kChipDistanceNameLength + 1, 'z')) != 10000)
        FuzzFail("a type without samples does not give 10000");
    return 0;
}
