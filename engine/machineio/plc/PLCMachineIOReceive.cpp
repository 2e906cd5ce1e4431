// CPLCMachineIO's monitor thread: the only reader of the PLC link. It sorts
// every frame: write replies are logged, query replies answer the waiting
// query, input packets go to the status thread's mailbox, bad frames are
// counted. A second without a character bounces the port.

#include "engine/machineio/plc/PLCMachineIO.h"

#include "platform/time/Clock.h"

#include <cerrno>
#include <chrono>

namespace
{

// The character time-out is read in slices so that Release stops the
// monitor within one slice.
constexpr int kSliceMs = 100;
// 10 slices of 100 ms make the one second of silence after which the port is bounced.
constexpr int kSlicesPerTimeout = 10;
constexpr std::chrono::milliseconds kBounceDelay{100};
constexpr std::chrono::milliseconds kReadFailurePause{200};

} // namespace

// Runs until ReadPacket answers kLinkEnded, which falls to the default case. It shares results
// with other threads through the mailbox, the query answer and responseEvent_.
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
            // Only the first input packet after Initialise ends the handshake; exchange clears the
            // flag in the same step. linkUp_ is set before the event because Initialise checks
            // both when it wakes.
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
            // A reply with no query waiting is ignored, such as the second answer to a repeated
            // query. The text is stored before the event is set, so the woken caller finds it.
            if (queryPending_)
            {
                queryAnswer_ = data;
                queryPending_ = false;
                responseEvent_.Set();
            }
            break;
        }
        case kDropped:
            break;
        case kBadFrame:
            Error("Received Bad Input Packet - " + data);
            // Good input packets and query replies reset the consecutive count; the total runs on
            // until the next Initialise.
            ++consecutivePacketErrors_;
            ++totalPacketErrors_;
            LogErrorCounts();
            break;
        default:
            Info("Kill Request Received, Exiting");
            LogErrorCounts();
            // No more packets will come, so the status thread is asked to end too. It is only
            // asked here; Release joins it.
            if (status_)
                status_->RequestStop();
            return;
        }
    }
}

// Lets the receiver pull characters through ReadFrameChar and turns its result into a FrameKind
// for MonitorLoop. The expected query length lets it tell a reply to the current query from one of
// another length.
int CPLCMachineIO::ReadPacket(std::string& data, kyv::kernel::ThreadControl& control)
{
    const plc::ReceivedFrame frame =
        receiver_.Receive([&](char& c) { return ReadFrameChar(c, control) == CharRead::Ok; },
                          expectedQueryLength_.load());
    data = frame.data;
    if (frame.kind == plc::FrameKind::LinkEnded)
        return kLinkEnded;
    if (frame.unknownHeader)
    {
        Error("Packet error while Reading Header - " + frame.header);
        return kBadFrame;
    }
    if (frame.kind == plc::FrameKind::QueryReply)
        Info("Have RD Header");
    if (frame.otherLength)
    {
        // A late reply to an earlier query must not answer this one.
        Error("Query Response of another length dropped - " + frame.data);
        return kDropped;
    }
    if (frame.kind != plc::FrameKind::BadFrame || frame.badCheck)
        Info("<-------Input Packet " + frame.header + frame.data);
    if (frame.badCheck)
    {
        Error("Input Packet has an Incorrect FCS - " + frame.header + frame.data);
        return kBadFrame;
    }
    // The number is passed on unchanged, so plc::FrameKind and this class's FrameKind must keep
    // the same values.
    return static_cast<int>(frame.kind);
}

// Blocks until a character arrives, bouncing the port after each silent second. It gives up only
// on a stop request, the kill event or a port that is missing or cannot be reopened.
CPLCMachineIO::CharRead CPLCMachineIO::ReadFrameChar(char& c, kyv::kernel::ThreadControl& control)
{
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
                // After a read error the port is cleared and purged, and a pause keeps a lasting
                // error from filling the log.
                port->ClearError();
                port->Purge(0);
                if (!control.SleepFor(kReadFailurePause))
                    return CharRead::LinkEnded;
                // The loop's increment makes this 0, so the full second of waiting starts anew
                // after an error.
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
    // Held from closing to the repeated write, so other threads' writes wait at least 100 ms and
    // do not meet a missing port. OpenSerialPort and SendOutputPacket take the same lock again.
    std::lock_guard lock(outputLock_);
    if (port_)
    {
        port_->Close();
        port_.reset();
    }
    kyv::timing::SleepFor(kBounceDelay);
    std::string ignored;
    // On failure port_ stays empty, ReadFrameChar answers LinkEnded and the monitor ends.
    if (!OpenSerialPort(ignored))
    {
        Error("Could NOT Open Serial Port");
        return false;
    }
    Error("Sending Output Packet after Bounce");
    // Gives the PLC the whole output state again, with changes made while the link was silent.
    SendOutputPacket();
    return true;
}

void CPLCMachineIO::LogErrorCounts()
{
    Info("Total Input Packet Error Count is " + std::to_string(totalPacketErrors_.load()));
    Info("Consecutive Input Packet Error Count is " + std::to_string(consecutivePacketErrors_));
    Info("Serial Read Error Count is " + std::to_string(serialReadErrors_));
}
