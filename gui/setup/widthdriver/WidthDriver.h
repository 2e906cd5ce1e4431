#pragma once
// The serial conveyor-width driver: opens the numbered serial port, homes
// the conveyor-width axis and releases the port, speaking the line protocol
// of WidthDriverProtocol.h. Every read waits at most the driver's time-out,
// so a silent or babbling device ends the call with a failure and a reason.
// A call blocks: the window runs it off its UI thread.

#include "gui/setup/widthdriver/WidthDriverProtocol.h"

#include <chrono>
#include <memory>
#include <string>

namespace kyv::serial
{
class SerialPort;
}

namespace gui
{

class WidthDriver
{
public:
    // A home that got no valid result.
    static constexpr int kNoResult = -1;
    // Time for the greeting's answer.
    static constexpr std::chrono::milliseconds kReplyTimeout{2000};
    // Added to the home's own time-out for the driver's answer.
    static constexpr std::chrono::milliseconds kHomeMargin{5000};

    WidthDriver();
    ~WidthDriver();
    WidthDriver(const WidthDriver&) = delete;
    WidthDriver& operator=(const WidthDriver&) = delete;

    // Opens COM<port> and greets the driver: non-zero when it is ready.
    long initialise(long port, long baudRate, long parity, long dataBits, long stopBits, long flag);
    // Homes the axis; the result code 0-5, or kNoResult with the reason in
    // LastError().
    int home(const widthdriver::HomeRequest& request);
    // Closes the port (telling the driver first).
    void release();

    const std::string& LastError() const { return error_; }

private:
    bool ReadLine(std::chrono::milliseconds timeout, std::string& line);
    bool WriteLine(const std::string& line);

    std::unique_ptr<kyv::serial::SerialPort> port_;
    std::string error_;
};

} // namespace gui
