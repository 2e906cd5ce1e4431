// CPLCMachineIO's monitor thread: the only reader of the PLC link. It sorts
// every frame: write replies are logged, query replies answer the waiting
// query, input packets go to the status thread's mailbox, bad frames are
// counted. A second without a character bounces the port.

#include "engine/machineio/plc/PLCMachineIO.h"

#include "engine/machineio/plc/PlcFrames.h"
#include "platform/time/Clock.h"

#include <cerrno>
#include <chrono>

namespace
{

constexpr int kInputDataLength = 16;
constexpr int kWriteReplyDataLength = 2;
constexpr int kEndCodeLength = 2;
constexpr int kCheckLength = 2;
// A frame ends at its carriage return; the PLC's trailer is "*" and CR, or
// a few characters more.
constexpr int kMaxTrailer = 4;
// The character time-out is read in slices so that Release stops the
// monitor within one slice.
constexpr int kSliceMs = 100;
constexpr int kSlicesPerTimeout = 10;
constexpr std::chrono::milliseconds kBounceDelay{100};
constexpr std::chrono::milliseconds kReadFailurePause{200};

} // namespace

void CPLCMachineIO::MonitorLoop(kyv::kernel::ThreadControl& control)
{
    std::string data;
    for (;;)
    {
        switch (ReadPacket(data, control))
        {
        case kWriteReply:
            PacketInfo("Received Write Response");
            break;
        case kInputPacket:
            if (awaitingFirstInput_.exchange(false))
            {
                linkUp_ = true;
                responseEvent_.Set();
            }
            consecutivePacketErrors_ = 0;
            PacketInfo("<-----Input Packet - " + data);
            QueueInputPacket(data);
            break;
        case kQueryReply:
        {
            PacketInfo("Received PLC Query Response");
            consecutivePacketErrors_ = 0;
            PacketInfo("<-----PLC Query Response Packet - " + data);
            std::lock_guard lock(answerMutex_);
            if (queryPending_)
            {
                queryAnswer_ = data;
                queryPending_ = false;
                responseEvent_.Set();
            }
            break;
        }
        case kBadFrame:
            Error("Received Bad Input Packet - " + data);
            ++consecutivePacketErrors_;
            ++totalPacketErrors_;
            LogErrorCounts();
            break;
        default:
            Info("Kill Request Received, Exiting");
            LogErrorCounts();
            if (status_)
                status_->RequestStop();
            return;
        }
    }
}

int CPLCMachineIO::ReadPacket(std::string& data, kyv::kernel::ThreadControl& control)
{
    data.clear();
    char c = 0;
    do
    {
        if (ReadFrameChar(c, control) != CharRead::Ok)
            return kLinkEnded;
    } while (c != '@');

    // Collects `count` characters into `into`. An "@" inside a frame starts
    // the next one: it is kept for the next read and this frame is bad.
    bool resynchronised = false;
    auto collect = [&](std::string& into, int count) -> bool
    {
        for (int i = 0; i < count; ++i)
        {
            if (ReadFrameChar(c, control) != CharRead::Ok)
                return false;
            if (c == '@')
            {
                pendingChar_ = c;
                resynchronised = true;
                return true;
            }
            into += c;
        }
        return true;
    };

    std::string header = "@";
    if (!collect(header, plc::kHeaderLength - 1))
        return kLinkEnded;
    if (resynchronised)
    {
        data = header;
        return kBadFrame;
    }
    FrameKind kind = kBadFrame;
    int dataLength = 0;
    if (header == plc::kInputHeader)
    {
        kind = kInputPacket;
        dataLength = kInputDataLength;
    }
    else if (header == plc::kWriteHeader)
    {
        kind = kWriteReply;
        dataLength = kWriteReplyDataLength;
    }
    else if (header == plc::kQueryHeader)
    {
        Info("Have RD Header");
        kind = kQueryReply;
        std::string endCode;
        if (!collect(endCode, kEndCodeLength))
            return kLinkEnded;
        dataLength = expectedQueryLength_.load();
    }
    else
    {
        Error("Packet error while Reading Header - " + header);
        data = header;
        return kBadFrame;
    }

    std::string check;
    if (!collect(data, dataLength) || (!resynchronised && !collect(check, kCheckLength)))
        return kLinkEnded;
    if (resynchronised)
        return kBadFrame;
    // The trailer ends at the carriage return; an "@" in its place is the
    // next frame's start, kept for the next read.
    for (int i = 0; i < kMaxTrailer && !resynchronised && c != '\r'; ++i)
    {
        std::string trailer;
        if (!collect(trailer, 1))
            return kLinkEnded;
    }
    Info("<-------Input Packet " + header + data);
    if (kind == kInputPacket && plc::FrameCheck(header + data) != check)
    {
        Error("Input Packet has an Incorrect FCS - " + header + data);
        return kBadFrame;
    }
    return kind;
}

CPLCMachineIO::CharRead CPLCMachineIO::ReadFrameChar(char& c, kyv::kernel::ThreadControl& control)
{
    if (pendingChar_)
    {
        c = *pendingChar_;
        pendingChar_.reset();
        return CharRead::Ok;
    }
    for (;;)
    {
        for (int slice = 0; slice < kSlicesPerTimeout; ++slice)
        {
            // Only this thread replaces the port (the bounce below).
            CSerialIO* port = port_.get();
            if (control.StopRequested() || !port)
                return CharRead::LinkEnded;
            switch (port->ReadChar(c, kSliceMs))
            {
            case SERIAL_READ_OK:
                return CharRead::Ok;
            case SERIAL_READ_TIMEOUT:
                break;
            case SERIAL_READ_KILLED:
                return CharRead::LinkEnded;
            default:
                ++serialReadErrors_;
                Error("Error while reading a character from the Serial Port, Error - " +
                      std::to_string(errno));
                LogErrorCounts();
                port->ClearError();
                port->Purge(0);
                if (!control.SleepFor(kReadFailurePause))
                    return CharRead::LinkEnded;
                slice = -1;
                break;
            }
        }
        Error("Receive Timeout, Bouncing Port");
        if (!BouncePort())
            return CharRead::LinkEnded;
    }
}

bool CPLCMachineIO::BouncePort()
{
    std::lock_guard lock(outputLock_);
    if (port_)
    {
        port_->Close();
        port_.reset();
    }
    kyv::timing::SleepFor(kBounceDelay);
    std::string ignored;
    if (!OpenSerialPort(ignored))
    {
        Error("Could NOT Open Serial Port");
        return false;
    }
    Error("Sending Output Packet after Bounce");
    SendOutputPacket();
    return true;
}

void CPLCMachineIO::LogErrorCounts()
{
    Info("Total Input Packet Error Count is " + std::to_string(totalPacketErrors_.load()));
    Info("Consecutive Input Packet Error Count is " + std::to_string(consecutivePacketErrors_));
    Info("Serial Read Error Count is " + std::to_string(serialReadErrors_));
}
