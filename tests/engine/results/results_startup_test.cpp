/*
 * Checks the row limit read from a configuration text and the store made at startup. Both tests
 * work on temporary drives, and the reader is given its file name while the factory finds the
 * limit itself.
 */
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/legacy/ResultsStartup.h"
#include "platform/paths/Paths.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

namespace
{

// Limits from 2000 to 300000 are accepted, both ends included; otherwise 5000 is used. "rows"
// works like "ro" but "reo" does not, and a number on the next line is not picked up.
TEST(ResultsStartup, TheCadRowLimitComesFromTheOlderConfigurationWithinItsRange)
{
    kyv::testing::TempDrives drives;
    const struct
    {
        const char* text; // null: no file
        int rows;
    } cases[] = {{nullptr, 5000},
                 {"ro 10000\n", 10000},
                 {"rows 300000\n", 300000},
                 {"ro 1999\n", 5000},
                 {"ro 300001\n", 5000},
                 {"ro\nB 1\n", 5000},
                 {"ro 99999999999\n", 5000},
                 {"reo 7000\nro 2000\n", 2000}};
    for (const auto& c : cases)
    {
        const std::string name = "c:\\cfg\\config.txt";
        // Removed on each pass so that the case without a file really finds none.
        std::filesystem::remove(kyv::paths::ToNative(name));
        if (c.text != nullptr)
            kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative(name), c.text);
        EXPECT_EQ(read_max_cad_rows(name), c.rows) << (c.text ? c.text : "no file");
    }
}

TEST(ResultsStartup, MakesTheEngineStoreForTheLimit)
{
    kyv::testing::TempDrives drives;
    ResultsServicesForFrame factory;
    DevicePtr<ResultsStore> store = factory.MakeResultsStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->BoardName(), "NoBoard");
    EXPECT_GE(store->Capacity(), 5000u);
}

} // namespace
