#pragma once
// The engine on the private bus with machine I/O "default" on the simulated
// PLC (a pseudo-terminal), air pressure on and no emergency stop, logging
// every packet; and calls of the interfaces other than IKT4.

#include "Kt4BusWorld.h"

#include "platform/sim/plc/SimulatedPlc.h"

namespace kt4_bus
{

inline constexpr int kPlcPort = 5;
inline constexpr int kAirPressureOn = 1 << 4;

// The machine with machine I/O on the simulated PLC.
class Kt4OnThePlc : public Kt4OnTheBus
{
protected:
    void SetUp() override
    {
        Kt4OnTheBus::SetUp();
        ASSERT_TRUE(plc.IsOpen()) << plc.Error();
        plc.SetPeriod(100ms);
        plc.SetInputWord(0, kAirPressureOn);
        plc.Run();
        using I = SimulatedInstallation;
        installation.keys["KT-4\\MachineIO"] = {
            {"Enabled", I::Text("1")}, {"Type", I::Text("default")}, {"Active", I::Text("Sim")}};
        installation.keys["KT-4\\MachineIO\\Sim"] = {{"SerialPort", I::Number(kPlcPort)},
                                                     {"BaudRate", I::Number(9600)},
                                                     {"Parity", I::Number(0)},
                                                     {"ByteSize", I::Number(8)},
                                                     {"StopBits", I::Number(0)},
                                                     {"LogEnabled", I::Number(1)},
                                                     {"AWAEnabled", I::Text("0")}};
        installation.keys["SerialPorts"] = {{"COM5", I::Text(plc.DevicePath())}};
    }

    // Waits for `count` more input packets than now.
    void WaitForPackets(int count)
    {
        const int sent = plc.InputPacketsSent();
        while (plc.InputPacketsSent() < sent + count)
            std::this_thread::sleep_for(20ms);
    }

    kyv::sim::SimulatedPlc plc;
};

} // namespace kt4_bus
