#pragma once
// A stage on the simulated controller for one test: the stage's world of the
// road's support library (temporary drives, the stage modules at their
// start), a clock that runs only when slept on and the emergency-stop event
// as the control object keeps it (signalled: no emergency stop).

#include "engine/machineio/legacy/XyCompat.h"
#include "tools/roadworld/ConsoleCapture.h"
#include "tools/roadworld/StageWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace stage_test
{

// The MEI stage of the scan tests, started and homed (a failed step fails
// the test).
inline void StartMeiScanStage()
{
    ASSERT_TRUE(StartedMeiScanStage());
}

class StageTest : public ::testing::Test
{
protected:
    StageTest() { PrepareStage(Zqx()); }

    // "stage driver u500", "u500 init" and the drives enabled.
    void StartU500()
    {
        ASSERT_EQ(RunCommand(stage_command, {"stage", "driver", "u500"}), 0);
        ASSERT_EQ(RunCommand(u500_command, {"u500", "init", "0x300", "5", "fw", "param"}), 1);
        ASSERT_EQ(xy_init(), 0);
    }

    std::filesystem::path Zqx() const { return drives.DriveC() / "zqx"; }

    // "stage driver MEI", "MEI init" (default files) and the drives enabled.
    void StartMei()
    {
        ASSERT_EQ(RunCommand(stage_command, {"stage", "driver", "MEI"}), 0);
        ASSERT_EQ(RunCommand(mei_command, {"MEI", "init", "0", "5", "fw", "param"}), 1);
        ASSERT_EQ(xy_init(), 0);
    }

    kyv::testing::TempDrives drives;
    kyv::timing::TestClock clock{0.0};
    kyv::timing::ScopedClock scopedClock{clock};
    // Held for the test as the control object holds it.
    kyv::kernel::Created<kyv::kernel::Event> emergencyStop =
        kyv::kernel::CreateEvent("EvZqxEmergencyStop", kyv::kernel::EventReset::Manual, true);
};

// A stage test that reads what the engineering screens print and where the
// table position was last remembered.
class ConsoleStageTest : public StageTest
{
protected:
    std::array<int, 2> Remembered() const
    {
        std::array<int, 2> at{};
        get_xytable_position(&at[0], &at[1]);
        return at;
    }
    bool Printed(const std::string& text) const
    {
        const auto& lines = console.Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line)
                           { return line.find(text) != std::string::npos; });
    }

    kyv::testing::ConsoleCapture console;
};

} // namespace stage_test
