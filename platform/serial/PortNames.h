#pragma once
// Where the engine's numbered serial ports (COM1, COM2, ...) are on this
// machine. The registry key HKEY_LOCAL_MACHINE\SOFTWARE\Kyvora\SerialPorts
// holds one string value per port, named "COM<n>", whose data is the device
// path ("/dev/ttyUSB0", a pseudo-terminal's "/dev/pts/7" in tests). A port
// without a value is the n-th on-board port, "/dev/ttyS<n-1>".

#include <string>
#include <string_view>

namespace kyv::serial
{

inline constexpr std::string_view kPortNamesKey = "SOFTWARE\\Kyvora\\SerialPorts";

// "COM<n>".
std::string PortValueName(int portNumber);

// The device path of port `portNumber`; empty for a number below 1 or a
// registry value that is not an absolute path.
std::string DevicePathForPort(int portNumber);

// Points port `portNumber` at `devicePath` (creates the key); false when
// the registry refuses the change.
bool SetDevicePathForPort(int portNumber, std::string_view devicePath);

} // namespace kyv::serial
