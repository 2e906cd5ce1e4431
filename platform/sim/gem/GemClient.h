#pragma once
// The host library stand-in's one connection to the GEM server stand-in: a
// TCP client over platform/net speaking the line protocol of
// GemLineProtocol.h. A reader thread takes the server's frames, answers
// remote commands and equipment constants through the registered callbacks
// and drops replies. A failed write or a closed connection leaves the client
// disconnected; every later send fails at once.

#include "platform/net/TcpSocket.h"
#include "platform/sim/gem/GemLineProtocol.h"
#include "platform/vendor/gem/GemHostLibrary.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kyv::gem
{

// The registry key and value of the server's port.
inline constexpr const char* kGemServerKey = "SOFTWARE\\Kyvora\\GemServer";
inline constexpr const char* kGemServerPortValue = "Port";

// The port of the value Port (a DWORD or a decimal text) under kGemServerKey;
// nothing when it is missing or not a port.
std::optional<std::uint16_t> ConfiguredGemServerPort();

class GemClient
{
public:
    GemClient() = default;
    ~GemClient() { Disconnect(); }
    GemClient(const GemClient&) = delete;
    GemClient& operator=(const GemClient&) = delete;

    void SetSecurityHost(const std::string& host);
    bool Connect(int channel, const std::string& host);
    int Send(int kind, const std::string& text, int timeoutMs);
    void Register(int kind, HostRequestCallback callback);
    void Start();
    void Disconnect();
    bool Connected() const { return connected_.load(); }

    // Handles one line from the server as the reader thread does (the fuzz
    // target and tests feed it directly): a malformed frame is refused with
    // a line on standard error.
    void HandleServerLine(std::string_view line);

private:
    bool WriteFrame(const std::string& frame, int timeoutMs);
    void ReadLoop();
    std::string Answer(const ServerFrame& frame);

    net::TcpSocket socket_;
    std::mutex writeMutex_;
    std::mutex callbackMutex_;
    HostRequestCallback remoteCommand_;
    HostRequestCallback equipmentConstant_;
    std::string securityHost_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> stopReading_{false};
    std::thread reader_;
};

// The process's one client, behind the library calls.
GemClient& gem_client();

} // namespace kyv::gem
