/*
 * Runs the reader thread that carries the driver's bytes from the pseudo-terminal to OnBytes, and
 * lets a caller wait until that stream has been taken. Sync puts a numbered mark into the stream,
 * and Deliver counts marks as it passes them. marksMutex_ guards both counts and the hook.
 */
#include "platform/sim/serial/SerialPeer.h"

#include <poll.h>

namespace kyv::sim
{

SerialPeer::SerialPeer() = default;

SerialPeer::~SerialPeer()
{
    Stop();
}

void SerialPeer::Start()
{
    if (reader_.joinable() || !line_.IsOpen())
        return;
    // The event is manual and stays set after Stop, so a restarted reader would return at once
    // without this.
    stop_.Reset();
    reader_ = std::thread([this] { Run(); });
}

void SerialPeer::Stop()
{
    if (!reader_.joinable())
        return;
    stop_.Set();
    reader_.join();
}

bool SerialPeer::Send(std::string_view bytes)
{
    return line_.SendToDriver(bytes);
}

bool SerialPeer::Sync(std::chrono::milliseconds limit)
{
    // Held across numbering and injection, so concurrent calls put their marks into the stream in
    // number order.
    std::unique_lock lock(marksMutex_);
    if (!reader_.joinable())
        return false;
    const std::uint64_t mark = ++marksSent_;
    if (!line_.InjectFromDriverSide(std::string_view(&kMark, 1)))
    {
        // A mark that never entered the stream must not keep its number, or later calls would wait
        // for one too many.
        --marksSent_;
        return false;
    }
    return marksSeen_.wait_for(lock, limit, [&] { return marksPassed_ >= mark; });
}

void SerialPeer::Run()
{
    kernel::Waitable* const stop[1] = {&stop_};
    for (;;)
    {
        // No time-out: the reader never touches the (possibly test) clock.
        const kernel::WaitResult result =
            kernel::WaitAnyOrDescriptor(stop, line_.MasterDescriptor(), POLLIN, kernel::kInfinite);
        if (result.status != kernel::WaitStatus::Signalled || result.index == 0)
            return;
        const std::string bytes = line_.ReadAvailable();
        if (bytes.empty())
        {
            // Nothing but a hang-up: look again shortly, in real time, so
            // that a test clock stays where the test put it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        Deliver(bytes);
        std::function<void()> hook;
        {
            std::lock_guard lock(marksMutex_);
            hook = receivedHook_;
        }
        if (hook)
            hook();
    }
}

void SerialPeer::SetReceivedHook(std::function<void()> hook)
{
    std::lock_guard lock(marksMutex_);
    receivedHook_ = std::move(hook);
}

void SerialPeer::Deliver(std::string_view bytes)
{
    while (!bytes.empty())
    {
        // For "ab", mark, "cd": OnBytes gets "ab", one mark is counted, then OnBytes gets "cd".
        const std::size_t mark = bytes.find(kMark);
        if (mark != 0)
            OnBytes(bytes.substr(0, mark));
        if (mark == std::string_view::npos)
            return;
        {
            std::lock_guard lock(marksMutex_);
            ++marksPassed_;
        }
        marksSeen_.notify_all();
        bytes.remove_prefix(mark + 1);
    }
}

} // namespace kyv::sim
