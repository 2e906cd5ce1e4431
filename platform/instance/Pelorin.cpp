#include "platform/instance/Pelorin.h"

#include <sdbus-c++/sdbus-c++.h>

#include <cstdint>
#include <cstdio>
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

std::uint64_t Fnv1a(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : text)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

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
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    char text[17];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(Fnv1a(bus ? bus : "")));
    return text;
}

Instance::Instance(std::string name) : name_(std::move(name)) {}

Instance::~Instance()
{
    if (lockFile_ >= 0)
        ::close(lockFile_); // releases the flock
}

bool Instance::CheckVersion(const char* version)
{
    return version && std::strcmp(version, kLibraryVersion) == 0;
}

bool Instance::Lock()
{
    if (lockFile_ >= 0)
        return true;
    if (!IsSafeName(name_))
        return false;
    const auto folder = LockFolder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    ::chmod(folder.c_str(), 0700);
    const auto file = folder / (name_ + "." + SessionScope() + ".lock");
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        return false;
    }
    lockFile_ = fd;
    return true;
}

std::string Instance::GetEmergencyKillEventName() const
{
    return "Pelorin." + name_ + ".EmergencyKill." + SessionScope();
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
        return started == 1 || started == 2 ? 1 : 0;
    }
    catch (const sdbus::Error&)
    {
        return 0;
    }
}

} // namespace Pelorin
