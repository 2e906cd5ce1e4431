/*
 * Keeps one TCP connection to the GEM server and carries line frames both ways. Connect finds the
 * port in the registry, sends SECURITY and CONNECT, then starts a reader thread that turns server
 * requests into callback calls and ACK frames. Callers and the reader share the socket:
 * writeMutex_ orders their writes, and connected_ tells both sides when the link has failed. The
 * security host must be set before Connect to be sent, and Register and Start write their frames
 * only while connected.
 */
#include "platform/sim/gem/GemClient.h"

#include "platform/registry/Registry.h"
#include "platform/time/Clock.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace kyv::gem
{

namespace
{

constexpr int kGemConnectTimeoutMs = 2000;
// A send with no time of its own still gets this long to hand its frame over.
constexpr int kGemShortestWriteMs = 200;
constexpr int kGemReadPollMs = 50;

std::optional<std::uint16_t> GemPortFromText(std::string_view text)
{
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "5000" is taken, but "5000 " is refused because parsing
    // stops before the space.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0 ||
        value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::optional<std::uint16_t> ConfiguredGemServerPort()
{
    registry::RegistryValue value;
    if (registry::GetValue(registry::Hive::LocalMachine, kGemServerKey, kGemServerPortValue,
                           value) != registry::kSuccess)
        return std::nullopt;
    if (value.type == registry::ValueType::DWord && value.data.size() == 4)
    {
        // The DWORD is stored least significant byte first: 88 13 00 00 gives 0x1388, port 5000.
        const std::uint32_t port = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                                   (static_cast<std::uint32_t>(value.data[3]) << 24);
        return port >= 1 && port <= 65535 ? std::optional<std::uint16_t>(port) : std::nullopt;
    }
    if (value.IsStringType())
        return GemPortFromText(value.AsString());
    return std::nullopt;
}

void GemClient::SetSecurityHost(const std::string& host)
{
    securityHost_ = host;
}

bool GemClient::Connect(int channel, const std::string& host)
{
    // Ends any earlier session and joins its reader; assigning a new thread to a reader_ that is
    // still joinable would terminate the process.
    Disconnect();
    const std::optional<std::uint16_t> port = ConfiguredGemServerPort();
    const std::optional<in_addr> address = net::LookUpHost(host);
    if (!port || !address || socket_.Open() != 0 ||
        socket_.Connect(*address, *port, kGemConnectTimeoutMs) != 0)
    {
        socket_.Close();
        return false;
    }
    // Must be set before the two frames, because WriteFrame refuses to send while it is false. If
    // one of them fails, WriteFrame has already cleared it again.
    connected_ = true;
    if (!WriteFrame("SECURITY " + EscapeLineText(securityHost_), kGemConnectTimeoutMs) ||
        !WriteFrame("CONNECT " + std::to_string(channel) + " " + EscapeLineText(host),
                    kGemConnectTimeoutMs))
    {
        socket_.Close();
        return false;
    }
    // Disconnect above left this true, so it has to be cleared before the thread starts or
    // ReadLoop would return at once.
    stopReading_ = false;
    reader_ = std::thread([this] { ReadLoop(); });
    return true;
}

int GemClient::Send(int kind, const std::string& text, int timeoutMs)
{
    if (!connected_)
        return -1;
    // The frame carries the caller's time unchanged, while the local write gets at least the
    // shortest time: for 50 the frame says 50 and the write may take 200 ms. A result of 0 means
    // the frame was written, not that the server replied.
    const std::string frame = "SEND " + std::to_string(kind) + " " + std::to_string(timeoutMs) +
                              " " + EscapeLineText(text);
    return WriteFrame(frame, std::max(timeoutMs, kGemShortestWriteMs)) ? 0 : -1;
}

void GemClient::Register(int kind, HostRequestCallback callback)
{
    {
        std::lock_guard lock(callbackMutex_);
        if (kind == kRemoteCommandCallback)
            remoteCommand_ = std::move(callback);
        else if (kind == kEquipmentConstantCallback)
            equipmentConstant_ = std::move(callback);
    }
    if (connected_)
        WriteFrame("REGISTER " + std::to_string(kind), kGemConnectTimeoutMs);
}

void GemClient::Start()
{
    if (connected_)
        WriteFrame("START", kGemConnectTimeoutMs);
}

void GemClient::Disconnect()
{
    if (connected_)
        WriteFrame("DISCONNECT", kGemShortestWriteMs);
    // The reader notices this at its next poll, within about 50 ms when idle. It is joined before
    // writeMutex_ is taken, since it may need that lock to finish an ACK, and before the socket is
    // closed, since it may still be receiving on it.
    stopReading_ = true;
    if (reader_.joinable())
        reader_.join();
    std::lock_guard lock(writeMutex_);
    connected_ = false;
    socket_.Close();
}

bool GemClient::WriteFrame(const std::string& frame, int timeoutMs)
{
    // Holding the lock for the whole line keeps frames from two threads from mixing. The newline
    // ends the frame, so free text inside it must have gone through EscapeLineText.
    std::lock_guard lock(writeMutex_);
    if (!connected_)
        return false;
    std::string line = frame;
    line += '\n';
    if (socket_.SendAll(line.data(), line.size(), timeoutMs) != 0)
    {
        connected_ = false;
        return false;
    }
    return true;
}

void GemClient::ReadLoop()
{
    LineSplitter lines(kMaximumServerLine);
    char buffer[4096];
    while (!stopReading_ && connected_)
    {
        int error = 0;
        const std::optional<std::size_t> got =
            socket_.Receive(buffer, sizeof buffer, kGemReadPollMs, error);
        if (!got)
        {
            if (error == ETIMEDOUT)
                continue;
            connected_ = false;
            return;
        }
        if (*got == 0)
        {
            connected_ = false; // the server has gone
            return;
        }
        lines.Feed(
            std::string_view(buffer, *got),
            [this](std::string_view line) { HandleServerLine(line); },
            [] { std::fprintf(stderr, "gem: refused a frame from the server: too long\n"); });
    }
}

void GemClient::HandleServerLine(std::string_view line)
{
    std::string error;
    const std::optional<ServerFrame> frame = ParseServerFrame(line, error);
    if (!frame)
    {
        std::fprintf(stderr, "gem: refused a frame from the server: %s\n", error.c_str());
        return;
    }
    if (frame->kind == ServerFrame::Kind::Reply)
        return; // replies are not used
    const std::string answer = Answer(*frame);
    WriteFrame("ACK " + std::to_string(frame->id) + " " + EscapeLineText(answer),
               kGemConnectTimeoutMs);
}

std::string GemClient::Answer(const ServerFrame& frame)
{
    HostRequestCallback callback;
    {
        // The callback is copied under the lock and called after it is released, so it may itself
        // call Register without deadlocking. It runs on the reader thread, so later frames wait
        // until it returns.
        std::lock_guard lock(callbackMutex_);
        callback = frame.kind == ServerFrame::Kind::Command ? remoteCommand_ : equipmentConstant_;
    }
    // No callback registered: the request is not known to this equipment.
    return callback ? callback(frame.request) : std::string("1");
}

GemClient& gem_client()
{
    static GemClient client;
    return client;
}

void gem_set_security_host(const std::string& host)
{
    gem_client().SetSecurityHost(host);
}

bool gem_connect(int channel, const std::string& host)
{
    return gem_client().Connect(channel, host);
}

int gem_send(int kind, const std::string& text, int timeoutMs)
{
    return gem_client().Send(kind, text, timeoutMs);
}

void gem_register_callback(int kind, HostRequestCallback callback)
{
    gem_client().Register(kind, std::move(callback));
}

void gem_start()
{
    gem_client().Start();
}

void gem_serviced_wait(int milliseconds)
{
    // The reader thread serves the connection meanwhile.
    timing::SleepFor(std::chrono::milliseconds(std::max(milliseconds, 0)));
}

void gem_disconnect()
{
    gem_client().Disconnect();
}

} // namespace kyv::gem
