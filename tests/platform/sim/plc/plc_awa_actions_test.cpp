// The simulated PLC's conveyor-width actions seen from the line: a rising
// output raises its busy input for the scripted time; a stuck input never
// shows.

#include "platform/serial/SerialPort.h"
#include "platform/sim/plc/PlcText.h"
#include "platform/sim/plc/SimulatedPlc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;
using kyv::serial::ReadStatus;
using kyv::serial::SerialPort;
using kyv::sim::SimulatedPlc;
using Action = SimulatedPlc::AwaAction;

namespace
{

constexpr int kEnable = 1 << 0;
constexpr int kHome = 1 << 1;
constexpr int kCalibrate = 1 << 2;
constexpr int kMove = 1 << 11;
constexpr int kLightingHome = 1 << 10;
constexpr int kMoving = 7;
constexpr int kCalibrating = 9;
constexpr int kHoming = 10;

struct Connected
{
    Connected()
    {
        plc.SetPeriod(20ms);
        for (Action action : {Action::Move, Action::Home, Action::Calibrate, Action::LightingHome})
            plc.SetAwaTime(action, 300ms);
        plc.Run();
        kyv::Error error;
        EXPECT_TRUE(port.Open(plc.DevicePath(), error)) << error.Text();
    }

    // Writes output word 2 (the others 0) as the engine does.
    void WriteOutputs(int word2)
    {
        char text[32];
        std::snprintf(text, sizeof text, "@00WD023500000000%04X0000", static_cast<unsigned>(word2));
        const std::string frame = text + kyv::sim::PlcCheck(text) + "*\r";
        const auto outcome =
            port.Write({reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()}, 1000ms);
        ASSERT_EQ(outcome.written, frame.size());
    }

    // Input word 0 of the next input packet; -1 when none came.
    int NextInputWord()
    {
        std::string frame;
        std::uint8_t byte = 0;
        while (port.ReadByte(byte, nullptr, 1000ms) == ReadStatus::Byte)
        {
            frame.push_back(static_cast<char>(byte));
            if (byte != '\r')
                continue;
            if (frame.rfind("@00EX", 0) == 0 && frame.size() >= 9)
                return std::stoi(frame.substr(5, 4), nullptr, 16);
            frame.clear();
        }
        return -1;
    }

    // Whether the input bit shows in some packet within `limit` (packets).
    bool Shows(int bit, bool on, int limit = 100)
    {
        for (int i = 0; i < limit; ++i)
        {
            const int word = NextInputWord();
            if (word < 0)
                return false;
            if (((word >> bit) & 1) == (on ? 1 : 0))
                return true;
        }
        return false;
    }

    SimulatedPlc plc;
    SerialPort port;
};

} // namespace

TEST(PlcAwaActions, HomeAndCalibrateRaiseTheirBusyInputForTheScriptedTime)
{
    struct Case
    {
        int output;
        int input;
        Action action;
    };
    for (const Case& c : {Case{kEnable | kHome, kHoming, Action::Home},
                          Case{kEnable | kCalibrate, kCalibrating, Action::Calibrate},
                          Case{kEnable | kMove, kMoving, Action::Move},
                          Case{kLightingHome, kHoming, Action::LightingHome}})
    {
        Connected line;
        line.WriteOutputs(c.output);
        EXPECT_TRUE(line.Shows(c.input, true)) << c.input;
        // Held on: no second start; the input falls after its time.
        line.WriteOutputs(c.output);
        EXPECT_TRUE(line.Shows(c.input, false)) << c.input;
        EXPECT_EQ(line.plc.AwaActions(c.action), 1) << c.input;
        line.WriteOutputs(0);
        line.WriteOutputs(c.output);
        EXPECT_TRUE(line.Shows(c.input, true)) << c.input;
        EXPECT_EQ(line.plc.AwaActions(c.action), 2) << c.input;
    }
}

TEST(PlcAwaActions, MoveHomeAndCalibrateNeedEnableAndAStuckInputNeverRises)
{
    Connected line;
    line.WriteOutputs(kMove | kHome | kCalibrate);
    ASSERT_TRUE(line.plc.Sync());
    for (const Action action : {Action::Move, Action::Home, Action::Calibrate})
        EXPECT_EQ(line.plc.AwaActions(action), 0);
    line.WriteOutputs(0);

    std::string error;
    ASSERT_TRUE(line.plc.Knobs().Set("stuck-input", "10", error)) << error;
    line.plc.SetInputBit(3, true);
    line.WriteOutputs(kEnable | kHome);
    ASSERT_TRUE(line.plc.Sync());
    EXPECT_EQ(line.plc.AwaActions(Action::Home), 1);
    // From the first packet with bit 3, a second of packets (the homing's
    // 300 ms among them) shows it and never bit 10.
    ASSERT_TRUE(line.Shows(3, true));
    for (int i = 0; i < 50; ++i)
    {
        const int word = line.NextInputWord();
        ASSERT_GE(word, 0);
        EXPECT_EQ(word & (1 << 3 | 1 << kHoming), 1 << 3) << i;
    }
}
