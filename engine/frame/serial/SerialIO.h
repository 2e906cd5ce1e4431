#pragma once
// CSerialIO: the engine's one serial-port class, on which the lighting
// controller, the PLCs and the barcode readers talk. It opens a numbered
// port (COM<n>, mapped to a device by platform/serial), reads one byte at a
// time with a time-out that the engine's kill event ends at once, and writes
// whole blocks under a lock, each within 1000 ms. It knows nothing of
// frames: framing, checks and retries belong to its users.
//
// Parity and stop bits are the registry's codes (parity 0 none, 1 odd,
// 2 even, 3 mark, 4 space; stop bits 0 one, 1 one and a half, 2 two).
//
// One thread reads; any number of threads write. Initialise and Close must
// not run while another thread reads or writes.

#include "platform/kernel/Event.h"
#include "platform/serial/SerialPort.h"

#include <memory>
#include <mutex>
#include <string>

// ReadByte and ReadChar results.
enum SerialReadStatus : int
{
    SERIAL_READ_OK = 0,
    SERIAL_READ_TIMEOUT = 1,
    SERIAL_READ_FAILED = 2,
    SERIAL_READ_KILLED = 3,
};

class CSerialIO
{
public:
    // The kill event is the engine's kill request (shared, not owned; may be
    // null, and Initialise then refuses to open the port).
    CSerialIO(int portNumber, std::shared_ptr<kyv::kernel::Event> killEvent);
    ~CSerialIO();
    CSerialIO(const CSerialIO&) = delete;
    CSerialIO& operator=(const CSerialIO&) = delete;

    // Opens and sets up the port; false (logged as the exit line's text)
    // when already initialised ("Already initialised"), without a kill event
    // ("Received the Kill request"), when the port cannot be opened
    // ("m_hComPort == INVALID_HANDLE_VALUE": missing, or held by another
    // opener) or a setting is refused. The queue size has no counterpart on
    // this system's ports (their kernel buffers are fixed) and is not used.
    bool Initialise(int baudRate, int parity, int byteSize, int stopBits, int queueSize);
    // Closes the port; false when it was not open.
    bool Close();

    // One byte within `timeoutMs` (negative: no limit): SERIAL_READ_OK with
    // the byte, else 0 and SERIAL_READ_TIMEOUT, _FAILED or _KILLED.
    int ReadByte(char& out, int timeoutMs);
    // ReadByte with the top bit of the byte cleared (7-bit text).
    int ReadChar(char& out, int timeoutMs);

    // True only when every byte went out within 1000 ms ("Timeout" logged
    // when the time ran out).
    bool WriteBlock(const void* data, int length);
    // WriteBlock of the text's characters; an empty text writes nothing and
    // is true.
    bool WriteString(const std::string& text);

    // 1 discards the bytes written and not yet sent; any other value the
    // bytes received and not yet read.
    bool Purge(int which);
    bool ClearError();

    bool IsInitialised() const { return initialised_; }
    int PortNumber() const { return portNumber_; }
    // 3 once a kill request ended a read, else 0.
    int LastStatus() const { return lastStatus_; }
    // The Windows error number of the last failure to open or set up.
    int LastError() const { return port_.ErrorCode(); }

private:
    const int portNumber_;
    const std::shared_ptr<kyv::kernel::Event> killEvent_;
    kyv::serial::SerialPort port_;
    bool initialised_ = false;
    int lastStatus_ = 0;
    std::mutex writeLock_;
};

// Writes a text to a serial port object; false without one.
bool SerialWriteString(CSerialIO* port, const std::string& text);
