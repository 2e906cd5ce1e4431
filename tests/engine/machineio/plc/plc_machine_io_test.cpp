// CPLCMachineIO against the simulated PLC on a pseudo-terminal: the
// handshake, the output writes, the input packets and what they report, the
// link's recovery and the data queries.

#include "PlcFixture.h"

#include "engine/frame/control/EventRecord.h"
#include "engine/frame/control/SystemState.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "engine/machineio/plc/PlcFrames.h"
#include "engine/machineio/plc/SignalValues.h"
#include "engine/machineio/status/InputChangeHandler.h"
#include "platform/lightline/LaserLight.h"
#include "platform/time/Clock.h"

#include <algorithm>

using namespace plc_test;

namespace
{

class PlcMachineIOTest : public PlcFixture
{
protected:
    // The output writes the PLC received.
    std::vector<std::string> OutputFrames() const
    {
        std::vector<std::string> found;
        for (const std::string& frame : plc.Frames())
            if (frame.rfind("@00WD0235", 0) == 0)
                found.push_back(frame);
        return found;
    }

    // No more periodic input packets: the test sends them.
    bool QuietPlc()
    {
        plc.SetPeriod(std::chrono::hours(1));
        return Settled();
    }

    // Waits until the reader took every input packet the PLC sent so far
    // (the answer to a data query comes after them on the line) and the
    // status thread is done with the one it kept.
    bool Settled()
    {
        return !io->QueryOutputs(plc::kQueryVersionInformation).empty() &&
               WaitUntil([&] { return !io->InputPacketWaiting(); });
    }

    // Sends one packet with `word1` (no named inputs) on a settled link and
    // waits until the status thread is done with it (its output refresh,
    // when due, written).
    bool ProcessedPacket(int word1)
    {
        plc.SetInputWord(1, word1);
        plc.SendInputPacket();
        return Settled() && io->InputWords()[1] == word1;
    }
};

TEST_F(PlcMachineIOTest, HandshakeThenEachOutputChangeSendsTheWholeOutputWords)
{
    ASSERT_TRUE(Start()) << error;
    EXPECT_TRUE(io->LinkUp());
    ASSERT_TRUE(plc.Sync());
    plc.ClearFrames();

    EXPECT_EQ(io->SetOutput(plc::outGoodBoard, false), 0);
    ASSERT_TRUE(WaitUntil([&] { return OutputFrames().size() == 1; }));
    const std::array<int, 4> sent = io->OutputWords();
    EXPECT_EQ(OutputFrames()[0], plc::OutputWrite(sent));
    EXPECT_EQ(sent[0] & 2, 2);
    EXPECT_EQ(io->GetOutput(plc::outGoodBoard), 0);

    // Every write flips the strobe bit.
    EXPECT_EQ(io->SetOutput(plc::outGoodBoard, true), 1);
    ASSERT_TRUE(WaitUntil([&] { return OutputFrames().size() == 2; }));
    EXPECT_EQ((io->OutputWords()[0] ^ sent[0]) & 1, 1);
    // The PLC keeps a frame before it acts on it: its outputs once it is done.
    ASSERT_TRUE(plc.Sync());
    EXPECT_EQ(plc.OutputWords(), io->OutputWords());
    EXPECT_EQ(io->GetOutput(plc::outGoodBoard), 1);

    // Names as in the tables; an unknown one sends nothing.
    EXPECT_EQ(io->SetOutputByName("Laser1", false), 0);
    EXPECT_EQ(io->GetOutputByName("Laser1"), 0);
    EXPECT_EQ(io->ToggleOutputByName("Laser1"), 1);
    ASSERT_TRUE(plc.Sync());
    const std::size_t writes = OutputFrames().size();
    EXPECT_EQ(io->SetOutputByName("laser1", false), 2);
    ASSERT_TRUE(plc.Sync());
    EXPECT_EQ(OutputFrames().size(), writes);
}

// The outputs sent tell a camera in this process whether either laser is on.
TEST_F(PlcMachineIOTest, TheOutputsSentSayWhetherALaserIsOn)
{
    ASSERT_TRUE(Start()) << error;
    kyv::lightline::RecordLasersOn(false);
    const auto set = [this](const char* output, bool on)
    {
        EXPECT_EQ(io->SetOutputByName(output, plc::OutputValue(on)), plc::OutputValue(on));
        return kyv::lightline::LasersOn();
    };
    EXPECT_TRUE(set("Laser2", true));
    EXPECT_TRUE(set("Laser1", true));
    EXPECT_TRUE(set("Laser2", false));
    EXPECT_TRUE(set("Good Board", true));
    EXPECT_FALSE(set("Laser1", false));
    EXPECT_FALSE(set("Bad Board", true));
}

TEST_F(PlcMachineIOTest, RefusesOutOfRangeIndexesAndEverythingBeforeStart)
{
    io = std::make_unique<CPLCMachineIO>("EvZqxKillRequest", &reports);
    EXPECT_EQ(io->GetInput(0), 2);
    EXPECT_EQ(io->SetOutput(1, true), 2);
    EXPECT_EQ(io->GetOutput(1), 2);
    EXPECT_FALSE(io->PulseOutput(1, 10));
    io.reset();

    ASSERT_TRUE(Start()) << error;
    EXPECT_EQ(io->GetInput(16), 2);
    EXPECT_EQ(io->GetInput(-1), 2);
    EXPECT_EQ(io->GetOutput(53), 2);
    EXPECT_EQ(io->SetOutput(-1, true), 2);
    EXPECT_EQ(io->SetOutputState(53, true), 2);
    EXPECT_EQ(io->GetInputByName("Emergency stop"), 2);

    std::vector<std::string> names;
    io->GetOutputNames(names);
    ASSERT_EQ(names.size(), 53u);
    EXPECT_EQ(names[42], "Move AWA");
    io->GetInputNames(names);
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names[6], "Maintanence");

    std::string second;
    EXPECT_FALSE(io->Initialise(kPort, 9600, 0, 8, 0, 0, second));
}

TEST_F(PlcMachineIOTest, SilentPlcFailsTheHandshakeAfterThreeAttempts)
{
    // The simulated PLC's thread may still be sleeping on this clock when the
    // test body ends (the fixture stops it later): the clock outlives it.
    static kyv::timing::TestClock clock(0.02);
    kyv::timing::ScopedClock scoped(clock);
    plc.SetSilent(true);
    EXPECT_FALSE(Start(1));
    EXPECT_EQ(error, "NO RESPONSE FROM PLC");
    io->Release();
    EXPECT_NE(Log().find("NO RESPONSE FROM PLC, Exiting"), std::string::npos);
    EXPECT_GE(OutputFrames().size(), 6u);
}

// A packet the PLC sent before the port was opened (after a release, say)
// does not answer the handshake of a PLC that is silent now.
TEST_F(PlcMachineIOTest, APacketFromBeforeTheStartDoesNotAnswerTheHandshake)
{
    static kyv::timing::TestClock clock(0.02);
    kyv::timing::ScopedClock scoped(clock);
    plc.Run();
    plc.SendInputPacket();
    std::this_thread::sleep_for(100ms);
    plc.SetSilent(true);
    EXPECT_FALSE(Start(1, false));
    EXPECT_EQ(error, "NO RESPONSE FROM PLC");
    io->Release();
}

// The reader's bounce reopens the port of a running link: a packet that the
// PLC sent while the port was closed is read after the reopening, not
// thrown away.
TEST_F(PlcMachineIOTest, APacketSentWhileThePortIsBouncedIsKept)
{
    ASSERT_TRUE(Start()) << error;
    ASSERT_TRUE(plc.Sync());
    // The bounce's pause stretched to a second, so that the packet surely
    // arrives while the port is closed.
    static kyv::timing::TestClock clock(10.0);
    kyv::timing::ScopedClock scoped(clock);
    plc.SetPeriod(std::chrono::hours(1));
    ASSERT_TRUE(WaitUntil(
        [&] { return Log().find("Receive Timeout, Bouncing Port") != std::string::npos; }, 20s));
    std::this_thread::sleep_for(200ms);
    plc.SetInputWord(1, 0x1234);
    plc.SendInputPacket();
    EXPECT_TRUE(WaitUntil([&] { return io->InputWords()[1] == 0x1234; }, 20s));
    EXPECT_NE(Log().find("Sending Output Packet after Bounce"), std::string::npos);
}

TEST_F(PlcMachineIOTest, AHeldPortIsRefusedWithItsText)
{
    ASSERT_TRUE(Start()) << error;
    CPLCMachineIO second("EvZqxKillRequest", &reports);
    std::string text;
    EXPECT_FALSE(second.Initialise(kPort, 9600, 0, 8, 0, 0, text));
    EXPECT_EQ(text.rfind("Could NOT open COM5, Error = ", 0), 0u) << text;
    EXPECT_NE(text.find(" , Please check that another program is not using it."),
              std::string::npos);
}

TEST_F(PlcMachineIOTest, InputPacketsSetTheInputsAndReportEventsOnce)
{
    ASSERT_TRUE(Start()) << error;
    EXPECT_EQ(io->GetInput(plc::inEmergencyStop), 1);
    ASSERT_TRUE(SendInputs(0x0001));
    EXPECT_EQ(io->GetInput(plc::inEmergencyStop), 0);
    EXPECT_EQ(io->GetInputByName("Emergency Stop"), 0);

    // An event code is reported once, with the error code beside it.
    ASSERT_TRUE(SendInputs(0x0000, 5));
    const int sent = plc.InputPacketsSent();
    ASSERT_TRUE(WaitUntil([&] { return plc.InputPacketsSent() > sent + 5; }));
    ASSERT_TRUE(SendInputs(0x0000, 0, 7));
    ASSERT_TRUE(SendInputs(0x0000, 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return reports.Events(kEventPlcEvent).size() == 3; }));
    const std::vector<RecordedEvent> expected = {
        {kEventPlcEvent, 5, 0}, {kEventPlcEvent, 5, 7}, {kEventPlcEvent, 5, 0}};
    EXPECT_EQ(reports.Events(kEventPlcEvent), expected);
}

TEST_F(PlcMachineIOTest, BoardPresentAndRailBusyFeedBusyStatesAndCycleTimes)
{
    ASSERT_TRUE(Start()) << error;
    ASSERT_TRUE(SendInputs(1 << plc::inBoardPresentRail1));
    ASSERT_TRUE(SendInputs(1 << plc::inBoardPresentRail2));
    // The inputs are stored before their edges are reported: wait for the reports.
    const std::vector<std::pair<int, int>> busy = {{1, 1}, {1, 2}, {2, 1}};
    EXPECT_TRUE(WaitUntil([&] { return reports.BusyEvents().size() >= busy.size(); }));
    EXPECT_EQ(reports.BusyEvents(), busy);

    // Rail 1 busy and free again: one cycle time, rail flag set.
    ASSERT_TRUE(SendInputs(1 << plc::inRail1Busy));
    ASSERT_TRUE(SendInputs(0));
    ASSERT_TRUE(WaitUntil([&] { return reports.Cycles().size() >= 1u; }));
    ASSERT_EQ(reports.Cycles().size(), 1u);
    EXPECT_TRUE(reports.Cycles()[0].rail);
    EXPECT_EQ(reports.Cycles()[0].inspectionTime, 42);
    // Rail 2's carry its own flag.
    ASSERT_TRUE(SendInputs(1 << plc::inRail2Busy));
    ASSERT_TRUE(SendInputs(0));
    ASSERT_TRUE(WaitUntil([&] { return reports.Cycles().size() >= 2u; }));
    ASSERT_EQ(reports.Cycles().size(), 2u);
    EXPECT_FALSE(reports.Cycles()[1].rail);
}

TEST_F(PlcMachineIOTest, HandlerRefusalIsRetriedWithEveryPacketAndMaintenanceIsPosted)
{
    struct CountingHandler final : MachineInputChangeHandler
    {
        std::atomic<int> calls{0};
        std::atomic<bool> accept{false};
        std::atomic<bool> accepted{false};
        bool OnInputChange(CBaseMachineIO&) override
        {
            ++calls;
            const bool answer = accept.load();
            accepted = accepted.load() || answer;
            return answer;
        }
    };
    ASSERT_TRUE(Start()) << error;
    auto owned = std::make_unique<CountingHandler>();
    CountingHandler& handler = *owned;
    EXPECT_TRUE(io->SetInputChangeHandler(std::move(owned)));
    EXPECT_FALSE(io->SetInputChangeHandler(std::make_unique<CountingHandler>()));

    ASSERT_TRUE(SendInputs(1 << plc::inMaintenance));
    // Unchanged inputs call it again while it refuses.
    ASSERT_TRUE(WaitUntil([&] { return handler.calls.load() >= 3; }));
    handler.accept = true;
    // The receiver may lag behind the packets sent: count from the call that
    // accepted, not from a packet number.
    ASSERT_TRUE(WaitUntil([&] { return handler.accepted.load(); }));
    const int calls = handler.calls.load();
    const int sent = plc.InputPacketsSent();
    ASSERT_TRUE(WaitUntil([&] { return plc.InputPacketsSent() > sent + 8; }));
    EXPECT_EQ(handler.calls.load(), calls);
    const auto maintenance = reports.Events(kEventPlcMaintanence);
    ASSERT_FALSE(maintenance.empty());
    EXPECT_EQ(maintenance.back().value1, 1);
}

TEST_F(PlcMachineIOTest, EveryFifthPacketAndAWidthOutputChangeResendTheOutputs)
{
    ASSERT_TRUE(Start()) << error;
    ASSERT_TRUE(QuietPlc());
    std::vector<int> refreshedAt;
    for (int i = 1; i <= 10; ++i)
    {
        ASSERT_TRUE(plc.Sync());
        const int before = plc.OutputWrites();
        ASSERT_TRUE(ProcessedPacket(i));
        // The refresh was written before the packet was done with.
        ASSERT_TRUE(plc.Sync());
        if (plc.OutputWrites() > before)
            refreshedAt.push_back(i);
    }
    ASSERT_EQ(refreshedAt.size(), 2u);
    EXPECT_EQ(refreshedAt[1] - refreshedAt[0], 5);

    // "Enable AWA" changes the words without a write; the next packet sends it.
    ASSERT_TRUE(plc.Sync());
    const int writes = plc.OutputWrites();
    EXPECT_EQ(io->SetOutput(plc::outEnableAWA, false), 0);
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(plc.Sync());
    EXPECT_EQ(plc.OutputWrites(), writes);
    EXPECT_EQ(io->OutputWords()[2] & 1, 1);
    ASSERT_TRUE(ProcessedPacket(11));
    ASSERT_TRUE(WaitUntil([&] { return plc.Sync() && plc.OutputWrites() == writes + 1; }));
    EXPECT_EQ(plc.OutputWords()[2] & 1, 1);
}

TEST_F(PlcMachineIOTest, ASecondOfSilenceBouncesThePortAndResendsTheOutputs)
{
    ASSERT_TRUE(Start()) << error;
    ASSERT_TRUE(plc.Sync());
    plc.SetSilent(true);
    plc.ClearFrames();
    // A silent PLC still hears the output write that follows the bounce.
    ASSERT_TRUE(WaitUntil([&] { return plc.Sync() && !OutputFrames().empty(); }, 5s));
    plc.SetSilent(false);
    ASSERT_TRUE(SendInputs(1 << plc::inConveyorInUse));
    io->Release();
    const std::string log = Log();
    EXPECT_NE(log.find("Receive Timeout, Bouncing Port"), std::string::npos);
    EXPECT_NE(log.find("Sending Output Packet after Bounce"), std::string::npos);
}

TEST_F(PlcMachineIOTest, TrailersAndGarbageNeverCostTheNextFrame)
{
    ASSERT_TRUE(Start()) << error;
    ASSERT_TRUE(QuietPlc());
    int word1 = 100;
    for (const char* trailer : {"*\r", "*\r\n\n", "*\n"})
    {
        plc.SetTrailer(trailer);
        plc.SetGarbage("\n#x");
        for (int i = 0; i < 4; ++i)
        {
            plc.SetInputWord(1, ++word1);
            plc.SendInputPacket();
        }
        // The frames that follow (the data query's answer, the next packet)
        // end as the PLC's usually do.
        plc.SetTrailer("*\r");
        plc.SetGarbage("");
        ASSERT_TRUE(Settled()) << "trailer " << trailer;
        ASSERT_TRUE(ProcessedPacket(++word1)) << "trailer " << trailer;
    }
    EXPECT_EQ(io->TotalInputPacketErrors(), 0);

    // A wrong check character makes one bad packet.
    plc.CorruptNextInputPacket();
    plc.SendInputPacket();
    ASSERT_TRUE(WaitUntil([&] { return io->TotalInputPacketErrors() == 1; }));
    ASSERT_TRUE(ProcessedPacket(++word1));
    io->Release();
    EXPECT_NE(Log().find("Input Packet has an Incorrect FCS - @00EX"), std::string::npos);
}

TEST_F(PlcMachineIOTest, OverlappingPulsesEachSwitchTheirOwnOutputOff)
{
    ASSERT_TRUE(Start()) << error;
    EXPECT_TRUE(io->PulseOutput(plc::outGoodBarcode, 3000));
    EXPECT_TRUE(io->PulseOutput(plc::outGoodBarcodeRail2, 300));
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            return io->GetOutput(plc::outGoodBarcode) == 0 &&
                   io->GetOutput(plc::outGoodBarcodeRail2) == 0;
        }));
    ASSERT_TRUE(WaitUntil([&] { return io->GetOutput(plc::outGoodBarcodeRail2) == 1; }));
    EXPECT_EQ(io->GetOutput(plc::outGoodBarcode), 0);
    ASSERT_TRUE(WaitUntil([&] { return io->GetOutput(plc::outGoodBarcode) == 1; }));
    ASSERT_TRUE(plc.Sync());
    EXPECT_EQ(plc.OutputWords()[0] & (1 << 6), 0);
    EXPECT_EQ(plc.OutputWords()[1] & (1 << 13), 0);
}

TEST_F(PlcMachineIOTest, ReleaseEndsAPulseAndTheMonitorAtOnce)
{
    ASSERT_TRUE(Start()) << error;
    EXPECT_TRUE(io->PulseOutput(plc::outGoodBarcode, 3'600'000));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(io->Release());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(io->GetOutput(0), 2);
    // The port is free again.
    CPLCMachineIO second("EvZqxKillRequest", &reports);
    std::string text;
    EXPECT_TRUE(second.Initialise(kPort, 9600, 0, 8, 0, 0, text)) << text;
}

TEST_F(PlcMachineIOTest, TheKillRequestEndsTheMonitor)
{
    ASSERT_TRUE(Start(1)) << error;
    kill.object->Set();
    std::this_thread::sleep_for(100ms);
    const int sent = plc.InputPacketsSent();
    plc.SetInputWord(0, 1);
    ASSERT_TRUE(WaitUntil([&] { return plc.InputPacketsSent() > sent + 5; }));
    EXPECT_EQ(io->InputWords()[0], 0);
    io->Release();
    EXPECT_NE(Log().find("Kill Request Received, Exiting"), std::string::npos);
    kill.object->Reset();
}

TEST_F(PlcMachineIOTest, QueriesAndConveyorWidthWrites)
{
    ASSERT_TRUE(Start()) << error;
    for (int i = 0; i < 6; ++i)
        plc.SetWord(1500 + i, 0x1000 + i);
    plc.ClearFrames();
    // A query the PLC answers too late on a busy machine is asked again.
    std::string answer;
    for (int i = 0; i < 3 && answer.empty(); ++i)
        answer = io->QueryOutputs(plc::kQueryVersionInformation);
    EXPECT_EQ(answer, "100010011002100310041005");
    ASSERT_TRUE(plc.Sync());
    const auto frames = plc.Frames();
    EXPECT_NE(std::find(frames.begin(), frames.end(), "@00RD1500000654*\r"), frames.end());

    plc.SetWord(1002, 0x2505);
    EXPECT_EQ(io->QueryOutputs(plc::kQueryAWACurrentWidth).substr(0, 4), "2505");

    plc.ClearFrames();
    EXPECT_TRUE(io->QueryAWAOutputs(plc::kGetSetAWAMinMax, 150.0, 450.0));
    int first = 0, second = 0;
    io->GetAWAWidthLimits(first, second);
    EXPECT_EQ(first, 150);
    EXPECT_EQ(second, 450);
    EXPECT_TRUE(io->QueryAWAOutputs(plc::kChangeAWACalibrateWidth, 200.0, 0.0));
    EXPECT_TRUE(io->QueryAWAOutputs(plc::kChangeAWAWidth, 250.0, 0.0));
    ASSERT_TRUE(plc.Sync());
    std::vector<std::string> writes;
    for (const std::string& frame : plc.Frames())
        if (frame.rfind("@00WD1", 0) == 0)
            writes.push_back(frame);
    ASSERT_EQ(writes.size(), 7u);
    EXPECT_EQ(writes[0], plc::Frame("@00WD100415004500"));
    EXPECT_EQ(writes[1], plc::Frame("@00WD100320001500"));
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "@00WD10002500000055*\r"), 5);
    EXPECT_EQ(plc.Word(1000), 0x2500);

    // A width the PLC's four digits cannot hold is not sent.
    EXPECT_FALSE(io->QueryAWAOutputs(plc::kChangeAWAWidth, 1000.0, 0.0));

    // A silent PLC answers nothing.
    plc.SetSilent(true);
    EXPECT_EQ(io->QueryOutputs(plc::kQueryAWACurrentWidth), "");
}

TEST_F(PlcMachineIOTest, SavedOutputStatesAreAppliedAtStart)
{
    std::filesystem::create_directories(drives.DriveC() / "zqx" / "data");
    std::filesystem::copy_file(std::string(MACHINEIO_TEST_DATA) + "/plc/PLCInputOutputStatus.xml",
                               drives.DriveC() / "zqx" / "data" / "PLCInputOutputStatus.xml");
    ASSERT_TRUE(Start()) << error;
    EXPECT_EQ(io->OutputWords()[1] & 1, 1); // "Green Light"
    EXPECT_EQ(io->GetOutputByName("Green Light"), 0);
    EXPECT_EQ(io->GetOutputByName("Laser1"), 1);
    EXPECT_EQ(io->GetOutputByName("Red Light"), 1); // no "State": skipped
    EXPECT_EQ(io->GetOutputByName("Clear PLC Error"), 0);
}

TEST_F(PlcMachineIOTest, AMissingStatusFileIsLogged)
{
    ASSERT_TRUE(Start(1)) << error;
    EXPECT_FALSE(io->GetInputOutputStatusFromFile());
    io->Release();
    EXPECT_NE(Log().find("PLCInputOutputStatus.xml doesn't exist!"), std::string::npos);
}

TEST_F(PlcMachineIOTest, TheEnginesHandlerRaisesAndClearsTheCriticalAlarms)
{
    CSystemState systemState(nullptr, nullptr);
    systemState.SetState(kStateWaitingForBoard, 0);
    ASSERT_TRUE(Start()) << error;
    ASSERT_TRUE(install_input_change_handler(*io));
    const int air = 1 << plc::inAirPressure;
    ASSERT_TRUE(SendInputs(air));
    EXPECT_FALSE(systemState.IsAlarmPending());

    ASSERT_TRUE(SendInputs(air | 1 << plc::inEmergencyStop));
    ASSERT_TRUE(WaitUntil([&] { return systemState.GetCause() == kCauseEmergencyStop; }));
    EXPECT_EQ(systemState.GetState(), kStateEmergencyStop);
    ASSERT_TRUE(SendInputs(0));
    ASSERT_TRUE(WaitUntil([&] { return systemState.GetCause() == kCauseLowPressure; }));
    ASSERT_TRUE(SendInputs(air));
    ASSERT_TRUE(WaitUntil([&] { return systemState.GetCause() == kCauseNone; }));
    EXPECT_TRUE(systemState.ConfirmCriticalAlarmClear());
    EXPECT_EQ(systemState.GetState(), kStateWaitingForBoard);
    io->Release();
}

} // namespace
