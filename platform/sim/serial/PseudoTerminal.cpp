#include "platform/sim/serial/PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace kyv::sim
{

namespace
{

// Writes what the line takes. A full line (nobody reads the other side, as
// when the driver has closed its port and the kept descriptor's buffer has
// filled up) drops the rest, as a serial line drops what nobody receives:
// the writer never waits for a reader that may never come.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

} // namespace

PseudoTerminal::PseudoTerminal()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
    {
        error_ = std::string("posix_openpt: ") + std::strerror(errno);
        return;
    }
    char name[128] = {};
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0)
    {
        error_ = std::string("pseudo-terminal set-up: ") + std::strerror(errno);
        ::close(master);
        return;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0)
    {
        error_ = std::string(name) + ": " + std::strerror(errno);
        ::close(master);
        return;
    }
    // Both sides raw, so bytes pass unchanged before the driver sets its own.
    termios attributes{};
    if (::tcgetattr(slave, &attributes) == 0)
    {
        ::cfmakeraw(&attributes);
        ::tcsetattr(slave, TCSANOW, &attributes);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    master_ = master;
    slave_ = slave;
    slavePath_ = name;
}

PseudoTerminal::~PseudoTerminal()
{
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

std::string PseudoTerminal::ReadAvailable(std::size_t limit)
{
    std::string bytes(limit, '\0');
    if (!IsOpen() || limit == 0)
        return {};
    for (;;)
    {
        const ssize_t count = ::read(master_, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        return bytes;
    }
}

bool PseudoTerminal::SendToDriver(std::string_view bytes)
{
    return IsOpen() && WriteAll(master_, bytes);
}

bool PseudoTerminal::InjectFromDriverSide(std::string_view bytes)
{
    return IsOpen() && WriteAll(slave_, bytes);
}

} // namespace kyv::sim
