/*
 * Sends one line to a running peer through a named pipe in the profile's run folder: the path is
 * checked, opened without waiting and written in one call, and each failure returns false with a
 * text in `error`.
 */
#include "tools/simmachine/lib/ControlPipe.h"

#include "tools/simmachine/lib/ProfileLayout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kyv::simmachine
{

bool WriteControlLine(const std::filesystem::path& folder, const char* pipe, const char* peer,
                      const std::string& text, std::string& error)
{
    const std::filesystem::path path = ProfileLayout(folder).Run() / pipe;
    struct stat info
    {
    };
    // lstat looks at the entry itself, so a link fails here; a regular file would take the line
    // though nobody reads it.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode))
    {
        error = "no control pipe of " + std::string(peer) + " at " + path.string() +
                " (is the profile up?)";
        return false;
    }
    // Without a reader the open fails at once instead of waiting for one.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
    {
        error = path.string() + ": " +
                (errno == ENXIO ? std::string(peer) + " is not running" : std::strerror(errno));
        return false;
    }
    const std::string line = text + '\n';
    // The descriptor does not block, so a full pipe gives -1 and ends in the branch below.
    const ssize_t written = ::write(descriptor, line.data(), line.size());
    ::close(descriptor);
    if (written != static_cast<ssize_t>(line.size()))
    {
        error = path.string() + ": the line was not written whole";
        return false;
    }
    return true;
}

} // namespace kyv::simmachine
