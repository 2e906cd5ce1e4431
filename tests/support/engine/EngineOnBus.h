#pragma once
// Whether the engine holds its bus name on the session bus, for tests that
// start and end the engine program.

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <string>
#include <thread>

namespace kyv::testing
{

inline bool EngineRunning()
{
    auto connection = sdbus::createSessionBusConnection();
    auto bus = sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
    bool running = false;
    bus->callMethod("NameHasOwner")
        .onInterface("org.freedesktop.DBus")
        .withArguments(std::string("Veskor.KT4"))
        .storeResultsTo(running);
    return running;
}

// Polls until the engine is (or is no longer) on the bus; false after `limit`.
inline bool WaitEngine(bool running, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (EngineRunning() != running)
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace kyv::testing
