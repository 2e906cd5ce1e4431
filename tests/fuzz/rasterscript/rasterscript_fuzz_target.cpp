// Feeds one input as the raster run's script ("raster_script.txt"): its d,
// r and ! lines run the moves with snaps on the dummy stage. No script may
// crash, hang or leave the stored accelerations unterminated.

#include "fuzz/common/StageFuzzWorld.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseStageFuzzWorld();
    WriteFuzzFile("raster_script.txt", std::string(reinterpret_cast<const char*>(data), size));
    raster_test();
    const XyTableSettings& s = xy_table_settings();
    if (std::memchr(s.acceleration_x, '\0', sizeof s.acceleration_x) == nullptr ||
        std::memchr(s.acceleration_y, '\0', sizeof s.acceleration_y) == nullptr)
        std::abort();
    return 0;
}
