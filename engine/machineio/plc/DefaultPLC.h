#pragma once
// CDefaultPLC: the conveyor-width PLC on a serial line of its own. It sends
// one width at a time ("@00WD0135" + tenths of a millimetre) and waits for
// the PLC's confirmation and then its result frame ("@00EX" + code).
// Called from one thread at a time.

#include "engine/frame/log/FileLog.h"
#include "engine/frame/serial/SerialIO.h"
#include "engine/machineio/devices/BasePLC.h"
#include "platform/kernel/Event.h"

#include <memory>
#include <string>

class CDefaultPLC final : public CBasePLC
{
public:
    // Results of SleepGetPacket and SetConveyorWidth.
    static constexpr int kDone = 0;
    static constexpr int kTimedOut = 2;
    static constexpr int kOutOfBounds = 7;
    static constexpr int kUnexpected = 9;
    static constexpr int kKilled = 10;

    // Opens the kill event by name.
    explicit CDefaultPLC(const std::string& killEventName);
    ~CDefaultPLC() override;
    CDefaultPLC(const CDefaultPLC&) = delete;
    CDefaultPLC& operator=(const CDefaultPLC&) = delete;

    bool Initialise(int port, int baudRate, int parity, int byteSize, int stopBits,
                    const std::string& initString) override;
    bool InitialiseLogging(const std::string& logFile) override;
    bool ReleaseLogging() override;
    int SetConveyorWidth(int widthMicrons) override;

    // One frame, from "@" through the carriage return, within `milliseconds`:
    // 0 received, 2 time-out, 9 ten read failures in a row, 10 kill request.
    int SleepGetPacket(std::string& frame, int milliseconds);

private:
    int Failed(int code);
    void Info(const std::string& text);
    void Error(const std::string& text);

    std::shared_ptr<kyv::kernel::Event> killEvent_;
    std::unique_ptr<CSerialIO> port_;
    std::unique_ptr<CFileLog> log_;
};
