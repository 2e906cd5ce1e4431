#pragma once
// The kernel port I/O driver as the digital I/O device uses it: open the
// device by name, send it 12-byte command blocks with one control code,
// close it. Our own layer in place of the operating system's device calls;
// this machine has no such driver, so platform/sim/portboard implements it
// on the simulated port board (PortBoardSimulator.h).

#include <cstdint>

inline constexpr const char* kPortIoDeviceName = "\\\\.\\WRTdev0";
// Device type 0x9c4a, function 0xa00, buffered, any access.
inline constexpr std::uint32_t kPortIoControlCode = 0x9c4a2800;
inline constexpr std::uint32_t kPortIoWriteByte = 4;
inline constexpr std::uint32_t kPortIoReadByte = 1;
inline constexpr std::uint32_t kPortIoBlockBytes = 12;

// Command, port offset, value (written, or read into the low byte).
struct PortIoBlock
{
    std::uint32_t word[3] = {};
};
static_assert(sizeof(PortIoBlock) == kPortIoBlockBytes);

struct PortIoHandle
{
    int id = 0; // 0: not open
};

// Opens the named device (existing devices only, no sharing); an invalid
// handle when it cannot.
PortIoHandle port_io_open(const char* device);
bool port_io_close(PortIoHandle handle);
// Sends `in` and receives the answer into `out`; false when the driver
// refuses (then `out` and `returned` are not changed).
bool port_io_control(PortIoHandle handle, std::uint32_t code, const void* in, std::uint32_t inBytes,
                     void* out, std::uint32_t outBytes, std::uint32_t* returned);
