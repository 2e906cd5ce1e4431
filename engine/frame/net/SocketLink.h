#pragma once
// The client side of a TCP connection for the customer host link: it
// connects to the host and service of the link's settings, writes request
// texts and reads the host's answers, each read and write giving up after
// its time-out. Failures are told by the boolean results and LastError()
// (an errno value); nothing is logged here, the caller decides what to say.
// One object is used by one thread at a time.

#include "platform/net/TcpSocket.h"

#include <string>

class CSocketLink
{
public:
    // The longest a connect waits for the host.
    static constexpr int kConnectTimeoutMs = 20000;
    // The most a read takes in one go.
    static constexpr std::size_t kReadRoom = 1024;

    CSocketLink() = default;
    ~CSocketLink() { Close(); }
    CSocketLink(const CSocketLink&) = delete;
    CSocketLink& operator=(const CSocketLink&) = delete;

    // A TCP stream socket for IPv4; LastError() 0 on success.
    bool CreateSocket();
    // Connects to `host` (a name, else a dotted address) at `service` (a
    // service name, else a port number).
    bool Connect(const std::string& host, const std::string& service);
    // What arrives within timeoutMs (up to 1024 bytes, cut at the first NUL
    // byte). False with an empty text when nothing came in time or the read
    // failed; a read never stays pending after the call.
    bool Read(std::string& text, int timeoutMs);
    // Sends the text; false when there is no socket, on an error, or when the
    // peer did not take every byte within timeoutMs.
    bool Write(const std::string& text, int timeoutMs);
    // Shuts the connection down and closes it; harmless when there is none.
    void Close();
    void Disconnect() { Close(); }

    int LastError() const { return lastError_; }

private:
    kyv::net::TcpSocket socket_;
    int lastError_ = 0;
};
