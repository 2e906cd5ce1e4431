// Feeds one input as data/unified_light_map.txt, then asks for every
// application's light lines in both tables. Nothing may crash, hang or
// index past a table.

#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/lineside/ApplicationLines.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/lighting/legacy/UnifiedLightMap.h"
#include "fuzz/common/FuzzWorkspace.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseFuzzWorkspace();
    const std::string input(reinterpret_cast<const char*>(data), size);
    reset_light_modes();
    WriteFuzzFile("data/unified_light_map.txt", input);
    load_application_lines("data/unified_light_map.txt");
    UnifiedApplicationEntries entries;
    for (int colour : {0, 1})
    {
        do_colour = colour;
        for (int app = -2; app <= kUnifiedApplications; ++app)
        {
            get_application_lines(app, entries);
            check_application_mode(app);
            for (int subMode = 0; subMode < 3; ++subMode)
                find_light_mode_entry(app, subMode, colour, nullptr, nullptr, nullptr);
        }
    }
    do_colour = 0;
    return 0;
}
