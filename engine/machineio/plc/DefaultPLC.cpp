/*
 * Sets the conveyor width over a serial line by request, confirmation and result, and reduces the
 * PLC's answer to one result code. SetConveyorWidth checks the range, writes the frame and takes
 * the answers from SleepGetPacket, which cuts frames out of the character stream; Failed logs why
 * a wait ended without one. Log and port may each be absent: without a log Info and Error do
 * nothing, and without a port a width in range ends in kUnexpected. InitialiseLogging has to come
 * before Initialise if the port settings are to be logged.
 */
#include "engine/machineio/plc/DefaultPLC.h"

#include "engine/frame/log/Log.h"
#include "engine/machineio/plc/PlcFrames.h"
#include "platform/kernel/NamedObjects.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int kPortQueueSize = 500;
constexpr std::uint64_t kLogLimit = 200000;
constexpr int kConfirmWaitMs = 3000;
// Applies to each wait after the confirmation, so a repeated confirmation starts a new 150 s.
constexpr int kResultWaitMs = 150000;
// In tenths of a millimetre: 600 to 4500 is 60 mm to 450 mm, both ends allowed.
constexpr int kMinTenths = 600;
constexpr int kMaxTenths = 4500;
constexpr std::size_t kMaxFrame = 100;
constexpr int kMaxReadFailures = 10;
constexpr const char* kConfirm = "@00WD00";

struct ResultCode
{
    int plcCode;
    int result;
    const char* text;
};
// Maps the PLC's codes to SetConveyorWidth's results. Code 105 gives 7, the same value as
// kOutOfBounds, so a caller cannot tell the PLC's refusal of a width from the local one.
constexpr ResultCode kResults[] = {
    {11, 0, "With Adjust Completed"},
    {100, 3, "Emergency Stop Active, Aborting"},
    {102, 4, "Conveyor Unavaliable, Aborting"},
    {103, 5, "Inspection System is in Use, Aborting"},
    {104, 6, "Board in Inspection System, Aborting"},
    {105, 7, "Requested Width is Out of Bounds, Aborting"},
    {106, 8, "Drive Fault, Aborting"},
};

// A text shorter than the prefix compares unequal, so a short frame is simply no match.
bool BeginsWith(const std::string& text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

CDefaultPLC::CDefaultPLC(const std::string& killEventName)
    : killEvent_(kyv::kernel::OpenEvent(killEventName))
{
}

CDefaultPLC::~CDefaultPLC()
{
    ReleaseLogging();
    if (port_)
        port_->Close();
}

bool CDefaultPLC::Initialise(int port, int baudRate, int parity, int byteSize, int stopBits,
                             const std::string& initString)
{
    constexpr const char* kTag = "CDefaultPLC::Initialise";
    LogMessage(kTag, "initial", LOG_LEVEL_INITIAL, LOG_ENTERING, nullptr);
    // The port shares the kill event, and SleepGetPacket passes a killed read on as kKilled.
    port_ = std::make_unique<CSerialIO>(port, killEvent_);
    if (log_)
    {
        // Escaping is off for this one message, whose line breaks are meant to reach the log as
        // such, and goes back on for the frames logged later, which end in a carriage return.
        log_->SetEscapeControls(false);
        Info("Initialising Serial Port - COM " + std::to_string(port) + "\r\nBaudRate : " +
             std::to_string(baudRate) + "\r\nParity : " + std::to_string(parity) +
             "\r\nByte Size : " + std::to_string(byteSize) + "\r\nStop Bits : " +
             std::to_string(stopBits) + "\r\nInitialisation String : " + initString);
        log_->SetEscapeControls(true);
    }
    if (!port_->Initialise(baudRate, parity, byteSize, stopBits, kPortQueueSize))
    {
        LogMessage(kTag, "initial", LOG_LEVEL_INITIAL, LOG_EXITING, "%s",
                   "m_pSerial->Initialise() failed");
        return false;
    }
    const std::string converted = plc::ConvertInitString(initString);
    Info("Sending Converted Init. String to PLC: " + converted);
    LogMessage(kTag, "initial", LOG_LEVEL_INITIAL, LOG_EXITING, nullptr);
    return port_->WriteString(converted);
}

bool CDefaultPLC::InitialiseLogging(const std::string& logFile)
{
    // A log already open is kept and the call fails; ReleaseLogging must come first to change
    // files.
    if (log_)
        return false;
    auto log = std::make_unique<CFileLog>();
    if (!log->Open(logFile, kLogLimit, false))
        return false;
    // Stored only once it is open, so a failed call leaves the object without a log.
    log_ = std::move(log);
    return true;
}

bool CDefaultPLC::ReleaseLogging()
{
    if (!log_)
        return false;
    log_->Close();
    log_.reset();
    return true;
}

// Sends one width and blocks until a result, a time-out, a kill request or a read failure. The
// result is 0 on success, a value from kResults, or one of the class's own codes.
int CDefaultPLC::SetConveyorWidth(int widthMicrons)
{
    Info("Request To adjust Conveyor Width to " + std::to_string(widthMicrons) + " Microns");
    // The division drops the remainder: 135070 microns becomes 1350 tenths, and 59999 becomes 599,
    // which is refused.
    const int tenths = widthMicrons / 100;
    const std::optional<std::string> frame =
        tenths >= kMinTenths && tenths <= kMaxTenths ? plc::WidthWrite(tenths) : std::nullopt;
    if (!frame)
    {
        Error("Requested Width Out of Bounds, Aborting");
        return kOutOfBounds;
    }
    Info("Sending Packet to PLC: " + *frame);
    if (!port_)
        return Failed(kUnexpected);
    // Purging comes before the write, so that leftovers of an earlier exchange are not taken for
    // this reply and the new reply is not thrown away.
    port_->Purge(0);
    port_->Purge(1);
    port_->WriteString(*frame);

    std::string reply;
    if (const int status = SleepGetPacket(reply, kConfirmWaitMs); status != kDone)
        return Failed(status);
    Info("Received Packet from PLC : " + reply);
    if (!BeginsWith(reply, kConfirm))
    {
        Error("Unexpected Packet, Aborting");
        return kUnexpected;
    }
    // Further confirmations are skipped; any other frame ends the call, either with its result or
    // as unexpected.
    for (;;)
    {
        if (const int status = SleepGetPacket(reply, kResultWaitMs); status != kDone)
            return Failed(status);
        Info("Received Packet from PLC : " + reply);
        if (BeginsWith(reply, kConfirm))
        {
            Info("Received another send confirm Packet");
            continue;
        }
        if (!BeginsWith(reply, plc::kInputHeader))
        {
            Error("Unexpected Packet, Aborting");
            return kUnexpected;
        }
        // The four digits follow the five-character header. "@00EX0103" gives "0103", read as
        // decimal 103, which the table turns into result 5.
        const std::string digits = reply.substr(5, 4);
        const int code = std::atoi(digits.c_str());
        for (const ResultCode& result : kResults)
            if (result.plcCode == code)
            {
                if (result.result == kDone)
                    Info(result.text);
                else
                    Error(result.text);
                return result.result;
            }
        // Reached when no row has the code. Digits that are not a number read as 0 and end here
        // too.
        char text[80];
        std::snprintf(text, sizeof text, "Invalid response Code Received from PLC: %04d, Aborting",
                      code);
        Error(text);
        return kUnexpected;
    }
}

// Logs the reason and hands the code back, so that a caller can report and return in one step.
int CDefaultPLC::Failed(int code)
{
    if (code == kTimedOut)
        Error("Timed out waiting for Packet, Aborting");
    else if (code == kKilled)
        Error("Kill Request Received, Aborting");
    else
        Error("Error while waiting for Packet, Aborting");
    return code;
}

int CDefaultPLC::SleepGetPacket(std::string& frame, int milliseconds)
{
    frame.clear();
    if (!port_)
        return kUnexpected;
    // One deadline covers the whole frame; characters that keep trickling in do not extend it.
    const auto deadline = kyv::timing::SteadyNow() + std::chrono::milliseconds(milliseconds);
    bool inFrame = false;
    int failures = 0;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - kyv::timing::SteadyNow());
        // The cast drops fractions of a millisecond, so less than 1 ms left already counts as
        // timed out.
        if (left.count() <= 0)
        {
            Info("SleepGetPacket() - Timeout Waiting for Complete Packet");
            return kTimedOut;
        }
        char c = 0;
        switch (port_->ReadChar(c, static_cast<int>(left.count())))
        {
        case SERIAL_READ_OK:
            // A complete frame counts even after a few failed reads.
            failures = 0;
            // Characters before the "@" are dropped. Once inside a frame, another "@" is kept as
            // an ordinary character and does not start a new one.
            if (!inFrame)
            {
                inFrame = c == '@';
                if (inFrame)
                    frame = "@";
                break;
            }
            frame += c;
            if (c == '\r')
                return kDone;
            // Tested after the carriage return, so a frame whose 100th character is the return
            // still counts. Otherwise the text is dropped and the search for "@" resumes under the
            // same deadline.
            if (frame.size() >= kMaxFrame)
            {
                Info("SleepGetPacket() - Max Packet Size Reached, Resetting");
                frame.clear();
                inFrame = false;
            }
            break;
        case SERIAL_READ_TIMEOUT:
            // No result yet: the deadline test at the top of the loop decides whether to give up.
            break;
        case SERIAL_READ_KILLED:
            return kKilled;
        default:
            Error("SleepGetPacket() - Serial Read Error");
            // Only failures without a good character between them add up; a read time-out leaves
            // the count as it is.
            if (++failures >= kMaxReadFailures)
            {
                Error("SleepGetPacket() - Max Serial Read Errors Reached");
                return kUnexpected;
            }
            break;
        }
    }
}

void CDefaultPLC::Info(const std::string& text)
{
    if (log_)
        log_->Write(text, false);
}

void CDefaultPLC::Error(const std::string& text)
{
    if (log_)
        log_->Write(text, true);
}
