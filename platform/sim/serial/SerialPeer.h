#pragma once
// The far end of a serial line for a simulated device: a pseudo-terminal
// whose slave side the driver opens as its port, and a reader thread that
// hands what the driver writes to the device (OnBytes), in order.
//
// Sync() lets a test know that the device has seen everything the driver
// wrote so far: it puts a mark byte (0, which the devices' text protocols
// never carry) into the driver's stream and waits until the reader has
// passed it. A test clock that syncs before it moves on makes the time
// stamps a device gives its frames exact.

#include "platform/kernel/Event.h"
#include "platform/sim/serial/PseudoTerminal.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace kyv::sim
{

class SerialPeer
{
public:
    static constexpr char kMark = '\0';

    SerialPeer();
    virtual ~SerialPeer();
    SerialPeer(const SerialPeer&) = delete;
    SerialPeer& operator=(const SerialPeer&) = delete;

    // The device path the driver opens; empty when no line could be made.
    const std::string& DevicePath() const { return line_.SlavePath(); }
    bool IsOpen() const { return line_.IsOpen(); }
    const std::string& Error() const { return line_.Error(); }

    // Starts and stops the reader thread. A derived class calls Stop() in
    // its destructor, before its own members go.
    void Start();
    void Stop();

    // Called on the reader thread after each handful of bytes the device has
    // taken (a program logs the frames it now holds).
    void SetReceivedHook(std::function<void()> hook);

    // Waits (real time, at most `limit`) until the reader has handed on every
    // byte the driver wrote before the call; false when it did not in time.
    bool Sync(std::chrono::milliseconds limit = std::chrono::seconds(5));

protected:
    // Called on the reader thread with the bytes the driver wrote, marks
    // taken out.
    virtual void OnBytes(std::string_view bytes) = 0;
    // Sends bytes to the driver (from any thread).
    bool Send(std::string_view bytes);

private:
    void Run();
    void Deliver(std::string_view bytes);

    PseudoTerminal line_;
    kernel::Event stop_{kernel::EventReset::Manual};
    std::thread reader_;
    std::mutex marksMutex_;
    std::condition_variable marksSeen_;
    std::uint64_t marksSent_ = 0;
    std::uint64_t marksPassed_ = 0;
    std::function<void()> receivedHook_;
};

} // namespace kyv::sim
