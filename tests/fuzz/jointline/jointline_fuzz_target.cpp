// Feeds one input as the joint line of a saved joint image. The parser may
// not crash or hang; a line it accepts has both names, without blanks, and an
// orientation of 0 to 3.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/components/joints/JointInspection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (const std::optional<JointLine> j = parse_joint_line(line))
    {
        constexpr const char* kBlanks = " \t\r\n";
        if (j->component.empty() || j->joint.empty() ||
            j->component.find_first_of(kBlanks) != std::string::npos ||
            j->joint.find_first_of(kBlanks) != std::string::npos)
        {
            std::fprintf(stderr, "a name is empty or holds a blank\n");
            std::abort();
        }
        if (j->ori < 0 || j->ori > 3)
        {
            std::fprintf(stderr, "orientation %d\n", j->ori);
            std::abort();
        }
    }
    return 0;
}
