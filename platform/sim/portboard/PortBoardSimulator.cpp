/*
 * Simulates an I/O board with eight byte-wide registers, along with the driver calls through which
 * a program reaches it. The state sits in one BoardState for the whole process, and the class's
 * methods lock its mutex themselves, so they must not be called with it held. A program opens the
 * device, passes command blocks to port_io_control and closes the handle. A block runs on this
 * process's board unless an environment variable named a socket when the handle was opened; then
 * it is exchanged with the board behind that socket.
 */
#include "platform/sim/portboard/PortBoardSimulator.h"

#include "platform/sim/knobs/EnvironmentFaults.h"
#include "platform/sim/knobs/KnobRows.h"
#include "platform/sim/portboard/PortBoardWire.h"
#include "platform/vendor/portio/PortIoDriverCalls.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace kyv::sim
{

namespace
{

constexpr int kRegisters = 8;

struct BoardState
{
    std::mutex mutex;
    // -1 marks a register not written since power-on, which Register reports as it is and Read
    // turns into 0.
    int registers[kRegisters] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::uint8_t inputs[kRegisters / 2] = {0xff, 0xff, 0xff, 0xff};
    std::vector<std::pair<int, int>> writes;
    bool driverPresent = true;
    int openHandles = 0;
    // Starts at 1 because port_io_close and port_io_control reject the id 0.
    int nextHandle = 1;
    int currentHandle = 0;
    long long controlCalls = 0;
    // The first and last control call that fail, counted like controlCalls and both inclusive. A
    // last below the first, as here, means that none fails.
    long long failFirst = 0;
    long long failLast = -1;
    // The connections of the handles opened on the board of sim_portboard
    // (KYV_SIM_PORT_BOARD); -1 for one whose board was lost.
    std::map<int, int> remote;
};

BoardState& TheBoard()
{
    static BoardState board;
    // The first use is the board's power-on in a process that never resets
    // it (the engine): the knobs KYV_SIM_FAULTS sets for "portboard".
    static FirstUse environment;
    // A knob applied here calls a setter that enters TheBoard again, so Once has to let that
    // nested call through. Those setters also lock the mutex, which is why TheBoard must be called
    // before locking it.
    environment.Once([] { ApplyEnvironmentFaults(PortBoard().Knobs(), "portboard"); });
    return board;
}

using Lock = std::lock_guard<std::mutex>;

bool ValidOffset(int offset)
{
    return offset >= 0 && offset < kRegisters;
}

} // namespace

void PortBoardSimulator::Reset()
{
    // Power-on has to come first, as it clears the driver and failure settings that the
    // environment's knobs then put back.
    PowerOn();
    ApplyEnvironmentFaults(Knobs(), "portboard");
}

void PortBoardSimulator::PowerOn()
{
    BoardState& b = TheBoard();
    Lock lock(b.mutex);
    std::fill(std::begin(b.registers), std::end(b.registers), -1);
    std::fill(std::begin(b.inputs), std::end(b.inputs), 0xff);
    b.writes.clear();
    b.driverPresent = true;
    b.openHandles = 0;
    // nextHandle is not set back, so a handle opened after power-on does not get a number that was
    // handed out before it.
    b.currentHandle = 0;
    b.controlCalls = 0;
    b.failFirst = 0;
    b.failLast = -1;
    for (const auto& [handle, connection] : b.remote)
        if (connection >= 0)
            ::close(connection);
    b.remote.clear();
}

void PortBoardSimulator::SetInput(int port, std::uint8_t value)
{
    BoardState& b = TheBoard();
    Lock lock(b.mutex);
    // Port n is what Read returns at offset 2n, so port 2 shows at offset 4. Other port numbers
    // are ignored.
    if (port >= 0 && port < kRegisters / 2)
        b.inputs[port] = value;
}

int PortBoardSimulator::Register(int offset) const
{
    BoardState& b = TheBoard();
    Lock lock(b.mutex);
    // The result -1 stands for a register never written as well as for an offset outside 0 to 7.
    return ValidOffset(offset) ? b.registers[offset] : -1;
}

std::vector<std::pair<int, int>> PortBoardSimulator::Writes() const
{
    BoardState& b = TheBoard();
    Lock lock(b.mutex);
    return b.writes;
}

void PortBoardSimulator::ClearWrites()
{
    BoardState& b = TheBoard();
    Lock lock(b.mutex);
    b.writes.clear();
}

void PortBoardSimulator::SetDriverPresent(bool present)
{
    BoardState& b = TheBoard();
    Lock lock(b.mutex);
    b.driverPresent = present;
}

void PortBoardSimulator::FailDriverCalls(int skip, int times)
{
    BoardState& b = TheBoard();
    Lock lock(b.mutex);
    // The window counts from the calls made so far and replaces any earlier one. After 10 calls,
    // skip 2 and times 3 give 13 to 15. Times 0 puts the last before the first, so nothing fails,
    // and a negative times leaves the window without an end.
    b.failFirst = b.controlCalls + skip + 1;
    b.failLast = times < 0 ? LLONG_MAX : b.failFirst + times - 1;
}

int PortBoardSimulator::DriverCalls() const
{
    BoardState& b = TheBoard();
    Lock lock(b.mutex);
    return static_cast<int>(b.controlCalls);
}

bool PortBoardSimulator::DriverOpen() const
{
    BoardState& b = TheBoard();
    Lock lock(b.mutex);
    return b.openHandles > 0;
}

void PortBoardSimulator::Write(int offset, int value)
{
    BoardState& b = TheBoard();
    Lock lock(b.mutex);
    // A write outside the registers is neither stored nor logged.
    if (!ValidOffset(offset))
        return;
    b.registers[offset] = value & 0xff;
    b.writes.emplace_back(offset, value & 0xff);
}

std::uint8_t PortBoardSimulator::Read(int offset) const
{
    BoardState& b = TheBoard();
    Lock lock(b.mutex);
    if (!ValidOffset(offset))
        return 0xff;
    // Even offsets read the input ports and odd ones the value last written there. A write to an
    // even offset is therefore stored and logged but does not change what Read returns.
    if (offset % 2 == 0)
        return b.inputs[offset / 2];
    return static_cast<std::uint8_t>(b.registers[offset] < 0 ? 0 : b.registers[offset]);
}

std::span<const FaultKnobRow<PortBoardSimulator>> PortBoardSimulator::FaultKnobRows()
{
    using Row = FaultKnobRow<PortBoardSimulator>;
    static const Row rows[] = {
        {"driver-present", "0: the kernel port driver is absent (the device cannot be opened)",
         &SetFlag<PortBoardSimulator, &PortBoardSimulator::SetDriverPresent>,
         [](PortBoardSimulator&)
         {
             BoardState& b = TheBoard();
             Lock lock(b.mutex);
             return FlagText(b.driverPresent);
         }},
        {"fail-driver-calls",
         "\"<skip> <times>\": the driver's control calls skip+1 .. skip+times from now fail "
         "(times -1: all); \"none\": none fails",
         [](PortBoardSimulator& board, std::string_view value)
         {
             if (value == "none")
             {
                 board.FailDriverCalls(0, 0);
                 return true;
             }
             const auto words = ValueWords(value);
             if (words.size() != 2)
                 return false;
             const auto skip = ParseWhole(words[0], 0, INT_MAX);
             const auto times = ParseWhole(words[1], -1, INT_MAX);
             // A count of 0 is refused, leaving "none" as the way to switch failures off. The
             // limits given to ParseWhole make the casts below fit an int.
             if (!skip || !times || *times == 0)
                 return false;
             board.FailDriverCalls(static_cast<int>(*skip), static_cast<int>(*times));
             return true;
         },
         [](PortBoardSimulator&)
         {
             BoardState& b = TheBoard();
             Lock lock(b.mutex);
             // True for an empty window and for one whose last call has already been made.
             if (b.failLast <= b.controlCalls)
                 return std::string("none");
             // The text describes what is left of the window, so setting it again at this point
             // gives the same failures. With a window of 13 to 15 and 13 calls made, skip is 0 and
             // times is 15 - 14 + 1 = 2, giving "0 2".
             const long long skip = std::max(0LL, b.failFirst - b.controlCalls - 1);
             const long long times =
                 b.failLast == LLONG_MAX
                     ? -1
                     : b.failLast - std::max(b.failFirst, b.controlCalls + 1) + 1;
             return std::to_string(skip) + " " + std::to_string(times);
         }},
    };
    return rows;
}

PortBoardSimulator& PortBoard()
{
    static PortBoardSimulator board;
    return board;
}

} // namespace kyv::sim

// ---------------------------------------------------------------- the driver

using kyv::sim::PortBoard;

PortIoHandle port_io_open(const char* device)
{
    auto& b = kyv::sim::TheBoard();
    std::lock_guard<std::mutex> lock(b.mutex);
    // The null test has to stand before the comparison, which builds a std::string from the
    // pointer.
    if (!b.driverPresent || device == nullptr || std::string(device) != kPortIoDeviceName)
        return PortIoHandle{};
    // The board of sim_portboard, when the machine has one: a board that
    // cannot be reached is a device that cannot be opened.
    int connection = -1;
    if (const char* socket = std::getenv(kyv::sim::kPortBoardSocketVariable);
        socket != nullptr && *socket != '\0')
    {
        connection = kyv::sim::ConnectPortBoard(socket);
        if (connection < 0)
            return PortIoHandle{};
    }
    // Counted only after the connection stands, so a failed open leaves nothing to undo.
    ++b.openHandles;
    b.currentHandle = b.nextHandle++;
    if (connection >= 0)
        b.remote[b.currentHandle] = connection;
    return PortIoHandle{b.currentHandle};
}

bool port_io_close(PortIoHandle handle)
{
    auto& b = kyv::sim::TheBoard();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (handle.id == 0 || b.openHandles == 0)
        return false;
    --b.openHandles;
    // Only handles on a board behind a socket have an entry. One marked -1 was closed when the
    // board was lost, and closing its old number again could hit an unrelated descriptor.
    if (const auto remote = b.remote.find(handle.id); remote != b.remote.end())
    {
        if (remote->second >= 0)
            ::close(remote->second);
        b.remote.erase(remote);
    }
    return true;
}

bool port_io_control(PortIoHandle handle, std::uint32_t code, const void* in, std::uint32_t inBytes,
                     void* out, std::uint32_t outBytes, std::uint32_t* returned)
{
    PortIoBlock block;
    auto& b = kyv::sim::TheBoard();
    // Empty means the handle belongs to this process's board; a value, even -1, means it was
    // opened on the board behind the socket.
    std::optional<int> connection;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        // Counted before the checks, so a call refused for its arguments also uses up a place in
        // the failure window.
        const long long call = ++b.controlCalls;
        if (handle.id == 0 || b.openHandles == 0 || code != kPortIoControlCode || in == nullptr ||
            out == nullptr || inBytes != kPortIoBlockBytes || outBytes != kPortIoBlockBytes ||
            (call >= b.failFirst && call <= b.failLast))
            return false;
        if (const auto remote = b.remote.find(handle.id); remote != b.remote.end())
            connection = remote->second;
    }
    std::memcpy(&block, in, sizeof block);
    // The lock is released by now because the board's own methods take the same mutex.
    if (!connection)
    {
        if (!kyv::sim::RunPortIoBlock(PortBoard(), block))
            return false;
    }
    else
    {
        // One transfer at a time on a connection, as the device's callers
        // make them; a lost board stays lost for the handle.
        std::lock_guard<std::mutex> lock(b.mutex);
        // Looked up afresh, since another thread may have closed the handle or lost its board
        // after the first lock was released.
        const auto remote = b.remote.find(handle.id);
        if (remote == b.remote.end() || remote->second < 0)
            return false;
        const kyv::sim::PortIoExchange answer =
            kyv::sim::ExchangePortIoBlock(remote->second, block);
        if (answer == kyv::sim::PortIoExchange::Lost)
        {
            ::close(remote->second);
            // The entry stays, marked -1. Erasing it would make later calls on this handle run on
            // this process's board instead of failing.
            remote->second = -1;
        }
        if (answer != kyv::sim::PortIoExchange::Answered)
            return false;
    }
    // The caller's buffer is written only on success, so a failed call leaves it untouched.
    std::memcpy(out, &block, sizeof block);
    if (returned != nullptr)
        *returned = kPortIoBlockBytes;
    return true;
}
