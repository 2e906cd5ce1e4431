/*
 * Keeps a program to one instance per session bus and starts a server through that bus. The bus's
 * id goes into the names of both the lock file and the kill event, which ties them to the same
 * session. The open descriptor in lockFile_ carries the lock, and closing it gives the lock up.
 */
#include "platform/instance/Pelorin.h"

#include <sdbus-c++/sdbus-c++.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pelorin
{

namespace
{

constexpr const char* kLibraryVersion = "0.00.01";

// Accepts 1 to 64 characters. The text becomes part of a file name or a bus name, so a slash, a
// space or a bare ".." must not pass.
bool IsSafeName(std::string_view name)
{
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
    {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return name != "." && name != "..";
}

std::filesystem::path LockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::filesystem::path(runtime) / "kyvora";
    return std::filesystem::path("/tmp") / ("kyvora-" + std::to_string(::getuid()));
}

} // namespace

std::string SessionScope()
{
    try
    {
        auto connection = sdbus::createSessionBusConnection();
        auto bus = sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        std::string id;
        bus->callMethod("GetId").onInterface("org.freedesktop.DBus").storeResultsTo(id);
        // An id that fails the check falls through to the fixed scope, so the result is never
        // empty.
        if (IsSafeName(id))
            return id;
    }
    catch (const sdbus::Error&)
    {
    }
    return kNoSessionBusScope;
}

std::string EmergencyKillEventName(const std::string& name, const std::string& scope)
{
    return "Pelorin." + name + ".EmergencyKill." + scope;
}

Instance::Instance(std::string name) : name_(std::move(name)) {}

Instance::~Instance()
{
    Unlock();
}

const std::string& Instance::Scope() const
{
    // Empty means not asked yet. Keeping the first answer stops the lock and the event name from
    // differing when the bus comes or goes in between.
    if (scope_.empty())
        scope_ = SessionScope();
    return scope_;
}

bool Instance::CheckVersion(const char* version)
{
    return version && std::strcmp(version, kLibraryVersion) == 0;
}

bool Instance::Lock()
{
    // Opening the file again would give a second descriptor, whose flock would clash with the one
    // already held.
    if (lockFile_ >= 0)
        return true;
    if (!IsSafeName(name_))
    {
        lockFailure_ = "\"" + name_ + "\" is not a valid instance name";
        return false;
    }
    const auto folder = LockFolder();
    std::error_code ignored;
    // A failure here is not reported, since the open below then fails and gives the reason.
    std::filesystem::create_directories(folder, ignored);
    ::chmod(folder.c_str(), 0700);
    const auto file = folder / (name_ + "." + Scope() + ".lock");
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor and holding the
    // lock on after Unlock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        lockFailure_ =
            "cannot open the instance lock " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        lockFailure_ = "another " + name_ + " is already running on this session bus";
        return false;
    }
    lockFile_ = fd;
    lockFailure_.clear();
    return true;
}

void Instance::Unlock()
{
    if (lockFile_ >= 0)
        ::close(lockFile_); // releases the flock
    // Makes a second Unlock, such as the destructor's, do nothing.
    lockFile_ = -1;
}

std::string Instance::GetEmergencyKillEventName() const
{
    return EmergencyKillEventName(name_, Scope());
}

int ClientServerStart(const char* client, const char* server)
{
    if (!client || !*client || !server || !IsSafeName(server))
        return 0;
    try
    {
        auto connection = sdbus::createSessionBusConnection();
        auto bus = sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        const std::string name = std::string(server) + ".KT4";
        bool running = false;
        bus->callMethod("NameHasOwner")
            .onInterface("org.freedesktop.DBus")
            .withArguments(name)
            .storeResultsTo(running);
        if (running)
            return 1;
        std::uint32_t started = 0;
        bus->callMethod("StartServiceByName")
            .onInterface("org.freedesktop.DBus")
            .withArguments(name, std::uint32_t{0})
            .storeResultsTo(started);
        // The bus replies 1 when it started the service and 2 when the name already had an owner,
        // which covers a server that came up after the question above.
        return started == 1 || started == 2 ? 1 : 0;
    }
    catch (const sdbus::Error&)
    {
        return 0;
    }
}

} // namespace Pelorin
