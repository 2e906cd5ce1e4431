// The calibration object's machine I/O, PLC data, lighting-mode and settings
// methods on the real engine process over the bus, the machine I/O on the
// simulated PLC: what the set-up screens see and what reaches the PLC.

#include "PlcBusWorld.h"

namespace
{

using namespace kt4_bus;

// The PLC's output words as written in "@00WD0235" frames, and the bits of
// "Reset Rail 1" (109) and "Clear PLC Error" (111) in the fourth word.
constexpr const char* kOutputWrite = "@00WD0235";
constexpr int kResetRail1Bit = 109 - 96;
constexpr int kClearPlcErrorBit = 111 - 96;
constexpr int kStopsRail1Bit = 103 - 96;

std::string Calibration(const std::string& method, std::vector<std::string> arguments = {})
{
    return CallOn("Veskor.ICalibration", method, std::move(arguments));
}

// The fourth output word of every output write the PLC received, in order.
std::vector<int> FourthOutputWords(const std::vector<std::string>& frames)
{
    std::vector<int> words;
    const std::size_t at = std::string(kOutputWrite).size() + 12;
    for (const std::string& frame : frames)
        if (frame.rfind(kOutputWrite, 0) == 0 && frame.size() >= at + 4)
            words.push_back(std::stoi(frame.substr(at, 4), nullptr, 16));
    return words;
}

// The frames that start with `prefix`.
int CountFrames(const std::vector<std::string>& frames, const std::string& prefix)
{
    return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                          [&](const std::string& f)
                                          { return f.rfind(prefix, 0) == 0; }));
}

// The frames that start with `prefix` once the PLC has read what was sent:
// as soon as there are `expected`, else after two seconds.
int CountFramesWhenRead(const kyv::sim::SimulatedPlc& plc, const std::string& prefix, int expected)
{
    for (int wait = 0; wait < 100 && CountFrames(plc.Frames(), prefix) < expected; ++wait)
        std::this_thread::sleep_for(20ms);
    return CountFrames(plc.Frames(), prefix);
}

// The PLC applies what the engine sent once it has read it: true when the
// fourth output word's `bit` is `on` within two seconds.
bool OutputBitBecomes(kyv::sim::SimulatedPlc& plc, int bit, bool on)
{
    for (int wait = 0; wait < 100; ++wait)
    {
        if (((plc.OutputWords()[3] >> bit & 1) != 0) == on)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

TEST_F(Kt4OnThePlc, PlcDataQueriesRetryTheSilentPlcAndAnswerEmptyWhenItStaysSilent)
{
    for (int word = 0; word < 6; ++word)
        plc.SetWord(1500 + word, 0x1000 + word);
    WriteInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();

    const std::string version = "is 0 \"100010011002100310041005\"\n";
    EXPECT_EQ(Calibration("GetPLCQueryResponse", {"i", "5"}), version);
    plc.ClearFrames();
    plc.SetUnansweredReads(4);
    EXPECT_EQ(Calibration("GetPLCQueryResponse", {"i", "5"}), version);
    EXPECT_EQ(CountFrames(plc.Frames(), "@00RD15000006"), 5);
    plc.SetUnansweredReads(5);
    EXPECT_EQ(Calibration("GetPLCQueryResponse", {"i", "5"}), "is 0 \"\"\n");

    // The conveyor's width: word 1002 in tenths of a millimetre.
    plc.SetWord(1002, 0x3505);
    EXPECT_EQ(Calibration("GetCurrentAWAConveyorWidth"), "ii 0 350\n");
    plc.SetUnansweredReads(5);
    EXPECT_EQ(Calibration("GetCurrentAWAConveyorWidth"), "ii 0 0\n");
}

TEST_F(Kt4OnThePlc, ConveyorWidthWritesGoFiveTimesAndOutOfRangeWidthsNotAtAll)
{
    WriteInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();

    plc.ClearFrames();
    EXPECT_EQ(Calibration("SetAWAWidth", {"idd", "0", "350.5", "0"}), "i 0\n");
    EXPECT_EQ(CountFramesWhenRead(plc, "@00WD100035050000", 5), 5);
    EXPECT_NE(GeneralLog().find("Sending new width top PLC 350.500000, 0.000000"),
              std::string::npos);
    plc.ClearFrames();
    EXPECT_EQ(Calibration("SetAWAWidth", {"idd", "0", "1000", "0"}), "i 0\n");
    // Nothing arrives: the limits written next are the first write frame.
    EXPECT_EQ(Calibration("SetAWAWidth", {"idd", "3", "50.9", "450.2"}), "i 0\n");
    EXPECT_EQ(CountFramesWhenRead(plc, "@00WD100405094502", 1), 1);
    EXPECT_EQ(CountFrames(plc.Frames(), "@00WD10"), 1);

    // Limits kept from the minimum and maximum.
    EXPECT_EQ(Calibration("GetAWAMinMaxWidth", {"ii", "0", "0"}), "iii 0 50 450\n");
}

TEST_F(Kt4OnThePlc, SignalsByNameFollowThePlcAndTheMaintenanceStatusAgrees)
{
    WriteInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();

    const std::string names =
        GdbusCall("GetMachineIONames", {"<@g ''>", "<@g ''>"}, "Veskor.ICalibration");
    const auto lists = ReplyLists(names);
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(lists[0].size(), 16u);
    ASSERT_EQ(lists[1].size(), 53u);
    EXPECT_NE(names.find("['Emergency Stop', 'Board Present Rail1', "), std::string::npos);
    EXPECT_NE(names.find("'PLC_Laser_2_ON', 'BoardStagingOff']"), std::string::npos);
    EXPECT_NE(names.find("'Jog AWA Out 10mm', 'Lighting Controller AWA Home', 'Move AWA', "),
              std::string::npos);

    // A board-present input read as a signal by name.
    const std::vector<std::string> boardPresent = {"s", "Board Present Rail1"};
    EXPECT_EQ(Calibration("GetMachineIOOutputStatus", boardPresent), "in 0 0\n");
    plc.SetInputBit(1, true);
    WaitForPackets(3);
    EXPECT_EQ(Calibration("GetMachineIOOutputStatus", boardPresent), "in 0 -1\n");
    EXPECT_EQ(Calibration("GetMachineIOInputStatus", boardPresent), "in 0 -1\n");
    EXPECT_EQ(Calibration("GetMachineIOInputStatus", {"s", "No Such Input"}), "in 0 0\n");
    const auto values =
        ReplyLists(GdbusCall("GetMachineIOValues", {"<@g ''>", "<@g ''>"}, "Veskor.ICalibration"));
    ASSERT_EQ(values.size(), 2u);
    ASSERT_EQ(values[0].size(), 16u);
    EXPECT_EQ(values[0][1], "1");
    EXPECT_EQ(values[0][2], "0");

    EXPECT_EQ(Calibration("ToggleRail1Stop", {"i", "1"}), "i 0\n");
    EXPECT_EQ(Calibration("ToggleRail2Clamp", {"i", "1"}), "i 0\n");
    EXPECT_EQ(Calibration("GetMaintanenceStatus"), "iiiii 0 1 0 0 1\n");
    EXPECT_TRUE(OutputBitBecomes(plc, kStopsRail1Bit, true));
    EXPECT_EQ(Calibration("ToggleRail1Stop", {"i", "7"}), "i 0\n");
    EXPECT_EQ(Calibration("GetMaintanenceStatus"), "iiiii 0 0 0 0 1\n");
    EXPECT_TRUE(OutputBitBecomes(plc, kStopsRail1Bit, false));

    // An output switched and read back by name.
    EXPECT_EQ(Calibration("GetSetMachineIOOutput", {"snn", "Enable AWA", "-1", "-1"}), "in 0 -1\n");
    EXPECT_EQ(Calibration("GetSetMachineIOOutput", {"snn", "Enable AWA", "0", "0"}), "in 0 -1\n");
    EXPECT_EQ(Calibration("GetMachineIOOutputStatus", {"s", "Enable AWA"}), "in 0 -1\n");
}

TEST_F(Kt4OnThePlc, TheErrorResetPulsesClearResetAndClearInThatOrder)
{
    WriteInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();

    plc.ClearFrames();
    EXPECT_EQ(Calibration("ResetPLCAfterError", {"i", "3"}), "i 0\n");
    // The PLC reads the last write (both outputs off) a moment later.
    const int both = (1 << kClearPlcErrorBit) | (1 << kResetRail1Bit);
    std::vector<int> words = FourthOutputWords(plc.Frames());
    for (int wait = 0; wait < 100 && (words.size() < 6 || (words.back() & both) != 0); ++wait)
    {
        std::this_thread::sleep_for(20ms);
        words = FourthOutputWords(plc.Frames());
    }
    std::vector<std::string> risen;
    int previous = 0;
    for (const int word : words)
    {
        for (const auto& [bit, name] :
             {std::pair{kClearPlcErrorBit, "clear"}, std::pair{kResetRail1Bit, "reset"}})
            if ((word >> bit & 1) != 0 && (previous >> bit & 1) == 0)
                risen.emplace_back(name);
        previous = word;
    }
    EXPECT_EQ(risen, (std::vector<std::string>{"clear", "reset", "clear"}));
    EXPECT_EQ(previous & both, 0);
}

TEST_F(Kt4OnTheBus, LightingModesStepAndTheSettingsAreKept)
{
    WriteInstallation();
    ASSERT_TRUE(Start()) << Monitor().Seen();

    EXPECT_EQ(Call("SetApplicationMode", {"i", "6"}), "i 0\n");
    const auto applicationName = []
    {
        const std::string reply =
            GdbusCall("GetLightingStatus", {"<@g ''>"}, "Veskor.ICalibration");
        std::smatch match;
        static const std::regex name(R"(^\(\d+, \d+, '([^']*)')");
        return std::regex_search(reply, match, name) ? std::string(match[1]) : reply;
    };
    EXPECT_EQ(applicationName(), "Paste");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Calibration("ToggleApplicationMode"), "i 0\n");
        seen.push_back(applicationName());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Post", "Wave", "Pre"}));
    std::vector<std::string> subModes;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Calibration("ToggleSubMode"), "i 0\n");
        const std::string reply =
            GdbusCall("GetLightingStatus", {"<@g ''>"}, "Veskor.ICalibration");
        std::smatch match;
        static const std::regex subMode(R"(^\(\d+, \d+, '[^']*', (\d+),)");
        subModes.push_back(std::regex_search(reply, match, subMode) ? std::string(match[1])
                                                                    : reply);
    }
    EXPECT_EQ(subModes, (std::vector<std::string>{"1", "2", "0"}));

    EXPECT_EQ(Calibration("SetDisplayByPartNumberStatus", {"i", "1"}), "i 0\n");
    EXPECT_EQ(Calibration("GetDisplayByPartNumberStatus"), "ii 0 1\n");
    EXPECT_EQ(Calibration("SetDisplayByPartNumberStatus", {"i", "2"}), "i 0\n");
    EXPECT_EQ(Calibration("GetDisplayByPartNumberStatus"), "ii 0 0\n");

    EXPECT_EQ(Calibration("ReloadCalibrationFile", {"s", "c:\\data\\missing.cal"}), "i 0\n");
    EXPECT_EQ(Calibration("GetCurrent2dCalibrationFilename"),
              "is 0 \"c:\\\\data\\\\missing.cal\"\n");
    EXPECT_EQ(Calibration("ReloadCalibrationFile", {"s", "c:\\data\\a\nb.cal"}), "i 0\n");
    EXPECT_EQ(Calibration("GetCurrent2dCalibrationFilename"),
              "is 0 \"c:\\\\data\\\\missing.cal\"\n");

    EXPECT_EQ(Calibration("SetAlwaysPromptForRefPlaneStatus", {"i", "1"}), "i 0\n");
    EXPECT_EQ(Calibration("GetAlwaysPromptForRefPlaneStatus"), "ii 0 1\n");

    // No lighting controller on this machine: the controller's methods do
    // nothing and answer S_OK.
    const auto lighting = [](const std::string& method, std::vector<std::string> arguments = {})
    { return CallOn("Veskor.ILightingController", method, std::move(arguments)); };
    EXPECT_EQ(lighting("GetLQCQueryResponse", {"i", "0"}), "is 0 \"\"\n");
    EXPECT_EQ(lighting("SetLightingRingsForQM", {"n", "-1"}), "i 0\n");
    EXPECT_EQ(lighting("SaveLightingChanges", {"vn", "g", "", "-1"}), "i 0\n");
    EXPECT_EQ(lighting("SetLightingBackToPrimary"), "i 0\n");
}

} // namespace
