/*
 * Looks up a service and host, connects, and exchanges texts over one socket. CreateSocket comes
 * before Connect. It sets lastError_ on each call, while the other methods store a code only on
 * failure, so a later success does not clear it.
 */
#include "engine/frame/net/SocketLink.h"

#include <cerrno>
#include <cstring>
#include <optional>

bool CSocketLink::CreateSocket()
{
    lastError_ = socket_.Open();
    return lastError_ == 0;
}

bool CSocketLink::Connect(const std::string& host, const std::string& service)
{
    const std::optional<std::uint16_t> port = kyv::net::LookUpService(service);
    if (!port)
        return false;
    const std::optional<in_addr> address = kyv::net::LookUpHost(host);
    if (!address)
        return false;
    const int error = socket_.Connect(*address, *port, kConnectTimeoutMs);
    if (error != 0)
        lastError_ = error;
    return error == 0;
}

bool CSocketLink::Read(std::string& text, int timeoutMs)
{
    text.clear();
    char buffer[kReadRoom];
    int error = 0;
    const std::optional<std::size_t> got = socket_.Receive(buffer, sizeof buffer, timeoutMs, error);
    if (!got)
    {
        lastError_ = error;
        return false;
    }
    // Received bytes carry no terminator, so the search is bounded by the count: 10 bytes with a
    // NUL at index 4 give 4 characters.
    text.assign(buffer, strnlen(buffer, *got));
    return true;
}

bool CSocketLink::Write(const std::string& text, int timeoutMs)
{
    if (!socket_.IsOpen())
        return false;
    const int error = socket_.SendAll(text.data(), text.size(), timeoutMs);
    if (error != 0)
        lastError_ = error;
    return error == 0;
}

void CSocketLink::Close()
{
    socket_.Close();
}
