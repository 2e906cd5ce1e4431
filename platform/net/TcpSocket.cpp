/*
 * Gives a TCP client calls that wait at most a set time, on top of a non-blocking descriptor.
 * Receive and SendAll try the system call first and sleep in poll when it would block; Connect
 * starts the attempt and waits for its end. The order is Open, Connect, then Receive and SendAll;
 * before Open these calls give EBADF. A time-out leaves the socket open, so closing it is up to
 * the caller.
 */
#include "platform/net/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>

namespace kyv::net
{

namespace
{

using SocketClock = std::chrono::steady_clock;

// Gives 0 once the deadline has passed, because poll takes a negative time-out as a wait without
// end.
int MillisecondsLeft(SocketClock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SocketClock::now())
            .count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// A negative time-out counts as 0: take what is ready now, without waiting.
SocketClock::time_point DeadlineAfter(int timeoutMs)
{
    return SocketClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
}

} // namespace

std::optional<std::uint16_t> LookUpService(const std::string& service)
{
    if (service.empty())
        return std::nullopt;
    servent entry{};
    servent* found = nullptr;
    char room[1024];
    // s_port is in network byte order, hence ntohs.
    if (::getservbyname_r(service.c_str(), "tcp", &entry, room, sizeof room, &found) == 0 &&
        found != nullptr)
        return ntohs(static_cast<std::uint16_t>(found->s_port));
    unsigned port = 0;
    const char* end = service.data() + service.size();
    const auto [stop, error] = std::from_chars(service.data(), end, port);
    // The whole text must be the number: "80x" stops short of the end and "70000" is out of range,
    // so both give nothing.
    if (error != std::errc() || stop != end || port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

std::optional<in_addr> LookUpHost(const std::string& host)
{
    if (host.empty())
        return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) == 0 && list != nullptr)
    {
        const in_addr address = reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr;
        ::freeaddrinfo(list);
        return address;
    }
    in_addr address{};
    if (::inet_pton(AF_INET, host.c_str(), &address) == 1)
        return address;
    return std::nullopt;
}

TcpSocket::~TcpSocket()
{
    Close();
}

int TcpSocket::Open()
{
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    return fd_ < 0 ? errno : 0;
}

int TcpSocket::WaitFor(short events, int timeoutMs)
{
    // One deadline covers all rounds, so signals that interrupt poll cannot stretch the wait.
    const auto deadline = DeadlineAfter(timeoutMs);
    for (;;)
    {
        pollfd entry{fd_, events, 0};
        const int ready = ::poll(&entry, 1, MillisecondsLeft(deadline));
        // poll also reports POLLERR and POLLHUP unasked, so 0 means only that the next socket call
        // will not block; that call brings out the error.
        if (ready > 0)
            return 0;
        if (ready == 0)
            return ETIMEDOUT;
        if (errno != EINTR)
            return errno;
    }
}

int TcpSocket::Connect(in_addr address, std::uint16_t port, int timeoutMs)
{
    if (fd_ < 0)
        return EBADF;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr = address;
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0)
        return 0;
    // An interrupted connect carries on in the background like one in progress, so both are waited
    // for.
    if (errno != EINPROGRESS && errno != EINTR)
        return errno;
    if (const int waited = WaitFor(POLLOUT, timeoutMs); waited != 0)
        return waited;
    // Being writable shows that the attempt has ended, not how; SO_ERROR holds the outcome, such
    // as ECONNREFUSED.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

std::optional<std::size_t> TcpSocket::Receive(char* buffer, std::size_t size, int timeoutMs,
                                              int& error)
{
    error = 0;
    if (fd_ < 0)
    {
        error = EBADF;
        return std::nullopt;
    }
    const auto deadline = DeadlineAfter(timeoutMs);
    for (;;)
    {
        const ssize_t got = ::recv(fd_, buffer, size, 0);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
        {
            error = errno;
            return std::nullopt;
        }
        // Only the rest of the time is waited: of 500 ms with 200 gone, 300. Then recv is tried
        // again.
        if (const int waited = WaitFor(POLLIN, MillisecondsLeft(deadline)); waited != 0)
        {
            error = waited;
            return std::nullopt;
        }
    }
}

int TcpSocket::SendAll(const char* data, std::size_t size, int timeoutMs)
{
    if (fd_ < 0)
        return EBADF;
    const auto deadline = DeadlineAfter(timeoutMs);
    std::size_t sent = 0;
    while (sent < size)
    {
        // MSG_NOSIGNAL makes a closed connection an EPIPE error instead of a SIGPIPE that could
        // end the process. If 4 of 10 bytes are taken, the next round sends 6 from offset 4.
        const ssize_t put = ::send(fd_, data + sent, size - sent, MSG_NOSIGNAL);
        if (put >= 0)
        {
            sent += static_cast<std::size_t>(put);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return errno;
        if (const int waited = WaitFor(POLLOUT, MillisecondsLeft(deadline)); waited != 0)
            return waited;
    }
    return 0;
}

void TcpSocket::Close()
{
    if (fd_ < 0)
        return;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
}

} // namespace kyv::net
