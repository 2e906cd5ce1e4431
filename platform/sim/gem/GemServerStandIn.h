#pragma once
// The GEM server stand-in that sim_gem serves and tests run in-process: it
// listens on 127.0.0.1 at an ephemeral port, takes one library connection at
// a time, records every frame it receives (messages with their kind, text
// and time-out, and whether the text is well-formed SECS-II notation),
// answers each message with a reply, injects remote commands and equipment
// constants and records their acknowledgements. Lines from the library are
// read bounded (kMaximumClientLine); an over-long one is recorded as refused.

#include "platform/sim/gem/GemLineProtocol.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kyv::gem
{

struct RecordedMessage
{
    int kind = 0;
    int timeoutMs = 0;
    std::string text;
    bool wellFormed = true;
};

class GemServerStandIn
{
public:
    GemServerStandIn() = default;
    ~GemServerStandIn() { Stop(); }
    GemServerStandIn(const GemServerStandIn&) = delete;
    GemServerStandIn& operator=(const GemServerStandIn&) = delete;

    // Listens and starts serving; false when no socket could be had.
    bool Start();
    std::uint16_t Port() const { return port_; }
    void Stop();
    // Closes the library's connection, as a server that died would.
    void DropClient();

    // Sends a remote command (a name and "name=value" words) or an equipment
    // constant to the connected library: its request id, nothing when no
    // library is connected or the frame could not be written.
    std::optional<long> InjectCommand(const std::string& name,
                                      const std::vector<CommandParameter>& parameters);
    std::optional<long> InjectConstant(const std::string& name, const std::string& value);

    // Every frame received, as "<VERB> ..." lines in order (texts unescaped).
    std::vector<std::string> Record() const;
    // Forgets what was recorded so far (long runs).
    void ClearRecord();
    std::vector<RecordedMessage> Messages() const;
    std::optional<std::string> Acknowledgement(long id) const;
    // Waits until `done` holds on the record (checked at each new frame) or
    // the time runs out; the last answer of `done`.
    bool WaitUntil(const std::function<bool(const std::vector<std::string>& record)>& done,
                   std::chrono::milliseconds timeout) const;

    // Called with each record line as it is made (the program prints them).
    std::function<void(const std::string& line)> onRecord;

private:
    void Serve();
    void ServeClient(int client);
    void HandleClientLine(int client, std::string_view line);
    void Note(const std::string& line);
    bool WriteToClient(const std::string& line);

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> dropClient_{false};
    // Written by Stop and DropClient: the server thread waits on it beside
    // its socket, without a time-out.
    int wake_ = -1;
    std::thread server_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int client_ = -1;
    long nextId_ = 1;
    std::vector<std::string> record_;
    std::vector<RecordedMessage> messages_;
    std::map<long, std::string> acknowledgements_;
    std::mutex writeMutex_;
};

} // namespace kyv::gem
