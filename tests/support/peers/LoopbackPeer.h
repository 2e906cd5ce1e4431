/*
 * The listener is bound and listening once the constructor returns, so a client can connect to
 * Port() before the test calls Accept(); the kernel queues the connection until then. Accept()
 * makes it the current peer, on which Send(), Receive() and ReceiveUntil() work until ClosePeer()
 * or the next Accept(). Of the two reading calls, Receive() waits as long as the client stays
 * silent, while ReceiveUntil() gives up at a deadline.
 */
#pragma once
// A TCP listener on 127.0.0.1 at a free port that accepts one connection at a
// time: the test's stand-in for a factory host.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

namespace kyv::testing
{

class LoopbackPeer
{
public:
    LoopbackPeer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Port 0 in the bind lets the kernel choose a free port; getsockname then writes the
        // choice back into address, in network byte order.
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        EXPECT_EQ(::listen(listener_, 4), 0);
    }
    ~LoopbackPeer()
    {
        ClosePeer();
        ::close(listener_);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::string Port() const { return std::to_string(port_); }
    void Accept()
    {
        ClosePeer();
        peer_ = ::accept(listener_, nullptr, nullptr);
    }
    void ClosePeer()
    {
        if (peer_ >= 0)
            ::close(peer_);
        // -1 stands for no peer, so a repeated call, or the destructor after one, does not close
        // the same descriptor number twice.
        peer_ = -1;
    }
    // MSG_NOSIGNAL makes a write to a closed connection an error return instead of a SIGPIPE,
    // which would end the test process.
    void Send(const std::string& bytes) { ::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Exactly `count` bytes, fewer when the client closes first.
    std::string Receive(std::size_t count)
    {
        std::string bytes(count, '\0');
        std::size_t got = 0;
        while (got < count)
        {
            const ssize_t n = ::recv(peer_, bytes.data() + got, count - got, 0);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }
    // What arrives until `end` has been received or timeoutMs has passed.
    std::string ReceiveUntil(const std::string& end, int timeoutMs)
    {
        std::string bytes;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // `end` may arrive split over several reads, so the tail of everything gathered is
        // compared.
        while (bytes.size() < end.size() ||
               bytes.compare(bytes.size() - end.size(), end.size(), end) != 0)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd ready{peer_, POLLIN, 0};
            if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0)
                break;
            char buffer[512];
            const ssize_t n = ::recv(peer_, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }

private:
    int listener_ = -1;
    int peer_ = -1;
    unsigned port_ = 0;
};

} // namespace kyv::testing
