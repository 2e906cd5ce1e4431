/*
 * Runs the exchange with the width driver over one serial port. A successful initialise leaves the
 * port open for home, and release or the destructor ends the session. WriteLine and ReadLine carry
 * every message and leave the reason for a failure in error_, which initialise and home clear when
 * they start.
 */
#include "gui/setup/widthdriver/WidthDriver.h"

#include "platform/serial/PortNames.h"
#include "platform/serial/SerialPort.h"
#include "platform/time/Clock.h"

namespace gui
{

WidthDriver::WidthDriver() : port_(std::make_unique<kyv::serial::SerialPort>()) {}

// Defined here because the header only declares SerialPort, and the unique_ptr needs the complete
// type to destroy it.
WidthDriver::~WidthDriver()
{
    release();
}

// Returns 1 only after the driver has answered READY. Failures after the port has opened close it
// again, so a later home stops at its IsOpen test.
long WidthDriver::initialise(long port, long baudRate, long parity, long dataBits, long stopBits,
                             long)
{
    error_.clear();
    // Closing first allows a second initialise, perhaps on another port; the earlier session gets
    // no RELEASE line this way.
    port_->Close();
    const std::string path = kyv::serial::DevicePathForPort(static_cast<int>(port));
    if (path.empty())
    {
        error_ = "no serial port COM" + std::to_string(port);
        return 0;
    }
    kyv::Error error;
    if (!port_->Open(path, error))
    {
        error_ = error.Text();
        return 0;
    }
    const kyv::serial::PortSettings settings{static_cast<int>(baudRate), static_cast<int>(parity),
                                             static_cast<int>(dataBits),
                                             static_cast<int>(stopBits)};
    std::string note;
    if (!port_->Configure(settings, error, note))
    {
        error_ = error.Text();
        port_->Close();
        return 0;
    }
    std::string reply;
    // Bytes that arrived before the greeting would otherwise be read as the beginning of its
    // answer.
    port_->Purge(kyv::serial::PurgeSide::Receive);
    if (!WriteLine(widthdriver::HelloLine()) || !ReadLine(kReplyTimeout, reply) ||
        !widthdriver::IsReady(reply))
    {
        // A failed write or read has already set its own reason; error_ is still empty only when a
        // whole line came that was not READY.
        if (error_.empty())
            error_ = "the driver did not answer READY";
        port_->Close();
        return 0;
    }
    return 1;
}

int WidthDriver::home(const widthdriver::HomeRequest& request)
{
    error_.clear();
    if (!port_->IsOpen())
    {
        error_ = "the port is not open";
        return kNoResult;
    }
    std::string reply;
    // The driver gets its full homing time plus the margin to report: 45 s waits up to 50 s. A
    // negative timeout counts as 0 here, leaving the margin alone.
    const auto limit = std::chrono::seconds(std::max(request.timeoutSeconds, 0)) + kHomeMargin;
    if (!WriteLine(widthdriver::HomeLine(request)) || !ReadLine(limit, reply))
        return kNoResult;
    // Codes 1 to 5 also return here with LastError() empty: the exchange worked, and the code
    // itself tells the failure.
    if (const std::optional<int> code = widthdriver::ResultCode(reply))
        return *code;
    error_ = "unexpected reply: " + reply;
    return kNoResult;
}

// Does nothing on a closed port, so the destructor sends no second RELEASE after an explicit call.
// The write's result is ignored because the port is closed either way.
void WidthDriver::release()
{
    if (!port_->IsOpen())
        return;
    WriteLine(widthdriver::ReleaseLine());
    port_->Close();
}

bool WidthDriver::WriteLine(const std::string& line)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
    const kyv::serial::WriteOutcome outcome = port_->Write({bytes, line.size()}, kReplyTimeout);
    if (outcome.failed || outcome.timedOut || outcome.written != line.size())
    {
        error_ = "the driver's port took no data";
        return false;
    }
    return true;
}

bool WidthDriver::ReadLine(std::chrono::milliseconds timeout, std::string& line)
{
    widthdriver::LineReader reader;
    // One deadline covers the whole line, and each byte gets only the time left. A device that
    // sends a byte now and then cannot extend the wait.
    const auto deadline = kyv::timing::SteadyNow() + timeout;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - kyv::timing::SteadyNow());
        if (left.count() <= 0)
        {
            error_ = "no reply within " + std::to_string(timeout.count()) + " ms";
            return false;
        }
        std::uint8_t byte = 0;
        switch (port_->ReadByte(byte, nullptr, left))
        {
        case kyv::serial::ReadStatus::Byte:
            break;
        case kyv::serial::ReadStatus::TimedOut:
            error_ = "no reply within " + std::to_string(timeout.count()) + " ms";
            return false;
        default:
            error_ = "the line to the driver has gone";
            return false;
        }
        switch (reader.Add(static_cast<char>(byte)))
        {
        case widthdriver::LineReader::State::Complete:
            // The caller's line is assigned only on success; on a failure it keeps its former
            // content.
            line = reader.Line();
            return true;
        case widthdriver::LineReader::State::Spoiled:
            error_ = "a garbled or overlong reply";
            return false;
        case widthdriver::LineReader::State::Reading:
            break;
        }
    }
}

} // namespace gui
