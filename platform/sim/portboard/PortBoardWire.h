#pragma once
// The simulated port board as a device of its own (the program sim_portboard)
// and how the kernel port driver reaches it. With KYV_SIM_PORT_BOARD naming
// a local socket (sequenced packets), the driver's open connects to it, each
// control call sends its 12-byte command block as one message (three 32-bit
// words in the machine's byte order: command, port offset, value) and
// receives the block back as one message, the read byte in word 2; a block
// the board refuses comes back with word 0 set to 0. Without the variable
// the driver works on the board of its own process.

#include "platform/sim/portboard/PortBoardSimulator.h"
#include "platform/vendor/portio/PortIoDriverCalls.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kyv::sim
{

inline constexpr const char* kPortBoardSocketVariable = "KYV_SIM_PORT_BOARD";
inline constexpr int kPortBoardPorts = 4;
// Data and control registers, offsets 0-7.
inline constexpr std::uint32_t kPortBoardRegisters = 8;
// Word 0 of a block the board refused.
inline constexpr std::uint32_t kPortIoRefused = 0;

// Runs a write or read block on the board (the read byte into word 2);
// false for another command.
bool RunPortIoBlock(PortBoardSimulator& board, PortIoBlock& block);

// The input levels of the four data ports as a text "B0,B1,B2,B3" (decimal,
// 0 to 255 each; a 0 bit is an active line): how sim_portboard takes them at
// its start and while it serves, and how simmachine checks them.
std::optional<std::array<std::uint8_t, kPortBoardPorts>>
ParsePortBoardInputs(std::string_view text);

// A connection to the board's socket, every call bounded by a time limit
// so that a board that stops answering cannot hold the caller; -1 when it
// cannot be made.
int ConnectPortBoard(const std::string& path);
enum class PortIoExchange
{
    Answered, // the answer is in the block
    Refused,  // the board refused the block; the connection serves on
    Lost,     // no answer in time, or the board has gone: the connection is of no further use
};
// Sends the block and reads the answer into it.
PortIoExchange ExchangePortIoBlock(int connection, PortIoBlock& block);

} // namespace kyv::sim
