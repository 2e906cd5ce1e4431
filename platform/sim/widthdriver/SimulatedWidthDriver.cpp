/*
 * Plays the driver's end of the serial line: OnBytes gathers characters into lines, and OnLine
 * records each line, picks the answer and sends it. The scripted settings and the records are
 * shared with the test under mutex_, while partial_ is used by OnBytes alone, without the lock.
 */
#include "platform/sim/widthdriver/SimulatedWidthDriver.h"

#include <sstream>
#include <thread>

namespace kyv::sim
{

namespace
{

// A line longer than this is dropped: the driver's own bound.
constexpr std::size_t kMaxLine = 256;

} // namespace

SimulatedWidthDriver::SimulatedWidthDriver()
{
    Start();
}

SimulatedWidthDriver::~SimulatedWidthDriver()
{
    // Stopped here because the members and the OnBytes override are gone by the time the base
    // destructor runs.
    Stop();
}

void SimulatedWidthDriver::SetResult(int code)
{
    std::lock_guard lock(mutex_);
    result_ = code;
}

void SimulatedWidthDriver::SetDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

void SimulatedWidthDriver::SetSilent(bool silent)
{
    std::lock_guard lock(mutex_);
    silent_ = silent;
}

void SimulatedWidthDriver::SetRawReply(std::optional<std::string> reply)
{
    std::lock_guard lock(mutex_);
    rawReply_ = std::move(reply);
}

std::vector<std::string> SimulatedWidthDriver::Lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<long> SimulatedWidthDriver::LastHome() const
{
    std::lock_guard lock(mutex_);
    return lastHome_;
}

void SimulatedWidthDriver::OnBytes(std::string_view bytes)
{
    for (char byte : bytes)
    {
        // Bytes may come in any pieces; partial_ carries an unfinished line over to the next call.
        if (byte == '\n')
        {
            OnLine(partial_);
            partial_.clear();
        }
        else if (byte != '\r' && partial_.size() < kMaxLine)
            partial_ += byte;
    }
}

void SimulatedWidthDriver::OnLine(const std::string& line)
{
    std::string reply;
    std::chrono::milliseconds delay{0};
    {
        std::lock_guard lock(mutex_);
        // Recorded before the silent check, so Lines also shows what a silent driver received.
        lines_.push_back(line);
        if (silent_)
            return;
        if (line == "HELLO")
            reply = "READY\r\n";
        else if (line.rfind("HOME", 0) == 0)
        {
            std::istringstream numbers(line.substr(4));
            lastHome_.clear();
            // Reading ends at the first text that is not a number: "HOME 100 -5 x" leaves 100 and
            // -5.
            for (long value = 0; numbers >> value;)
                lastHome_.push_back(value);
            // A raw reply goes out exactly as given, with no line end added. Reply and delay are
            // copied so that the mutex is free during the sleep.
            reply = rawReply_ ? *rawReply_ : "RESULT " + std::to_string(result_) + "\r\n";
            delay = delay_;
        }
    }
    // The homing takes its time; the line reader waits with it.
    if (delay.count() > 0)
        std::this_thread::sleep_for(delay);
    if (!reply.empty())
        Send(reply);
}

} // namespace kyv::sim
