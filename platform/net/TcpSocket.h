#pragma once
// TCP over IPv4 for the engine's client links: name and service look-up, a
// connect, reads and writes that each give up after a time-out (they wait
// with poll on a non-blocking socket, so nothing is ever left pending when a
// call returns). Errors are errno values.

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kyv::net
{

// The port of a TCP service: its entry in the services database, else the
// service read as a decimal port number (1-65535). Nothing when neither.
std::optional<std::uint16_t> LookUpService(const std::string& service);
// The host's first IPv4 address by name resolution, else the host read as a
// dotted address. Nothing when neither.
std::optional<in_addr> LookUpHost(const std::string& host);

class TcpSocket
{
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // A new non-blocking stream socket (an open one is closed first): 0 or
    // the error.
    int Open();
    bool IsOpen() const { return fd_ >= 0; }
    // 0 once connected within timeoutMs; else the error (ETIMEDOUT when the
    // time ran out).
    int Connect(in_addr address, std::uint16_t port, int timeoutMs);
    // Up to `size` bytes as soon as some arrive within timeoutMs: the count
    // (0 when the peer has closed its side); nothing on failure, with the
    // error in `error` (ETIMEDOUT when nothing came in time).
    std::optional<std::size_t> Receive(char* buffer, std::size_t size, int timeoutMs, int& error);
    // Sends every byte within timeoutMs in all: 0, or the error (ETIMEDOUT
    // when the peer did not take them in time).
    int SendAll(const char* data, std::size_t size, int timeoutMs);
    // Shuts both directions down and closes; harmless when closed.
    void Close();

private:
    // 0 when the socket is ready for `events` before the deadline; else the
    // error.
    int WaitFor(short events, int timeoutMs);

    int fd_ = -1;
};

} // namespace kyv::net
