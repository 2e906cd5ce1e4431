/*
 * Runs a small TCP server on a thread of its own, for one client at a time, and keeps what the
 * client sends for later inspection. Start opens the listening socket and the thread; Serve
 * accepts a client, ServeClient cuts its bytes into lines, and HandleClientLine records them and
 * answers messages. Other threads read the record, inject frames and wake the server thread
 * through an event descriptor. mutex_ guards the recorded data and the client descriptor;
 * writeMutex_ keeps written frames whole and is taken before mutex_ where both are needed.
 */
#include "platform/sim/gem/GemServerStandIn.h"

#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kyv::gem
{

namespace
{

constexpr int kGemWriteTimeoutMs = 2000;

// Waits until the socket is readable or the wake descriptor is written;
// true for the socket.
bool WaitReadable(int socket, int wake)
{
    // Both waits have no time-out, so a stop or a drop reaches a blocked thread only through the
    // wake descriptor. When both are ready the wake wins, and the socket's bytes stay in the
    // kernel for the next round.
    pollfd waits[2] = {{socket, POLLIN, 0}, {wake, POLLIN, 0}};
    while (::poll(waits, 2, -1) < 0)
        if (errno != EINTR)
            return false;
    return waits[0].revents != 0 && waits[1].revents == 0;
}

void Wake(int wake)
{
    // An eventfd adds the written number to its counter, so several wakes before a read merge into
    // one.
    const std::uint64_t one = 1;
    if (wake >= 0) [[maybe_unused]]
        const ssize_t written = ::write(wake, &one, sizeof one);
}

int StandInNumber(std::string_view word)
{
    // A word that is not a number, or one too large for an int, leaves the 0 in place.
    int value = 0;
    std::from_chars(word.data(), word.data() + word.size(), value);
    return value;
}

bool SendEverythingToGemClient(int fd, const std::string& bytes, int timeoutMs)
{
    // A send may take part of the bytes, so the loop goes on from `sent`. The time-out applies to
    // each wait for room, not to the whole frame.
    std::size_t sent = 0;
    while (sent < bytes.size())
    {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, timeoutMs) <= 0)
            return false;
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // could end the process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        if (n > 0)
            sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool GemServerStandIn::Start()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ::close(listener_);
        listener_ = -1;
        return false;
    }
    port_ = ntohs(address.sin_port);
    stop_ = false;
    // The wake descriptor must exist before the thread starts, because Serve polls it from its
    // first round.
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    server_ = std::thread([this] { Serve(); });
    return true;
}

void GemServerStandIn::Stop()
{
    // The flag is set before the wake so that the woken thread sees it. The descriptors are closed
    // after the join, since the thread polls them until it ends. A second call finds nothing to
    // join or close.
    stop_ = true;
    Wake(wake_);
    if (server_.joinable())
        server_.join();
    if (listener_ >= 0)
        ::close(listener_);
    listener_ = -1;
    if (wake_ >= 0)
        ::close(wake_);
    wake_ = -1;
}

void GemServerStandIn::DropClient()
{
    dropClient_ = true;
    Wake(wake_);
}

void GemServerStandIn::Serve()
{
    while (!stop_)
    {
        if (!WaitReadable(listener_, wake_))
        {
            // Only the wake: take it; a drop without a client means nothing.
            std::uint64_t count = 0;
            // Reading sets the counter back to 0; left unread, it would make the next poll return
            // at once, again and again.
            [[maybe_unused]] const ssize_t read = ::read(wake_, &count, sizeof count);
            continue;
        }
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Forgets a drop asked for while nobody was connected, which would otherwise end this new
        // connection at once.
        dropClient_ = false;
        {
            std::lock_guard lock(mutex_);
            client_ = client;
        }
        ServeClient(client);
        {
            std::lock_guard lock(mutex_);
            client_ = -1;
        }
        {
            // A writer holds writeMutex_ from picking up the descriptor until its send ends, so
            // closing under it keeps the number from being closed, and perhaps reused, in the
            // middle of a frame.
            std::lock_guard write(writeMutex_);
            ::close(client);
        }
        Note("CLOSED");
    }
}

void GemServerStandIn::ServeClient(int client)
{
    // The splitter lives as long as the connection, so half a line from one client is not joined
    // to the next client's bytes.
    LineSplitter lines(kMaximumClientLine);
    std::vector<char> buffer(65536);
    while (!stop_ && !dropClient_)
    {
        if (!WaitReadable(client, wake_))
        {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(wake_, &count, sizeof count);
            continue;
        }
        const ssize_t got = ::recv(client, buffer.data(), buffer.size(), 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // 0 means the client closed its end; other errors end the connection too.
        if (got <= 0)
            return;
        lines.Feed(
            std::string_view(buffer.data(), static_cast<std::size_t>(got)),
            [&](std::string_view line) { HandleClientLine(client, line); },
            [this] { Note("REFUSED over-long line"); });
    }
}

void GemServerStandIn::HandleClientLine(int /*client*/, std::string_view line)
{
    const std::optional<std::string> text = UnescapeLineText(line);
    if (!text)
    {
        Note("REFUSED bad escape");
        return;
    }
    // The words are views into `text`, which must outlive them. "SEND 3 5000 A B" gives the verb
    // SEND, kind 3, time-out 5000 and the text "A B".
    std::string_view rest = *text;
    const std::string_view verb = TakeLineWord(rest);
    if (verb == "SEND")
    {
        RecordedMessage message;
        message.kind = StandInNumber(TakeLineWord(rest));
        message.timeoutMs = StandInNumber(TakeLineWord(rest));
        message.text = std::string(rest);
        message.wellFormed = IsWellFormedSecsText(rest);
        {
            // The message is stored before its line is noted, so a WaitUntil that sees the line
            // also finds the message in Messages().
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
        }
        Note(*text);
        if (!message.wellFormed)
            Note("MALFORMED " + message.text);
        // A malformed text is answered as well. mutex_ must be free here, as WriteToClient locks
        // it.
        WriteToClient("REPLY " + std::to_string(message.kind));
        return;
    }
    if (verb == "ACK")
    {
        long id = 0;
        const std::string_view word = TakeLineWord(rest);
        std::from_chars(word.data(), word.data() + word.size(), id);
        {
            std::lock_guard lock(mutex_);
            // A repeated id replaces the earlier text. As with messages, the entry is there before
            // the record shows the ACK line.
            acknowledgements_[id] = std::string(rest);
        }
        changed_.notify_all();
    }
    Note(*text);
}

void GemServerStandIn::Note(const std::string& line)
{
    {
        std::lock_guard lock(mutex_);
        record_.push_back(line);
    }
    changed_.notify_all();
    // Called on the server thread with mutex_ released, so the callback may read the record. Set
    // onRecord before Start, as it is read without a lock.
    if (onRecord)
        onRecord(line);
}

bool GemServerStandIn::WriteToClient(const std::string& line)
{
    // Held over the whole send so that replies from the server thread and injected frames do not
    // mix within a line.
    std::lock_guard write(writeMutex_);
    int client = -1;
    {
        std::lock_guard lock(mutex_);
        client = client_;
    }
    return client >= 0 && SendEverythingToGemClient(client, line + "\n", kGemWriteTimeoutMs);
}

std::optional<long> GemServerStandIn::InjectCommand(const std::string& name,
                                                    const std::vector<CommandParameter>& parameters)
{
    long id = 0;
    {
        std::lock_guard lock(mutex_);
        // The id is used up even when the write fails, so the ids a client sees may have gaps.
        id = nextId_++;
    }
    std::string frame = "COMMAND " + std::to_string(id) + " " + name;
    for (const CommandParameter& parameter : parameters)
        frame += " " + parameter.name + "=" + parameter.value;
    // The whole frame is escaped before the line end is added, so a line end inside a value cannot
    // split it. Command START with LOT=7 as the first request travels as "COMMAND 1 START LOT=7".
    if (!WriteToClient(EscapeLineText(frame)))
        return std::nullopt;
    return id;
}

std::optional<long> GemServerStandIn::InjectConstant(const std::string& name,
                                                     const std::string& value)
{
    long id = 0;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
    }
    if (!WriteToClient(EscapeLineText("CONSTANT " + std::to_string(id) + " " + name + " " + value)))
        return std::nullopt;
    return id;
}

std::vector<std::string> GemServerStandIn::Record() const
{
    std::lock_guard lock(mutex_);
    return record_;
}

void GemServerStandIn::ClearRecord()
{
    std::lock_guard lock(mutex_);
    // nextId_ keeps counting, so an acknowledgement that arrives late cannot be taken for that of
    // a newer request.
    record_.clear();
    messages_.clear();
    acknowledgements_.clear();
}

std::vector<RecordedMessage> GemServerStandIn::Messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

std::optional<std::string> GemServerStandIn::Acknowledgement(long id) const
{
    std::lock_guard lock(mutex_);
    const auto found = acknowledgements_.find(id);
    if (found == acknowledgements_.end())
        return std::nullopt;
    return found->second;
}

bool GemServerStandIn::WaitUntil(
    const std::function<bool(const std::vector<std::string>& record)>& done,
    std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // `done` runs with mutex_ held and must not call this object's locking methods, such as Record
    // or Messages.
    return changed_.wait_for(lock, timeout, [&] { return done(record_); });
}

} // namespace kyv::gem
