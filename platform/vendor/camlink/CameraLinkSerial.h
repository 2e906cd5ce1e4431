#pragma once
// The camera serial library: the four Camera Link serial functions in their
// published calling form (port index and reference, buffer, length in and
// out, time-out in ms, 0 on success), taken from a library by name at run
// time. On this machine the library "clseremc" is the simulated camera's
// (SimulatedCamera.h).

#include <optional>
#include <string_view>

namespace kyv::camlink
{

// Results of the serial functions.
inline constexpr int kSerialOk = 0;
inline constexpr int kSerialTimeout = -10011;
inline constexpr int kSerialInvalidIndex = -10005;
inline constexpr int kSerialInvalidReference = -10006;

using SerialInitFunction = int (*)(unsigned long serialIndex, void** serialRef);
using SerialReadFunction = int (*)(void* serialRef, char* buffer, unsigned long* bufferSize,
                                   unsigned long timeoutMs);
using SerialWriteFunction = int (*)(void* serialRef, char* buffer, unsigned long* bufferSize,
                                    unsigned long timeoutMs);
using SerialCloseFunction = void (*)(void* serialRef);

struct SerialLibrary
{
    SerialInitFunction clSerialInit = nullptr;
    SerialReadFunction clSerialRead = nullptr;
    SerialWriteFunction clSerialWrite = nullptr;
    SerialCloseFunction clSerialClose = nullptr;
};

// The entry points of the named library (compared without regard to case);
// nullopt when there is no such library.
std::optional<SerialLibrary> LoadSerialLibrary(std::string_view name);

} // namespace kyv::camlink
