#pragma once
// The server module: counts the engine's clients (its lock count) and ends
// the server some time after the last one has gone. Unlock to zero sets the
// activity flag and the shutdown signal; the monitor thread then waits the
// idle time again and again for as long as the signal keeps coming; when a
// whole idle time passes without it, and the flag is still clear and no lock
// is held, it asks the main loop to quit. A client that comes back within
// the idle time keeps the server running. The idle time also runs from the
// monitor's start: a server that no client ever locks (started by hand, or
// activated by a bus call that is not counted) ends after it.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class ServerModule
{
public:
    explicit ServerModule(std::chrono::milliseconds idleTime = std::chrono::milliseconds(5000));
    ~ServerModule();
    ServerModule(const ServerModule&) = delete;
    ServerModule& operator=(const ServerModule&) = delete;

    void Lock();
    void Unlock();
    int LockCount() const;

    // Starts the monitor, with the idle time running; postQuit is called
    // once, from the monitor thread.
    void StartMonitor(std::function<void()> postQuit);
    // Ends the monitor thread (without calling postQuit).
    void StopMonitor();

private:
    void Monitor();

    const std::chrono::milliseconds idleTime_;
    mutable std::mutex mutex_;
    std::condition_variable signal_;
    int lockCount_ = 0;
    bool activity_ = false;
    bool shutdownSignalled_ = false; // auto-reset
    bool stopping_ = false;
    std::function<void()> postQuit_;
    std::thread monitor_;
};
