/*
 * Opens one numbered port, reads it byte by byte and writes it in whole blocks, turning the
 * platform port's outcomes into the engine's status codes. Initialise must succeed before the port
 * is of use, and Close makes a new Initialise possible. Writers share a lock, while reads take
 * none. The kill event given at construction is handed to each read, so that a waiting reader can
 * be stopped.
 */
#include "engine/frame/serial/SerialIO.h"

#include "engine/frame/log/Logger.h"
#include "platform/serial/PortNames.h"

#include <chrono>

namespace
{

constexpr const char* kInitialiseTag = "CSerialIO::Initialise";
constexpr kyv::log::Logger kStartupLog("initial", LOG_LEVEL_INITIAL);
constexpr kyv::log::Logger kSerialLog("SerialIO", LOG_LEVEL_GENERAL);
constexpr std::chrono::milliseconds kWriteLimit{1000};

// Logs the exit line and returns false, so that a failing step of Initialise can log and leave in
// one statement.
bool StopInitialise(const std::string& text)
{
    kStartupLog.Exiting(kInitialiseTag, "%s", text.c_str());
    return false;
}

} // namespace

CSerialIO::CSerialIO(int portNumber, std::shared_ptr<kyv::kernel::Event> killEvent)
    : portNumber_(portNumber), killEvent_(std::move(killEvent))
{
}

CSerialIO::~CSerialIO() = default;

bool CSerialIO::Initialise(int baudRate, int parity, int byteSize, int stopBits, int /*queueSize*/)
{
    kStartupLog.Entering(kInitialiseTag, "COM%d", portNumber_);
    if (initialised_)
        return StopInitialise("Already initialised");
    if (!killEvent_)
        return StopInitialise("Received the Kill request");

    const std::string device = kyv::serial::DevicePathForPort(portNumber_);
    const std::string port = "COM" + std::to_string(portNumber_);
    kyv::Error error;
    if (!port_.Open(device, error))
    {
        kStartupLog.Line(kInitialiseTag, "%s", error.Wrapped(port).Text().c_str());
        return StopInitialise("m_hComPort == INVALID_HANDLE_VALUE");
    }
    std::string note;
    const kyv::serial::PortSettings settings{baudRate, parity, byteSize, stopBits};
    // From here on each failure closes the port before leaving, so that the device is not kept
    // open while initialised_ is still false and a later Initialise can try again.
    if (!port_.Configure(settings, error, note))
    {
        port_.Close();
        return StopInitialise(error.Wrapped(port).Text());
    }
    if (!port_.ClearError())
    {
        port_.Close();
        return StopInitialise(port + ": the port's state cannot be read");
    }
    if (!note.empty())
        kStartupLog.Line(kInitialiseTag, "COM%d: %s", portNumber_, note.c_str());
    // Set last, when all steps have passed; Close relies on it to know that there is a port to
    // close.
    initialised_ = true;
    kStartupLog.Exiting(kInitialiseTag, "COM%d on %s", portNumber_, device.c_str());
    return true;
}

bool CSerialIO::Close()
{
    if (!initialised_)
        return false;
    port_.Close();
    initialised_ = false;
    return true;
}

int CSerialIO::ReadByte(char& out, int timeoutMs)
{
    out = 0;
    std::uint8_t byte = 0;
    const kyv::kernel::Timeout timeout =
        timeoutMs < 0 ? kyv::kernel::kInfinite : kyv::kernel::Timeout(timeoutMs);
    switch (port_.ReadByte(byte, killEvent_.get(), timeout))
    {
    case kyv::serial::ReadStatus::Byte:
        out = static_cast<char>(byte);
        return SERIAL_READ_OK;
    case kyv::serial::ReadStatus::TimedOut:
        return SERIAL_READ_TIMEOUT;
    case kyv::serial::ReadStatus::Stopped:
        // Nothing sets this back, so LastStatus keeps reporting the kill after later reads.
        lastStatus_ = SERIAL_READ_KILLED;
        return SERIAL_READ_KILLED;
    case kyv::serial::ReadStatus::Failed:
        break;
    }
    return SERIAL_READ_FAILED;
}

int CSerialIO::ReadChar(char& out, int timeoutMs)
{
    const int status = ReadByte(out, timeoutMs);
    // Clears a parity or marker bit: 0xC1 becomes 0x41, "A". On other results the 0 set by
    // ReadByte stays.
    if (status == SERIAL_READ_OK)
        out = static_cast<char>(out & 0x7F);
    return status;
}

bool CSerialIO::WriteBlock(const void* data, int length)
{
    // Zero bytes count as written and a negative length as a failure; neither takes the lock or
    // touches the port.
    if (length <= 0)
        return length == 0;
    // Held for the whole block, so that blocks from two threads do not mix on the line.
    std::lock_guard lock(writeLock_);
    const auto outcome = port_.Write(
        {static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(length)}, kWriteLimit);
    if (outcome.timedOut)
    {
        kSerialLog.Entering("SerialIO::WriteBlock", "%s", "Timeout");
        return false;
    }
    // A partly written block is a failure too; the caller is not told how many bytes went out.
    return !outcome.failed && outcome.written == static_cast<std::size_t>(length);
}

bool CSerialIO::WriteString(const std::string& text)
{
    // WriteBlock takes an int, and a longer text would turn into a wrong length in the cast below.
    if (text.size() > static_cast<std::size_t>(INT32_MAX))
        return false;
    return WriteBlock(text.data(), static_cast<int>(text.size()));
}

bool CSerialIO::Purge(int which)
{
    return port_.Purge(which == 1 ? kyv::serial::PurgeSide::Transmit
                                  : kyv::serial::PurgeSide::Receive);
}

bool CSerialIO::ClearError()
{
    return port_.ClearError();
}

bool SerialWriteString(CSerialIO* port, const std::string& text)
{
    return port && port->WriteString(text);
}
