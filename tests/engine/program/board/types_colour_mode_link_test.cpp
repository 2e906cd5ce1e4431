// The lighting module record's colour-mode member as the engine program
// connects it: every type of the named class letters takes the colour mode,
// and the presence value when it is above 10.

#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DeviceTypeRecord.h"
#include "engine/lighting/legacy/LightingModuleInterface.h"

#include "support/engine/InstalledEngineLinks.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

TEST(TypesColourModeLink, TheNamedClassesTakeTheColourModeAndPresence)
{
    kyv::testing::InstalledEngineLinks links;
    std::vector<DeviceTypeRecord> types(3);
    const char* const names[] = {"r0805", "c0603", "e12"};
    for (std::size_t i = 0; i < types.size(); ++i)
    {
        std::memset(&types[i], 0, sizeof types[i]);
        std::strncpy(types[i].name, names[i], sizeof types[i].name - 1);
        // Already in mode 2: nothing counts as changed, so the library file
        // is not written again.
        types[i].params[dev_param::kColourMode] = 2;
        types[i].params[27] = 5;
    }
    DeviceTypeRecord* const keptTypes = dev_types;
    const int keptCount = n_dev_types;
    dev_types = types.data();
    n_dev_types = static_cast<int>(types.size());

    EXPECT_EQ(lighting_module_interface().set_types_colour_mode("r", 2, 40), 0);
    EXPECT_EQ(types[0].params[27], 40);
    EXPECT_EQ(types[1].params[27], 5) << "another class letter";
    EXPECT_EQ(lighting_module_interface().set_types_colour_mode("*", 2, 33), 0);
    EXPECT_EQ(types[1].params[27], 33);
    EXPECT_EQ(types[2].params[27], 5) << "\"*\" leaves the classes enpkhwlj";

    dev_types = keptTypes;
    n_dev_types = keptCount;
}
