#pragma once
// The SECS/GEM host library as the engine calls it: the security host of the
// server library, connect, send a text message of a kind, register the
// remote-command and equipment-constant callbacks, start, a serviced wait and
// disconnect. The engine includes only this header; this machine has no
// vendor library, so platform/sim/gem implements it as a client of our own
// GEM server stand-in.
//
// One link per process. Callbacks run on the library's own reader thread:
// they must return quickly and touch only atomics.

#include <functional>
#include <string>
#include <vector>

namespace kyv::gem
{

// Callback kinds of gem_register_callback.
inline constexpr int kRemoteCommandCallback = 1;
inline constexpr int kEquipmentConstantCallback = 3;
// The most parameters a remote command carries.
inline constexpr std::size_t kMaximumCommandParameters = 10;

struct CommandParameter
{
    std::string name;
    std::string value;
};

// What the host asks: a remote command (name and parameters) or an equipment
// constant (name, with its value as the one parameter's value).
struct HostRequest
{
    std::string name;
    std::vector<CommandParameter> parameters;
};

// Answers a request with its acknowledgement text.
using HostRequestCallback = std::function<std::string(const HostRequest& request)>;

// The security host the server library checks connections against.
void gem_set_security_host(const std::string& host);
// Connects to the GEM server on `host`; true only when the server answers.
// `channel` -1 takes the default channel.
bool gem_connect(int channel, const std::string& host);
// Sends `text` as a message of `kind`. The server's reply is not waited for
// beyond timeoutMs and not returned; the call never blocks longer than
// timeoutMs (0 still allows a short bounded write). 0 sent, -1 not (no
// connection, or the connection failed).
int gem_send(int kind, const std::string& text, int timeoutMs);
// Registers the callback of `kind` (kRemoteCommandCallback or
// kEquipmentConstantCallback); replaces an earlier one.
void gem_register_callback(int kind, HostRequestCallback callback);
// Starts serving the host's requests after the callbacks are registered.
void gem_start();
// Waits `milliseconds` while the connection keeps being served.
void gem_serviced_wait(int milliseconds);
// Ends the connection; harmless when there is none.
void gem_disconnect();

} // namespace kyv::gem
