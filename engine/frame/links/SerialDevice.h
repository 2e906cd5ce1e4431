#pragma once
// The settings of a serial device as the start-up reads them from the
// device's registry key: the same for every family that sits on a serial
// line (PLCs, machine I/O, lighting controllers, barcode readers).

#include <string>

// The serial line of a device key's Active subkey.
struct SerialSettings
{
    int port = 0;
    int baudRate = 0;
    int parity = 0;
    int byteSize = 0;
    int stopBits = 0;
};

namespace kyv::devices
{

// What the start-up gives every serial device it starts: the engine's kill
// event, the line, the initialisation string, and its log (no log of its
// own when `logFile` is empty).
struct SerialDevice
{
    std::string killEventName;
    SerialSettings serial;
    std::string init;
    int logEnabled = 0;
    std::string logFile;
};

} // namespace kyv::devices
