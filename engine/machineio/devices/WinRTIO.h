#pragma once
// The OPTO22 lines through the kernel port I/O driver "\\.\WRTdev0": each
// byte goes as a 12-byte command block (write 4 or read 1, port offset,
// value) with the driver's one control code.

#include "engine/machineio/devices/BaseDigitalIO.h"
#include "platform/vendor/portio/PortIoDriverCalls.h"

#include <mutex>

class CWinRTIO final : public CBaseDigitalIO
{
public:
    CWinRTIO();
    ~CWinRTIO() override;
    CWinRTIO(const CWinRTIO&) = delete;
    CWinRTIO& operator=(const CWinRTIO&) = delete;

    bool Initialise(std::string& text) override;
    bool Close() override;
    bool Write(int portOffset, int value) override;
    // 255 when not open, and when the driver refuses the read (logged).
    int Read(int portOffset) override;

private:
    bool Send(PortIoBlock& block);

    std::mutex mutex_; // one transfer at a time
    PortIoHandle handle_;
    bool open_ = false;
    PortIoBlock writeBlock_;
    PortIoBlock readBlock_;
    std::uint32_t returnedBytes_ = 0;
};
