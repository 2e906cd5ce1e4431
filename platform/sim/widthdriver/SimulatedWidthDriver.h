#pragma once
// The conveyor-width driver on the far end of a serial line: it answers
// "HELLO" with "READY", homes on "HOME ..." and answers "RESULT <code>"
// after the scripted delay, and closes on "RELEASE". A test scripts the
// result code, the delay, a silent driver and a raw reply in place of the
// result; every line received is kept.

#include "platform/sim/serial/SerialPeer.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kyv::sim
{

class SimulatedWidthDriver final : public SerialPeer
{
public:
    SimulatedWidthDriver();
    ~SimulatedWidthDriver() override;

    void SetResult(int code);
    void SetDelay(std::chrono::milliseconds delay);
    // Answers nothing at all.
    void SetSilent(bool silent);
    // Sent in place of "RESULT <code>" (garbage, overlong lines).
    void SetRawReply(std::optional<std::string> reply);

    // Every line received, without its end.
    std::vector<std::string> Lines() const;
    // The numbers of the last "HOME" line; empty before any.
    std::vector<long> LastHome() const;

protected:
    void OnBytes(std::string_view bytes) override;

private:
    void OnLine(const std::string& line);

    mutable std::mutex mutex_;
    std::string partial_;
    std::vector<std::string> lines_;
    std::vector<long> lastHome_;
    int result_ = 0;
    std::chrono::milliseconds delay_{0};
    bool silent_ = false;
    std::optional<std::string> rawReply_;
};

} // namespace kyv::sim
