/*
 * Runs command blocks that arrive over a local socket on a simulated board and sends back the
 * results. Listen has to succeed first; it sets up the listening socket and the epoll set that
 * watches it. Serve then handles what is ready without waiting, so the caller waits on the epoll
 * descriptor and calls Serve when it turns readable. New clients go through Accept into
 * connections_, and a connection for which Answer returns false goes to Drop. Nothing here locks,
 * so calls must not overlap.
 */
#include "platform/sim/portboard/PortBoardServer.h"

#include "platform/sim/portboard/PortBoardWire.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kyv::sim
{

namespace
{

// Connections beyond these are closed at once: a machine has one engine,
// and a test a few clients of its own.
constexpr std::size_t kMostConnections = 16;
// With 16 clients and the listener, 17 descriptors can be ready at once. The one left over is
// reported by the next Serve, since epoll is level-triggered here.
constexpr int kEventsAtOnce = 16;

} // namespace

PortBoardServer::~PortBoardServer()
{
    for (const int connection : connections_)
        ::close(connection);
    if (listener_ >= 0)
        ::close(listener_);
    if (watch_ >= 0)
        ::close(watch_);
    if (!made_.empty())
        ::unlink(made_.c_str());
}

bool PortBoardServer::Listen(const std::string& path, std::string& error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte of sun_path is kept for the terminating zero, which the zeroed address supplies
    // after the memcpy below.
    if (path.empty() || path.size() >= sizeof address.sun_path)
    {
        error = "the socket path '" + path + "' is empty or longer than " +
                std::to_string(sizeof address.sun_path - 1) + " characters";
        return false;
    }
    struct stat existing
    {
    };
    // lstat does not follow links, so a symbolic link is refused even when it points to a socket,
    // and only a socket itself is unlinked.
    if (::lstat(path.c_str(), &existing) == 0)
    {
        if (!S_ISSOCK(existing.st_mode))
        {
            error = path + " is there and is not a socket";
            return false;
        }
        ::unlink(path.c_str());
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    // SOCK_SEQPACKET keeps message boundaries, so one recv yields one block. The non-blocking flag
    // lets Accept loop until no client is waiting.
    listener_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    watch_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (listener_ < 0 || watch_ < 0 ||
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // Set as soon as bind has created the file, so the destructor removes it even if listen or
    // epoll_ctl fails below.
    made_ = path;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener_;
    if (::listen(listener_, static_cast<int>(kMostConnections)) != 0 ||
        ::epoll_ctl(watch_, EPOLL_CTL_ADD, listener_, &event) != 0)
    {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void PortBoardServer::Serve(PortBoardSimulator& board, const std::function<void(int, int)>& written)
{
    epoll_event events[kEventsAtOnce];
    const int ready = ::epoll_wait(watch_, events, kEventsAtOnce, 0);
    for (int i = 0; i < ready; ++i)
    {
        const int descriptor = events[i].data.fd;
        // A hang-up or error without readable data leads straight to Drop; with data, Answer first
        // handles the blocks still queued.
        if (descriptor == listener_)
            Accept();
        else if ((events[i].events & EPOLLIN) == 0 || !Answer(descriptor, board, written))
            Drop(descriptor);
    }
}

void PortBoardServer::Accept()
{
    for (;;)
    {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0)
            return;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = connection;
        // A client over the limit is accepted and then closed. Left in the queue, it would keep
        // the listener readable and wake the serving loop again and again.
        if (connections_.size() >= kMostConnections ||
            ::epoll_ctl(watch_, EPOLL_CTL_ADD, connection, &event) != 0)
        {
            ::close(connection);
            continue;
        }
        connections_.push_back(connection);
    }
}

void PortBoardServer::Drop(int connection)
{
    ::epoll_ctl(watch_, EPOLL_CTL_DEL, connection, nullptr);
    ::close(connection);
    connections_.erase(std::remove(connections_.begin(), connections_.end(), connection),
                       connections_.end());
}

bool PortBoardServer::Answer(int connection, PortBoardSimulator& board,
                             const std::function<void(int, int)>& written)
{
    for (;;)
    {
        // One byte more than a block: a longer message is seen as such.
        unsigned char message[sizeof(PortIoBlock) + 1];
        const ssize_t received = ::recv(connection, message, sizeof message, 0);
        // An empty queue is the normal way out and keeps the connection. After an interruption,
        // epoll reports the remaining data again.
        if (received < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        if (received == 0)
            return false;
        PortIoBlock block;
        bool answered = false;
        if (received == sizeof block)
        {
            std::memcpy(&block, message, sizeof block);
            answered = RunPortIoBlock(board, block);
            // Only a write the board accepted, to a register that exists, is reported. The value
            // is cut to its low byte as the board stores it, so 0x1ff is heard as 0xff.
            if (answered && block.word[0] == kPortIoWriteByte &&
                block.word[1] < kPortBoardRegisters && written)
                written(static_cast<int>(block.word[1]), static_cast<int>(block.word[2] & 0xff));
        }
        // A block of the wrong size or one the board refuses still gets a reply, so a client
        // waiting for its answer is not left hanging.
        if (!answered)
            block = PortIoBlock{{kPortIoRefused, 0, 0}};
        // MSG_NOSIGNAL turns a vanished client into an error instead of a SIGPIPE that would end
        // the process. MSG_DONTWAIT means a client that does not read its answers is dropped
        // rather than stalling the others.
        if (::send(connection, &block, sizeof block, MSG_NOSIGNAL | MSG_DONTWAIT) != sizeof block)
            return false;
    }
}

} // namespace kyv::sim
