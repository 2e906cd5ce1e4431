#pragma once
// The simulated digital I/O port board at 0x220: eight byte registers, data
// at the even offsets (ports 0-3), control at the odd ones. The board is
// reached through the U500 board's I/O ports (platform/sim/u500: U500 port
// p is data register 2p) and through the kernel port driver
// (PortIoDriverCalls.h). A data register reads the input the test scripted
// for its port (0xff, nothing active, until then); writes land in the
// register and are recorded in order.

#include "platform/sim/knobs/FaultKnobs.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kyv::sim
{

class PortBoardSimulator
{
public:
    // All registers unwritten, inputs 0xff, the driver present and working;
    // then the knobs KYV_SIM_FAULTS sets for "portboard" (as at the board's
    // first use in a process).
    void Reset();

    // The fault knobs as one table: driver-present and fail-driver-calls.
    FaultKnobs<PortBoardSimulator> Knobs() { return {*this, FaultKnobRows()}; }
    static std::span<const FaultKnobRow<PortBoardSimulator>> FaultKnobRows();

    void SetInput(int port, std::uint8_t value);
    // The last value written at `offset` (0-7), -1 before any write.
    int Register(int offset) const;
    // Every (offset, value) written, oldest first.
    std::vector<std::pair<int, int>> Writes() const;
    void ClearWrites();

    // The kernel driver: absent (the device cannot be opened), and failing
    // control calls number skip+1 .. skip+times from now (times -1: all).
    void SetDriverPresent(bool present);
    void FailDriverCalls(int skip = 0, int times = 1);
    int DriverCalls() const;
    bool DriverOpen() const;

    // The board side, as the U500 board and the driver reach it.
    void Write(int offset, int value);
    std::uint8_t Read(int offset) const;

private:
    void PowerOn();
};

PortBoardSimulator& PortBoard();

} // namespace kyv::sim
