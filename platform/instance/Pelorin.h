#pragma once
// The instance library both programs link against: the engine's
// single-instance guard and the name of its emergency kill event, and the
// client's start of the engine.
//
// An instance's scope is the user's session bus: one engine per session.
// The lock is an flock on a file in $XDG_RUNTIME_DIR/kyvora (or
// /tmp/kyvora-<uid>), held until the Instance is destroyed or the process
// ends; the kill event's name carries the same scope, so every program of the
// session finds the same event.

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

    // The name of the cross-process manual-reset event that stops the program.
    std::string GetEmergencyKillEventName() const;

private:
    std::string name_;
    int lockFile_ = -1;
};

// Asks the session bus to start the server program `server` (its bus name is
// "<server>.KT4") for the client `client`. 1 when the server runs now, 0 when
// it cannot be reached or started (the client must not start then).
int ClientServerStart(const char* client, const char* server);

// The text that scopes names to this session (exposed for tests).
std::string SessionScope();

} // namespace Pelorin
