// Feeds one input as a study script to the group reader. It may not crash,
// every group must hold what a script line can give, and the reader must
// come to the end of the input.

#include "engine/results/repeatability/RrScript.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    RrScriptReader reader(script);
    std::size_t groups = 0;
    while (const auto group = reader.NextGroup())
    {
        if (++groups > size)
            std::abort(); // every group takes at least one line of the input
        const RrSettings& s = group->settings;
        if (group->fieldsRead < 0 || group->fieldsRead > kRrSettingsFields ||
            s.xAcceleration.size() > kRrScriptTextChars ||
            s.yAcceleration.size() > kRrScriptTextChars || s.d == INT32_MIN ||
            (!group->hasSettingsLine && group->fieldsRead != 0))
            std::abort();
    }
    return 0;
}
