#pragma once
// A serial port opened for the engine's devices: raw termios, no flow
// control, one opener at a time.
//
// Reads take one byte and wait for the port and a stop object (the engine's
// kill event) together, so setting that object ends a waiting read at once.
// Writes put out a whole block within a time limit. Every wait runs on the
// injectable clock (platform/time).
//
// One thread reads while others write; the caller serialises the writers.
// Open, Configure and Close must not run while a read or write is under way.

#include "platform/error/Error.h"
#include "platform/kernel/Waitable.h"
#include "platform/serial/PortSettings.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kyv::serial
{

enum class ReadStatus
{
    Byte,
    TimedOut,
    Failed,
    Stopped,
};

enum class PurgeSide
{
    Transmit,
    Receive,
};

struct WriteOutcome
{
    std::size_t written = 0;
    bool timedOut = false;
    bool failed = false;
};

// Windows error numbers a port's failures are reported with, as the
// engine's texts show them.
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorInvalidFunction = 1;
inline constexpr int kErrorInvalidParameter = 87;
inline constexpr int kErrorGeneralFailure = 31;

class SerialPort
{
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the terminal device `devicePath` for reading and writing, as a
    // raw line without flow control at its present speed. A port that another
    // opener holds (in this or another process) is refused, as is anything
    // that is not a terminal. False with `error` ("open <path>", the Windows
    // error number as its code, the reason beneath) and ErrorCode() set.
    bool Open(const std::string& devicePath, Error& error);
    // Sets speed, parity, byte size and stop bits. False with `error`
    // ("configure <path>") for a value the port cannot take (nothing
    // changed); `note` tells of a value that was changed to one it can
    // (stop-bit code 1) and of what the device kept as it was (a
    // pseudo-terminal keeps eight data bits, no parity).
    bool Configure(const PortSettings& settings, Error& error, std::string& note);
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& DevicePath() const { return path_; }
    // The Windows error number of the last failure (0 after success).
    int ErrorCode() const { return errorCode_; }

    // Reads one byte, waiting at most `timeout` (kInfinite: no limit) and
    // ending at once with Stopped when `stop` is or becomes signalled (stop
    // may be null). Failed when the port is closed or the line has gone.
    ReadStatus ReadByte(std::uint8_t& byte, kernel::Waitable* stop, kernel::Timeout timeout);

    // Writes every byte within `timeout` all told.
    WriteOutcome Write(std::span<const std::uint8_t> data, kernel::Timeout timeout);

    // Discards what the port holds on one side: bytes written and not yet
    // sent, or bytes received and not yet read.
    bool Purge(PurgeSide side);

    // Clears a suspended output and a pending break so the line carries data
    // again; false when the port is not open or does not answer.
    bool ClearError();

private:
    bool Fail(int windowsCode, std::string operation, Error reason, Error& error);

    int fd_ = -1;
    std::string path_;
    int errorCode_ = 0;
};

} // namespace kyv::serial
