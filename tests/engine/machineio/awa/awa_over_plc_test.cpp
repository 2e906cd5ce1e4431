// One width change end to end: the AWA handshake through CPLCMachineIO and
// the simulated PLC, on a clock five times faster than real time: faster, the
// handshake's five-second wait for the move to start shrinks below what the
// PLC's packet thread needs on a loaded machine under the sanitizers.

#include "plc/PlcFixture.h"

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/awa/AWAHelper.h"
#include "engine/machineio/plc/PlcFrames.h"
#include "platform/time/Clock.h"

using namespace plc_test;

namespace
{

// The fast clock, installed before the fixture's simulated PLC starts and
// removed only after its packet thread has ended (a base constructed first
// is destroyed last): that thread sleeps on it until the very end.
struct AwaFastClock
{
    kyv::timing::TestClock clock{0.2};
    kyv::timing::ScopedClock scopedClock{clock};
};

class AwaOverPlcTest : private AwaFastClock, public PlcFixture
{
protected:
    AwaOverPlcTest()
    {
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(drives.DriveC() / "zqx");
        kyv::testing::TempDrives::WriteFile(drives.DriveC() / "zqx" / "cad" / "board2.plx",
                                            "w 250000\n");
    }
    ~AwaOverPlcTest() override
    {
        theGlobalInfo.store(nullptr);
        info.SetMachineIO({});
        // Its threads sleep on this test's clock.
        if (io)
            io->Release();
        std::filesystem::current_path(previousFolder_);
    }

    CGlobalInfo info;

private:
    std::filesystem::path previousFolder_;
};

TEST_F(AwaOverPlcTest, ABoardOfAnotherWidthMovesTheConveyorAndLeavesAWAModeOff)
{
    plc.SetPeriod(100ms);
    plc.SetAwaMoveTime(2s);
    plc.SetWord(1002, 0x2000); // 200.0 mm
    ASSERT_TRUE(Start(1)) << error;
    ASSERT_TRUE(io->QueryAWAOutputs(plc::kGetSetAWAMinMax, 100.0, 450.0));
    info.SetMachineIO(MakeDevicePtr<CBaseMachineIO>(io.get(), nullptr));
    theGlobalInfo.store(&info);

    EXPECT_TRUE(ChangeConveyorWidthForBoard("board2.plx")) << GetLastAWAError();
    EXPECT_EQ(plc.AwaMoves(), 1);
    EXPECT_EQ(plc.Word(1000), 0x2500);
    EXPECT_EQ(plc.Word(1002), 0x2500);
    EXPECT_EQ(plc.Word(1004), 0x1000); // the limits, in tenths
    // "Enable AWA" goes out off with the next input packet.
    EXPECT_TRUE(WaitUntil([&] { return plc.Sync() && (plc.OutputWords()[2] & 1) == 0; }));
    EXPECT_EQ(io->GetOutput(31), 1);

    // The conveyor is now as wide as the board: nothing moves.
    EXPECT_TRUE(ChangeConveyorWidthForBoard("board2.plx")) << GetLastAWAError();
    EXPECT_EQ(plc.AwaMoves(), 1);
}

} // namespace
