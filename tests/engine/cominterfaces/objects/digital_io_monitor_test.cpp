// The calibration object's digital I/O lines on the simulated port board,
// through the engine object: the configured lines by name, and the monitor
// that reports a changed input to the GUI until it is stopped.

#include "support/engine/InProcessEngine.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/devices/BaseDigitalIO.h"
#include "engine/machineio/devices/MachineDevicesForFrame.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/machineio/opto22/Opto22Module.h"
#include "platform/com/Conversions.h"
#include "platform/sim/portboard/PortBoardSimulator.h"
#include "support/engine/DeviceOfType.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Two inputs on port 0 (the second active low) and an output on port 1.
constexpr const char* kLineMap = "! name  bit  kind  polarity\n"
                                 "doorsopen     1 input high\n"
                                 "spare_in      3 input low\n"
                                 "finished      8 output high\n";

// The members' order matters: devices_ is built before engine_ and destroyed after it, and object_
// is only a reference into engine_, so it has to come last.
class DigitalLines : public ::testing::Test
{
protected:
    // A constructor cannot use gtest's ASSERT macros, so a missing CGlobalInfo is recorded with
    // EXPECT and the rest of the set-up is left by hand.
    DigitalLines()
    {
        // The simulated board is one for the whole process; resetting it first keeps inputs set by
        // an earlier test out of this one.
        kyv::sim::PortBoard().Reset();
        CGlobalInfo* info = TheGlobalInfo();
        EXPECT_NE(info, nullptr);
        if (info == nullptr)
            return;
        info->SetDigitalIO(kyv::testing::DeviceOfType(devices_.DigitalIOTypes(), "wrt"));
        std::string text;
        info->GetDigitalIO()->Initialise(text);
        // The line map has to be on disk before read_opto_config() runs, as the names, pins and
        // logic the tests expect come from it.
        kyv::testing::TempDrives::WriteFile(
            std::filesystem::current_path() / "data" / "opto_new.cfg", kLineMap);
        set_opto_present(1);
        read_opto_config();
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
    }
    // Runs while engine_ and devices_ still exist, since members are destroyed after the
    // destructor's body.
    ~DigitalLines() override { opto22_module().Reset(); }

    // Counts whole lines that match exactly, over all the events the engine holds, so a caller
    // interested in new ones compares with an earlier count.
    std::size_t CountEvents(const std::string& line) const
    {
        const std::vector<std::string> events = engine_.Events();
        return static_cast<std::size_t>(std::count(events.begin(), events.end(), line));
    }

    kyv::machineio::MachineDevicesForFrame devices_;
    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();
};

// A failed conversion is recorded but does not end the test: the caller then compares whatever was
// filled in.
std::vector<std::string> Texts(const kyv::com::Variant& variable)
{
    std::vector<std::string> texts;
    EXPECT_TRUE(StringVectorFromVariant(variable, texts));
    return texts;
}

std::vector<std::int32_t> Numbers(const kyv::com::Variant& variable)
{
    std::vector<std::int32_t> numbers;
    EXPECT_TRUE(IntVectorFromVariant(variable, numbers));
    return numbers;
}

TEST_F(DigitalLines, TheLinesComeInConfigurationOrderWithTheirPinsAndLogic)
{
    kyv::com::Variant inNames, inPins, inLogic, outNames, outPins, outLogic;
    ASSERT_EQ(
        object_.GetDigitalIONames(&inNames, &inPins, &inLogic, &outNames, &outPins, &outLogic),
        S_OK);
    EXPECT_EQ(Texts(inNames), (std::vector<std::string>{"doorsopen", "spare_in"}));
    EXPECT_EQ(Numbers(inPins), (std::vector<std::int32_t>{1, 3}));
    // Logic is 0 for a line configured "high" and 1 for "low", so spare_in gives 1.
    EXPECT_EQ(Numbers(inLogic), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(Texts(outNames), (std::vector<std::string>{"finished"}));
    EXPECT_EQ(Numbers(outPins), (std::vector<std::int32_t>{8}));

    ASSERT_EQ(object_.ToggleDigitalOutput(kyv::com::Bstr("finished")), S_OK);
    kyv::com::Variant inValues, outValues;
    ASSERT_EQ(object_.GetDigitalIOValues(&inValues, &outValues), S_OK);
    // No input has been driven, so both port bits read high: that is 0 for doorsopen and, with its
    // logic reversed, 1 for spare_in.
    EXPECT_EQ(Numbers(inValues), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(Numbers(outValues), (std::vector<std::int32_t>{1}));
}

TEST_F(DigitalLines, TheMonitorReportsAFlippedInputUntilItIsStopped)
{
    std::int32_t id = -1;
    ASSERT_EQ(object_.StartMonitorDigitalIO(&id), S_OK);
    ASSERT_GE(id, 0);
    // The monitor has read the lines once (a period is 200 ms); then
    // "doorsopen" (bit 1) becomes active: its port bit reads low.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    // The mask gives 0xfd: bit 1 alone falls, while spare_in's bit 3 stays high and causes no
    // event of its own.
    kyv::sim::PortBoard().SetInput(0, static_cast<std::uint8_t>(0xff & ~(1 << 1)));
    const std::string change = "DigitalIOChange 0 1 0";
    // Polls for at most 100 times 50 ms, about five seconds, and goes on as soon as the event is
    // there.
    for (int wait = 0; wait < 100 && CountEvents(change) == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(CountEvents(change), 1u);

    // The start-up request may have had the same slot.
    const std::string end = "AsynchRequest " + std::to_string(id) + " 0";
    // Taken before the stop: counted afterwards, it could already include the monitor's own end,
    // and the wait below would run out.
    const std::size_t ended = CountEvents(end);
    ASSERT_EQ(object_.StopAsynchRequest(id), S_OK);
    for (int wait = 0; wait < 100 && CountEvents(end) == ended; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(CountEvents(end), ended + 1);
    // The input has stayed low since the flip, so a second event here would mean that the level is
    // reported on each pass and not the change.
    EXPECT_EQ(CountEvents(change), 1u);
}

} // namespace
