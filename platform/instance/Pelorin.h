#pragma once
// The instance library both programs link against: the engine's
// single-instance guard and the name of its emergency kill event, and the
// client's start of the engine.
//
// An instance's scope is the user's session bus: one engine per session bus,
// whichever text names the bus (the scope is the bus's own id, asked of the
// bus). The lock is an flock on a file in $XDG_RUNTIME_DIR/kyvora (or
// /tmp/kyvora-<uid>), held until Unlock, the Instance's end or the process's
// end; the kill event's name carries the same scope, so every program of the
// session finds the same event. Without a session bus the scope is a fixed
// text of its own (registration needs no bus; serving fails later).

#include <string>

namespace Pelorin
{

class Instance
{
public:
    explicit Instance(std::string name);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // True when the caller was built for this library's version, "0.00.01".
    static bool CheckVersion(const char* version);

    // Takes the single-instance lock; false when another process of the
    // same name and scope holds it (or the lock file cannot be made).
    bool Lock();
    // Why the last Lock failed, as a line for the user.
    const std::string& LockFailure() const { return lockFailure_; }
    // Gives the lock up before the process ends: an ending engine lets the
    // next one start while it finishes its last calls.
    void Unlock();

    // The name of the cross-process manual-reset event that stops the program.
    std::string GetEmergencyKillEventName() const;

private:
    const std::string& Scope() const;

    std::string name_;
    int lockFile_ = -1;
    std::string lockFailure_;
    mutable std::string scope_;
};

// Asks the session bus to start the server program `server` (its bus name is
// "<server>.KT4") for the client `client`. 1 when the server runs now, 0 when
// it cannot be reached or started (the client must not start then).
int ClientServerStart(const char* client, const char* server);

// The text that scopes names to this session: the session bus's id, or
// kNoSessionBusScope when there is no session bus.
std::string SessionScope();
inline constexpr const char* kNoSessionBusScope = "no-session-bus";

// The kill event's name of the instance `name` on the bus with id `scope`.
std::string EmergencyKillEventName(const std::string& name, const std::string& scope);

} // namespace Pelorin
