/*
 * Exchanges port bytes with the kernel driver through command blocks. The constructor sets the
 * command codes in two reusable blocks, Initialise opens the handle, and Write and Read fill in
 * the other words before passing their block to Send. The mutex guards the handle, the open flag
 * and both blocks, so Send must be called with it held.
 */
#include "engine/machineio/devices/WinRTIO.h"

#include "engine/frame/log/Log.h"

namespace
{

constexpr int kNotRead = 255;

void Trace(int direction, const char* text)
{
    LogMessage("CWinRTIO::Initialise", "initial", LOG_LEVEL_INITIAL, direction, "%s",
               text != nullptr ? text : "");
}

} // namespace

CWinRTIO::CWinRTIO()
{
    writeBlock_.word[0] = kPortIoWriteByte;
    readBlock_.word[0] = kPortIoReadByte;
}

CWinRTIO::~CWinRTIO()
{
    // The mutex is not taken here, so no other thread may still be using the object.
    if (open_)
        port_io_close(handle_);
}

bool CWinRTIO::Initialise(std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Trace(LOG_ENTERING, nullptr);
    if (open_)
    {
        text = "Device Already Open";
        Trace(LOG_EXITING, "Device already open");
        return false;
    }
    handle_ = port_io_open(kPortIoDeviceName);
    if (handle_.id == 0)
    {
        text = std::string("Could Not Open Device\t- ") + kPortIoDeviceName;
        Trace(LOG_EXITING, "Couldn't create WRTdev0");
        return false;
    }
    open_ = true;
    Trace(LOG_EXITING, nullptr);
    return true;
}

// Closing a device that is not open succeeds. When the driver call fails, the handle and the open
// flag stay as they were, so Close can be tried again.
bool CWinRTIO::Close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_)
        return true;
    if (!port_io_close(handle_))
        return false;
    open_ = false;
    handle_ = PortIoHandle{};
    return true;
}

// One block serves as input and output, so a read's answer arrives in the block that carried the
// command.
bool CWinRTIO::Send(PortIoBlock& block)
{
    return port_io_control(handle_, kPortIoControlCode, &block, kPortIoBlockBytes, &block,
                           kPortIoBlockBytes, &returnedBytes_);
}

bool CWinRTIO::Write(int portOffset, int value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_)
        return false;
    writeBlock_.word[1] = static_cast<std::uint32_t>(portOffset);
    writeBlock_.word[2] = static_cast<std::uint32_t>(value);
    return Send(writeBlock_);
}

// A refused read gives 255 (nothing active), never the block's stale value.
int CWinRTIO::Read(int portOffset)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_)
            return kNotRead;
    }
    CheckKillRequest();
    std::lock_guard<std::mutex> lock(mutex_);
    readBlock_.word[1] = static_cast<std::uint32_t>(portOffset);
    if (!Send(readBlock_))
    {
        LogMessage("CWinRTIO::Read", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "the port driver refused the read of offset %d", portOffset);
        return kNotRead;
    }
    // Only the low byte counts: a word of 0x1FE gives 0xFE, which is 254.
    return static_cast<int>(readBlock_.word[2] & 0xff);
}
